// The engine's options, each declared once in one table: its name, kind, default, range, the
// protocols that offer it and the function that applies a value. The Universal Chess
// Interface's "option name ..." lines and SETOPTION, the xboard protocol's feature
// option="..." lines and OPTION NAME=VALUE, and MEMORY and CORES (which set what Hash and
// Threads set) all work from the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum Option_Kind : int { OPTION_CHECK, OPTION_SPIN, OPTION_COMBO, OPTION_BUTTON, OPTION_STRING };

// The protocols that offer an option (a bit set).
enum Option_Protocols : unsigned { FOR_UCI = 1, FOR_XBOARD = 2, FOR_BOTH = FOR_UCI | FOR_XBOARD };

// Where a value comes from: the table's default (Session::init), the Universal Chess
// Interface's SETOPTION, the xboard protocol's OPTION (the engine's own settings dialog), or
// the xboard protocol's MEMORY and CORES (the front end's settings for every engine).
enum Option_Source : int { FROM_DEFAULT, FROM_UCI, FROM_XBOARD_OPTION, FROM_XBOARD_SETTING };

// A value on its way to an option, already read and checked against the option's kind and
// range: a spin's number, a check's 0 or 1, a combo's choice as the table spells it, a
// string's text.
struct Option_Value {
  std::string text;
  std::int64_t number = 0;
  Option_Source source = FROM_DEFAULT;
  // The command line that sent it, which the xboard protocol's error lines repeat.
  std::string command;
};

// One option. A refusal of apply is thrown as its text (the value left as it was), which
// the protocol reports in its own form; the function may word it by the value's source.
struct Engine_Option {
  const char* name;
  Option_Kind kind;
  // The default: a spin's number or a check's 0 or 1, else a text (a combo's choice).
  std::int64_t default_number = 0;
  const char* default_text = "";
  std::int64_t min = 0, max = 0;
  // A combo's choices, in the order they are offered.
  std::vector<std::string> (*choices)() = nullptr;
  unsigned protocols = FOR_BOTH;
  void (*apply)(const Option_Value& value) = nullptr;
  // The xboard protocol: a number out of range goes to apply all the same, and the engine
  // refuses it with its own text (as it refuses CORES).
  bool engine_checks_range = false;
};

// The engine's options: Hash, Clear Hash, Ponder, MultiPV, Move Overhead, Threads, Rules,
// UCI_LimitStrength, UCI_Elo, Strength Seed.
extern const std::span<const Engine_Option> OPTIONS;

// Every option takes its default (buttons excepted): what Session::init starts from.
void set_option_defaults(std::span<const Engine_Option> table = OPTIONS);

// The megabytes of a table as its number of entries: the largest power of two that fits,
// 65,536 (one megabyte) at the least.
std::size_t table_entries_for(std::int64_t megabytes);

// The declarations of the options a protocol offers, in the table's order: the UCI
// "option name ..." lines (each with its newline), and the xboard protocol's features
// (option="NAME -KIND ...").
std::string uci_option_lines(std::span<const Engine_Option> table = OPTIONS);
std::vector<std::string> xboard_option_features(std::span<const Engine_Option> table = OPTIONS);

// A value sent for an option, by name: SETOPTION's (the Universal Chess Interface, names
// without regard to case; a value refused is answered with an info string and the option
// keeps its value) and OPTION's text NAME=VALUE or NAME (the xboard protocol; a value
// refused is an error of the command, thrown as its text).
void set_uci_option(const std::string& name, const std::string& value,
                    std::span<const Engine_Option> table = OPTIONS);
void set_xboard_option(const std::string& text, std::span<const Engine_Option> table = OPTIONS);
