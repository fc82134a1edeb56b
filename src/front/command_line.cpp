// The command line: usage, version, and the bench run whose two result lines testing
// frameworks read.
#include "front/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "build_info.h"
#include "front/tuning_command.h"
#include "notation/format.h"
#include "search/search_engine.h"
#include "tools/bench_suite.h"

namespace {

// Turns the program's arguments into one action and an exit status. run_command_line chooses by
// the first argument: it prints the usage or version itself, or hands the whole argument list to
// the bench or one of the tuning commands, whose return value becomes the status. bench_command
// checks its arguments before any search starts, then bench runs the suite on an engine of its
// own. Asked-for output goes to standard output; complaints about arguments go to standard error
// with the usage, and give status 2.
const char* const USAGE =
    "Usage: korvane [--help | --version | bench [DEPTH] [--rules NAME]\n"
    "                | tuning-games FILE [OPTIONS] | tune FILE [OPTIONS]]\n"
    "\n"
    "Without arguments Korvane reads one command per line on standard input: the xboard\n"
    "protocol (version 2) after \"xboard\", the Universal Chess Interface after \"uci\", or\n"
    "a person's commands (\"help\" lists them).\n"
    "\n"
    "  --help         print this text\n"
    "  --version      print the name and build tag\n"
    "  bench [DEPTH]  search the bench positions (each to DEPTH plies when given) and print\n"
    "                 the nodes searched and the nodes per second\n"
    "  --rules NAME   with bench: search with the rule set NAME (Classic, the default, or\n"
    "                 Tuned); each set has its own node total\n"
    "  tuning-games   play self-play games and write their quiet positions with the results\n"
    "  tune           fit the tapered evaluation's weights to such positions\n"
    "                 (each prints its options when given none)\n";

// A depth of decimal digits from 1 to 99.
bool read_depth(const std::string& word, int& depth) {
  // Length and digits are checked before std::stoi, so it can neither throw nor overflow: "12"
  // gives 12, "07" gives 7, "100" and "-3" stop here.
  if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // For "0" or "00" depth is set to 0 even though the answer is false.
  depth = std::stoi(word);
  return depth >= 1;
}

// A depth of 0 means that none was given on the command line.
int bench(int depth, Rule_Set_Id rules) {
  Search_Engine engine;
  // Only the rule set changes in this copy; the other settings stay as the new engine has them.
  Search_Settings settings = engine.settings();
  settings.rules = rules;
  engine.configure(settings);
  // The suite gets standard error as its stream, which keeps what it writes there apart from the
  // two result lines on standard output.
  const Bench_Result r = run_bench_suite(engine, depth, std::cerr);
  // A run too short to measure gives 0 instead of a division by zero. 3000000 nodes in 1500 ms
  // give 2000000.
  const unsigned long long nps =
      r.milliseconds > 0 ? (unsigned long long)(double(r.nodes) * 1000.0 / double(r.milliseconds))
                         : 0;
  std::cout << format_text("Nodes searched  : %llu\n", (unsigned long long)r.nodes)
            << format_text("Nodes/second    : %llu\n", nps) << std::flush;
  return 0;
}

// The rule sets' names: "Classic or Tuned".
std::string either_name() {
  const std::vector<std::string> names = rule_set_names();
  std::string text;
  // Commas go between names except before the last, which gets " or ": three names A, B, C read
  // "A, B or C".
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 < names.size() ? ", " : " or ") + names[i];
  return text;
}

// BENCH's arguments: a depth and --rules NAME, in either order, each at most once.
int bench_command(int argc, char** argv) {
  int depth = 0;
  Rule_Set_Id rules = RULES_CLASSIC;
  bool depth_given = false, rules_given = false;
  // Arguments 0 and 1 are the program and the word bench.
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // A second --rules fails this test, is no depth either, and so ends in the last branch.
    if (word == "--rules" && !rules_given) {
      // The bound is tested first, so a trailing --rules never reads past the arguments.
      if (i + 1 >= argc || !find_rule_set(argv[i + 1], rules)) {
        std::cerr << "korvane: bench --rules needs a rule set (" << either_name() << ")\n"
                  << USAGE << std::flush;
        return 2;
      }
      rules_given = true;
      // Steps over the set's name, which would otherwise be read as a depth.
      ++i;
    } else if (!depth_given && read_depth(word, depth)) {
      depth_given = true;
    } else {
      std::cerr << "korvane: bench depth must be a number from 1 to 99, not " << word << "\n"
                << USAGE << std::flush;
      return 2;
    }
  }
  return bench(depth, rules);
}

}  // namespace

bool run_command_line(int argc, char** argv, int& status) {
  // status is left untouched here, so the caller may read it only after true.
  if (argc <= 1) return false;
  const std::string first = argv[1];
  // Help and version must stand alone; with further arguments they fall through to the last branch
  // and status 2.
  if ((first == "--help" || first == "-h") && argc == 2) {
    std::cout << USAGE << std::flush;
    status = 0;
  } else if (first == "--version" && argc == 2) {
    std::cout << format_text("%s %s\n", KORVANE_NAME, KORVANE_BUILD_TAG) << std::flush;
    status = 0;
  } else if (first == "bench") {
    status = bench_command(argc, argv);
  } else if (first == "tuning-games") {
    status = tuning_games_command(argc, argv);
  } else if (first == "tune") {
    status = tune_command(argc, argv);
  } else {
    std::cerr << "korvane: unknown argument " << first << "\n" << USAGE << std::flush;
    status = 2;
  }
  return true;
}
