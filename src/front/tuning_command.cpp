// `korvane tuning-games` and `korvane tune`: their arguments, files and reports; the work
// is done by tools/tuning_games.cpp and tools/tuner.cpp.
#include "front/tuning_command.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "eval/trace.h"

#include "search/rules.h"
#include "search/search_engine.h"
#include "tools/tuner.h"
#include "tools/tuning_games.h"

namespace {

// The defaults in parentheses are plain text, not taken from Tuning_Games_Settings or from the
// initial rule set below: a changed default has to be changed here too.
const char* const TUNING_GAMES_USAGE =
    "Usage: korvane tuning-games FILE [--games N] [--seed N] [--nodes N] [--random-plies N]\n"
    "                            [--rules NAME]\n"
    "Plays N self-play games (100), each from N random moves (8) chosen by the seed (1),\n"
    "searching N nodes a move (20000) with the rule set NAME (Classic), and writes their\n"
    "quiet positions to FILE, one \"FEN;RESULT\" line each (RESULT 1, 0.5 or 0 for White).\n";

const char* const TUNE_USAGE =
    "Usage: korvane tune FILE [--start classic|tuned] [--result-weight X] [--limit N]\n"
    "                    [--epochs N] [--rate X] [--fields NAME,...] [--no-mirror]\n"
    "Fits the tapered evaluation's weights to the positions of FILE (the lines of\n"
    "korvane tuning-games, with stockfish's scores where scripts/make-tuning-data added\n"
    "them), starting from the classic weights in the tapered form or from the tuned set's\n"
    "(classic). The label is X of the game's result and the rest the scored win share (0.5);\n"
    "N positions are read (all), N epochs of gradient descent (1000) run at rate X (1).\n"
    "Writes the fitted weights as program text to standard output, the errors to the\n"
    "standard error.\n";

// A whole decimal number of at most 18 digits.
bool read_count(const std::string& word, std::uint64_t& n) {
  // The digit test comes before std::stoull, which would skip leading blanks, accept a sign and
  // stop quietly at trailing letters. Eighteen digits stay below 10^18, so the conversion cannot
  // overflow 64 bits; n is left untouched when the word is refused.
  if (word.empty() || word.size() > 18 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  n = std::stoull(word);
  return true;
}

// Returns the exit status 2 so that a caller can report and leave in one statement.
int usage_error(const std::string& why, const char* usage) {
  std::cerr << "korvane: " << why << "\n" << usage << std::flush;
  return 2;
}

}  // namespace

// Reads every argument before it opens the output, so a bad one leaves an existing FILE as it was;
// then one engine, given the chosen rule set, plays all the games into the stream.
int tuning_games_command(int argc, char** argv) {
  if (argc < 3) return usage_error("tuning-games needs a file", TUNING_GAMES_USAGE);
  const std::string path = argv[2];
  Tuning_Games_Settings settings;
  Rule_Set_Id rules = RULES_CLASSIC;
  // Every option here takes a value, hence the step of two: argv[3] is a word, argv[4] its value,
  // argv[5] the next word.
  for (int i = 3; i < argc; i += 2) {
    const std::string word = argv[i];
    if (i + 1 >= argc) return usage_error(word + " needs a value", TUNING_GAMES_USAGE);
    const std::string value = argv[i + 1];
    std::uint64_t n = 0;
    // Handled ahead of the number test because its value is a name.
    if (word == "--rules") {
      if (!find_rule_set(value, rules))
        return usage_error("no rule set " + value, TUNING_GAMES_USAGE);
      continue;
    }
    if (!read_count(value, n)) return usage_error(word + " needs a number", TUNING_GAMES_USAGE);
    // The ranges are part of the conditions, so a value outside them falls through to the last
    // branch: "--games 0" and "--random-plies 41" are refused just as an unknown word is.
    if (word == "--games" && n >= 1)
      settings.games = long(n);
    else if (word == "--seed")
      settings.seed = n;
    else if (word == "--nodes" && n >= 1)
      settings.nodes = n;
    else if (word == "--random-plies" && n <= 40)
      settings.random_plies = int(n);
    else
      return usage_error("bad argument " + word + " " + value, TUNING_GAMES_USAGE);
  }
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  if (!out) {
    std::cerr << "korvane: cannot write " << path << "\n";
    return 1;
  }
  Search_Engine engine;
  // Starts from the engine's own settings so that only the rule set differs from them.
  Search_Settings search = engine.settings();
  search.rules = rules;
  engine.configure(search);
  const std::uint64_t written = play_tuning_games(engine, settings, out, nullptr);
  if (!out) {
    std::cerr << "korvane: could not write " << path << "\n";
    return 1;
  }
  std::cerr << written << " positions from " << settings.games << " games\n";
  return 0;
}

int tune_command(int argc, char** argv) {
  if (argc < 3) return usage_error("tune needs a file", TUNE_USAGE);
  const std::string path = argv[2];
  Tuning_Settings settings;
  Eval_Weights start = classic_weights_tapered();
  // Steps by one because --no-mirror stands alone; the other options consume their value with the
  // ++i below.
  for (int i = 3; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--no-mirror") {
      settings.mirror_files = false;
      continue;
    }
    if (i + 1 >= argc) return usage_error(word + " needs a value", TUNE_USAGE);
    const std::string value = argv[++i];
    std::uint64_t n = 0;
    // Refusals inside this block throw 0, and std::stod throws when it finds no number or one out
    // of range; the catch-all turns both into the same usage error.
    try {
      if (word == "--start" && (value == "classic" || value == "tuned")) {
        // The starting weights must be in the tapered form: a tuned set that is not tapered leaves
        // start unchanged.
        if (value == "tuned" && tuned_eval_weights().tapered) start = tuned_eval_weights();
      } else if (word == "--result-weight") {
        settings.result_weight = std::stod(value);
        if (settings.result_weight < 0 || settings.result_weight > 1) throw 0;
      } else if (word == "--rate") {
        settings.learning_rate = std::stod(value);
        // Written as a negated comparison so that "nan", which std::stod accepts, is refused along
        // with zero and negative rates.
        if (!(settings.learning_rate > 0)) throw 0;
      } else if (word == "--limit" && read_count(value, n)) {
        settings.limit = std::size_t(n);
      } else if (word == "--epochs" && read_count(value, n) && n >= 1 && n <= 1000000) {
        settings.epochs = int(n);
      } else if (word == "--fields") {
        // Splits at the commas: "a,b" gives two names, and a repeated --fields adds to the list.
        // An empty name, as in "a,,b", is looked up like the others.
        std::stringstream names(value);
        for (std::string name; std::getline(names, name, ',');) {
          bool known = false;
          for (const Weight_Field& field : TERM_WEIGHT_FIELDS) known |= name == field.name;
          if (!known) return usage_error("no weight field " + name, TUNE_USAGE);
          settings.fields.push_back(name);
        }
      } else {
        throw 0;
      }
    } catch (...) {
      return usage_error("bad argument " + word + " " + value, TUNE_USAGE);
    }
  }
  try {
    const Tuning_Data data = read_tuning_data(path, start, settings);
    std::cerr << data.fit.positions.size() << " positions fitted, " << data.check.positions.size()
              << " kept apart, " << data.skipped << " lines left out\n";
    const Tuning_Result r = tune(data, start, settings, std::cerr);
    std::cerr << "scale " << r.scale << "; error " << r.fit_before << " -> " << r.fit_after
              << ", kept apart " << r.check_before << " -> " << r.check_after << "\n";
    // Only the weights go to standard output, the counts and errors to standard error, so
    // redirected output holds nothing but the program text.
    write_term_weights(r.weights.terms, std::cout);
    std::cout << std::endl;
  } catch (const std::string& why) {
    std::cerr << "korvane: " << why << "\n";
    return 1;
  }
  return 0;
}
