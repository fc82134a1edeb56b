// The option table, the functions that apply the options, their declarations for both
// protocols, and the commands that set them: SETOPTION (the Universal Chess Interface),
// OPTION, MEMORY and CORES (the xboard protocol).
#include "front/options.h"

#include <exception>
#include <ostream>

#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {

constexpr std::size_t MEGABYTE = std::size_t(1) << 20;
constexpr std::size_t SMALLEST_TABLE = MEGABYTE / sizeof(TT_Slot);
// What the fixed tables take besides the transposition table: the pawn hash table (16 MiB)
// and the attack tables (about 2.5 MiB), in MiB rounded up. MEMORY gives the table the rest.
constexpr int FIXED_TABLES_MB = 19;

void apply_hash(const Option_Value& v) {
  const std::size_t entries = table_entries_for(v.number);
  if (Session::engine->resize_table(entries)) {
    // MEMORY, which xboard sends before every game, leaves a size chosen with the option.
    if (v.source == FROM_XBOARD_OPTION) Session::hash_chosen = true;
    return;
  }
  if (v.source == FROM_UCI)
    throw "no memory for a table of " + v.text + " MB; the old table is kept";
  *Session::out << "Error (cannot allocate " << entries * sizeof(TT_Slot) / MEGABYTE
                << " MB for the table): " << printable(v.command) << "\n";
}

void apply_clear_hash(const Option_Value&) { Session::engine->clear_table(); }

void apply_ponder(const Option_Value& v) { Session::ponder = v.number != 0; }

void apply_multipv(const Option_Value& v) { Session::multipv = int(v.number); }

void apply_move_overhead(const Option_Value& v) { Session::move_overhead = int(v.number); }

void apply_limit_strength(const Option_Value& v) { Session::strength.limited = v.number != 0; }

void apply_elo(const Option_Value& v) { Session::strength.elo = int(v.number); }

void apply_strength_seed(const Option_Value& v) {
  Session::strength.seed = std::uint32_t(v.number);
}

void apply_threads(const Option_Value& v) {
  Search_Engine& engine = *Session::engine;
  if (v.source != FROM_UCI) {
    engine.set_threads(int(v.number));
    // CORES, which xboard sends before every game, leaves a count chosen with the option.
    if (v.source == FROM_XBOARD_OPTION) Session::threads_chosen = true;
    return;
  }
  const auto searching = [&engine] {
    return "; searching with " + std::to_string(engine.threads()) + " thread(s)";
  };
  try {
    engine.set_threads(int(v.number));
  } catch (const std::string& why) {
    throw why + searching();
  } catch (const std::exception& e) {
    throw std::string("no thread to be had (") + e.what() + ")" + searching();
  }
}

void apply_rules(const Option_Value& v) { find_rule_set(v.text, Session::rules); }

constexpr std::int64_t DEFAULT_HASH_MB =
    std::int64_t(Search_Engine::DEFAULT_TT_ENTRIES * sizeof(TT_Slot) / MEGABYTE);

// The Universal Chess Interface offers them in this order, the xboard protocol those marked
// for it in the same order.

const Engine_Option ENGINE_OPTIONS[] = {
    {.name = "Hash",
     .kind = OPTION_SPIN,
     .default_number = DEFAULT_HASH_MB,
     .min = 1,
     .max = 4096,
     .apply = apply_hash},
    {.name = "Clear Hash", .kind = OPTION_BUTTON, .apply = apply_clear_hash},
    {.name = "Ponder", .kind = OPTION_CHECK, .protocols = FOR_UCI, .apply = apply_ponder},
    {.name = "MultiPV",
     .kind = OPTION_SPIN,
     .default_number = 1,
     .min = 1,
     .max = MAX_PV_LINES,
     .protocols = FOR_UCI,
     .apply = apply_multipv},
    {.name = "Move Overhead",
     .kind = OPTION_SPIN,
     .default_number = 30,
     .min = 0,
     .max = 5000,
     .protocols = FOR_UCI,
     .apply = apply_move_overhead},
    {.name = "Threads",
     .kind = OPTION_SPIN,
     .default_number = 1,
     .min = 1,
     .max = Search_Engine::MAX_THREADS,
     .apply = apply_threads,
     .engine_checks_range = true},
    {.name = "Rules",
     .kind = OPTION_COMBO,
     .default_text = "Classic",
     .choices = rule_set_names,
     .apply = apply_rules},
    {.name = "UCI_LimitStrength", .kind = OPTION_CHECK, .apply = apply_limit_strength},
    {.name = "UCI_Elo",
     .kind = OPTION_SPIN,
     .default_number = Strength::DEFAULT_ELO,
     .min = Strength::MIN_ELO,
     .max = Strength::MAX_ELO,
     .apply = apply_elo},
    {.name = "Strength Seed",
     .kind = OPTION_SPIN,
     .min = 0,
     .max = Strength::MAX_SEED,
     .apply = apply_strength_seed},
};

}  // namespace

const std::span<const Engine_Option> OPTIONS(ENGINE_OPTIONS);

namespace {

const Engine_Option* find_option(std::span<const Engine_Option> table, const std::string& name,
                                 Option_Protocols protocol) {
  for (const Engine_Option& o : table) {
    if (!(o.protocols & protocol)) continue;
    // The Universal Chess Interface's names are matched without regard to case.
    if (protocol == FOR_UCI ? upper_case(o.name) == upper_case(name) : o.name == name) return &o;
  }
  return nullptr;
}

// "A", "A or B", "A, B or C".
std::string either(const std::vector<std::string>& choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) text += i + 1 < choices.size() ? ", " : " or ";
    text += choices[i];
  }
  return text;
}

// The choice of a combo that the text names (in the UCI, without regard to case); false
// when there is none.
bool find_choice(const Engine_Option& o, const std::string& text, bool any_case,
                 std::string& choice) {
  for (const std::string& c : o.choices()) {
    if (any_case ? upper_case(c) == upper_case(text) : c == text) {
      choice = c;
      return true;
    }
  }
  return false;
}

// The default as a protocol writes it.
std::string default_text(const Engine_Option& o, bool uci) {
  switch (o.kind) {
    case OPTION_SPIN: return std::to_string(o.default_number);
    case OPTION_CHECK:
      return uci ? (o.default_number ? "true" : "false") : (o.default_number ? "1" : "0");
    case OPTION_STRING: return uci && *o.default_text == '\0' ? "<empty>" : o.default_text;
    default: return o.default_text;
  }
}

}  // namespace

void set_option_defaults(std::span<const Engine_Option> table) {
  for (const Engine_Option& o : table)
    if (o.kind != OPTION_BUTTON)
      o.apply(Option_Value{o.default_text, o.default_number, FROM_DEFAULT, ""});
}

std::size_t table_entries_for(std::int64_t megabytes) {
  std::size_t entries = SMALLEST_TABLE;
  while (std::int64_t(entries * 2 * sizeof(TT_Slot)) <= megabytes * std::int64_t(MEGABYTE))
    entries *= 2;
  return entries;
}

std::string uci_option_lines(std::span<const Engine_Option> table) {
  static const char* const TYPES[] = {"check", "spin", "combo", "button", "string"};
  std::string text;
  for (const Engine_Option& o : table) {
    if (!(o.protocols & FOR_UCI)) continue;
    text += std::string("option name ") + o.name + " type " + TYPES[o.kind];
    if (o.kind != OPTION_BUTTON) text += " default " + default_text(o, true);
    if (o.kind == OPTION_SPIN)
      text += " min " + std::to_string(o.min) + " max " + std::to_string(o.max);
    if (o.kind == OPTION_COMBO)
      for (const std::string& c : o.choices()) text += " var " + c;
    text += "\n";
  }
  return text;
}

std::vector<std::string> xboard_option_features(std::span<const Engine_Option> table) {
  static const char* const TYPES[] = {"-check", "-spin", "-combo", "-button", "-string"};
  std::vector<std::string> features;
  for (const Engine_Option& o : table) {
    if (!(o.protocols & FOR_XBOARD)) continue;
    std::string text = "option=\"";
    text += o.name;
    text += ' ';
    text += TYPES[o.kind];
    if (o.kind == OPTION_SPIN || o.kind == OPTION_CHECK || o.kind == OPTION_STRING) {
      text += ' ';
      text += default_text(o, false);
    }
    if (o.kind == OPTION_SPIN) {
      text += ' ';
      text += std::to_string(o.min);
      text += ' ';
      text += std::to_string(o.max);
    }
    // A combo's choices, the default marked.
    if (o.kind == OPTION_COMBO) {
      const std::vector<std::string> choices = o.choices();
      for (std::size_t i = 0; i < choices.size(); ++i) {
        text += i > 0 ? " /// " : " ";
        if (choices[i] == o.default_text) text += '*';
        text += choices[i];
      }
    }
    text += '"';
    features.push_back(text);
  }
  return features;
}

void set_uci_option(const std::string& name, const std::string& value,
                    std::span<const Engine_Option> table) {
  const Engine_Option* o = find_option(table, name, FOR_UCI);
  if (!o) {
    info_string("setoption: no option " + name.substr(0, 40));
    return;
  }
  Option_Value v{value, 0, FROM_UCI, ""};
  const std::string given = value.substr(0, 40);
  switch (o->kind) {
    case OPTION_SPIN: {
      int32 n = 0;
      if (!read_int32(value, n) || !all_digits(value) || n < o->min || n > o->max) {
        info_string("setoption: " + std::string(o->name) + " takes a number from " +
                    std::to_string(o->min) + " to " + std::to_string(o->max) + ", not " + given +
                    "; unchanged");
        return;
      }
      v.number = n;
      break;
    }
    case OPTION_CHECK:
      if (upper_case(value) != "TRUE" && upper_case(value) != "FALSE") {
        info_string("setoption: " + std::string(o->name) + " is true or false, not " + given +
                    "; unchanged");
        return;
      }
      v.number = upper_case(value) == "TRUE";
      break;
    case OPTION_COMBO:
      if (!find_choice(*o, value, true, v.text)) {
        info_string("setoption: " + std::string(o->name) + " is " + either(o->choices()) +
                    ", not " + given + "; unchanged");
        return;
      }
      break;
    case OPTION_STRING:
      if (value == "<empty>") v.text.clear();  // how the protocol writes the empty text
      break;
    case OPTION_BUTTON: break;
  }
  try {
    o->apply(v);
  } catch (const std::string& why) {
    info_string("setoption: " + why);
  }
}

void set_xboard_option(const std::string& text, std::span<const Engine_Option> table) {
  const std::size_t equals = text.find('=');
  const std::string name = text.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : text.substr(equals + 1);
  const Engine_Option* o = find_option(table, name, FOR_XBOARD);
  if (!o || (o->kind != OPTION_BUTTON && equals == std::string::npos)) {
    *Session::out << "Error (unknown option): option " << printable(text) << "\n";
    return;
  }
  const std::string command = "OPTION " + name;
  Option_Value v{value, 0, FROM_XBOARD_OPTION, "option " + text};
  switch (o->kind) {
    case OPTION_SPIN:
      v.number = parse_int32(value, command);
      if (!o->engine_checks_range && (v.number < o->min || v.number > o->max))
        out_of_range(command, value);
      break;
    case OPTION_CHECK:
      if (value != "0" && value != "1") out_of_range(command, value);
      v.number = value == "1";
      break;
    case OPTION_COMBO:
      if (!find_choice(*o, value, false, v.text))
        throw command + ": " + value.substr(0, 40) + " is not " + either(o->choices());
      break;
    case OPTION_STRING:
    case OPTION_BUTTON: break;
  }
  o->apply(v);
}

// SETOPTION NAME <name> [VALUE <value>]: the words after NAME up to VALUE are the name, the
// rest the value.
bool cmd_setoption(const string_vector& words) {
  std::string name, value;
  bool in_value = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string w = words[i];
    if (upper_case(w) == "NAME" && i == 1) continue;
    if (upper_case(w) == "VALUE" && !in_value) {
      in_value = true;
      continue;
    }
    std::string& part = in_value ? value : name;
    part += (part.empty() ? "" : " ") + w;
  }
  set_uci_option(name, value);
  return true;
}

// OPTION NAME=VALUE, or OPTION NAME for a button: the options announced with PROTOVER.
bool cmd_option(const string_vector& words) {
  std::string text;
  for (std::size_t i = 1; i < words.size(); ++i) text += (i > 1 ? " " : "") + words[i];
  set_xboard_option(text);
  return true;
}

// MEMORY N: the transposition table takes the megabytes left after the fixed tables,
// unless its size was chosen with the Hash option: xboard sends MEMORY after the options
// and again before every game, which would undo the choice at once.
bool cmd_memory(const string_vector& words) {
  if (words.size() < 2) return true;
  const int32 megabytes = parse_int32(words[1], "MEMORY");
  if (megabytes < 1) out_of_range("MEMORY", words[1]);
  if (Session::hash_chosen) return true;
  apply_hash(Option_Value{words[1], std::int64_t(megabytes) - FIXED_TABLES_MB, FROM_XBOARD_SETTING,
                          "memory " + words[1]});
  return true;
}

// CORES N: the number of search threads the front end allows (sent after "feature smp=1");
// a count the engine cannot use is refused and the threads stay as they were. A count chosen
// with the Threads option stays: xboard sends CORES from its own setting before every game.
bool cmd_cores(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  if (Session::threads_chosen) return true;
  apply_threads(Option_Value{words[1], parse_int32(words[1], "CORES"), FROM_XBOARD_SETTING, ""});
  return true;
}
