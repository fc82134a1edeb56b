// The option table's machinery on a table with one option of every kind: the declarations
// both protocols are given, the values each protocol's command sets, and the values each
// refuses, in its own words. Then the engine's own table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "front/options.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {

// What the options' functions were given: the last value, and from where.
std::vector<std::string> applied;

// Each call leaves one entry of source, text and number joined by single spaces, so an empty text
// shows as two spaces in a row: a spin's default of 8 is kept as "default  8". SOURCES is indexed
// by v.source, so its words must stay in the order of that enumeration's values.
void record(const Option_Value& v) {
  const char* const SOURCES[] = {"default", "uci", "xboard", "setting"};
  applied.push_back(std::string(SOURCES[v.source]) + " " + v.text + " " + std::to_string(v.number));
}

// The throw comes before record, so a refused value leaves nothing in applied. The thrown string
// is the whole reason: the UCI path prints it after "setoption: ", the xboard path lets it reach
// the caller unchanged.
void refuse_odd(const Option_Value& v) {
  if (v.number % 2) throw std::string("odd numbers are refused");
  record(v);
}

// "Wild Ones" has a space in it, so both the declarations and the setters must treat a choice as
// more than one word.
std::vector<std::string> styles() { return {"Solid", "Sharp", "Wild Ones"}; }

// The order of the entries is part of the tests, since declarations and defaults are expected in
// table order. Book File and Count are each offered to one protocol only, so each must be missing
// from the other's list and refused there by name.
const Engine_Option TABLE[] = {
    {.name = "Flag", .kind = OPTION_CHECK, .default_number = 1, .apply = record},
    {.name = "Size",
     .kind = OPTION_SPIN,
     .default_number = 8,
     .min = 2,
     .max = 20,
     .apply = record},
    {.name = "Style",
     .kind = OPTION_COMBO,
     .default_text = "Sharp",
     .choices = styles,
     .apply = record},
    {.name = "Reset", .kind = OPTION_BUTTON, .apply = record},
    {.name = "Book File", .kind = OPTION_STRING, .protocols = FOR_UCI, .apply = record},
    {.name = "Even", .kind = OPTION_SPIN, .min = 0, .max = 9, .apply = refuse_odd},
    {.name = "Count",
     .kind = OPTION_SPIN,
     .default_number = 1,
     .min = 1,
     .max = 4,
     .protocols = FOR_XBOARD,
     .apply = record,
     .engine_checks_range = true},
};

// Replies are caught by pointing Session::out at a stream the fixture owns, while the values given
// to the options collect in the namespace-wide applied, which outlives a test and so is cleared in
// SetUp.
class Options_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Session::out;
    Session::out = &written;
    applied.clear();
  }
  // The stream dies with the fixture, so the session's pointer must be put back first or it would
  // dangle in later tests.
  void TearDown() override { Session::out = saved; }
  // Reading also empties the stream, so each case in a loop sees only its own reply.
  std::string take_output() {
    const std::string text = written.str();
    written.str("");
    return text;
  }
  std::ostream* saved = nullptr;
  std::ostringstream written;
};

TEST_F(Options_Test, DeclarationsOfEveryKind) {
  EXPECT_EQ(uci_option_lines(TABLE),
            "option name Flag type check default true\n"
            "option name Size type spin default 8 min 2 max 20\n"
            "option name Style type combo default Sharp var Solid var Sharp var Wild Ones\n"
            "option name Reset type button\n"
            "option name Book File type string default <empty>\n"
            "option name Even type spin default 0 min 0 max 9\n");
  EXPECT_EQ(xboard_option_features(TABLE),
            (std::vector<std::string>{"option=\"Flag -check 1\"", "option=\"Size -spin 8 2 20\"",
                                      "option=\"Style -combo Solid /// *Sharp /// Wild Ones\"",
                                      "option=\"Reset -button\"", "option=\"Even -spin 0 0 9\"",
                                      "option=\"Count -spin 1 1 4\""}));
  // Six entries come from seven options: Reset, a button, has no default and is not called.
  // Options limited to one protocol still get theirs.
  set_option_defaults(TABLE);
  EXPECT_EQ(applied, (std::vector<std::string>{"default  1", "default  8", "default Sharp 0",
                                               "default  0", "default  0", "default  1"}));
}

TEST_F(Options_Test, SetoptionTakesAndRefuses) {
  const struct {
    const char* name;
    const char* value;
    const char* answer;   // empty: taken
    const char* applied;  // what the option was given; empty: nothing
  } cases[] = {
      {"Size", "2", "", "uci 2 2"},
      {"size", "20", "", "uci 20 20"},  // names without regard to case
      {"Size", "21", "setoption: Size takes a number from 2 to 20, not 21; unchanged", ""},
      {"Size", "1", "setoption: Size takes a number from 2 to 20, not 1; unchanged", ""},
      {"Size", "+5", "setoption: Size takes a number from 2 to 20, not +5; unchanged", ""},
      {"Size", "", "setoption: Size takes a number from 2 to 20, not ; unchanged", ""},
      {"Flag", "False", "", "uci False 0"},
      {"FLAG", "true", "", "uci true 1"},
      {"Flag", "yes", "setoption: Flag is true or false, not yes; unchanged", ""},
      {"Style", "wild ones", "", "uci Wild Ones 0"},  // the table's spelling
      {"Style", "Calm", "setoption: Style is Solid, Sharp or Wild Ones, not Calm; unchanged", ""},
      {"Reset", "", "", "uci  0"},
      {"Book File", "my book.bin", "", "uci my book.bin 0"},
      {"Book File", "<empty>", "", "uci  0"},
      {"Even", "4", "", "uci 4 4"},
      {"Even", "3", "setoption: odd numbers are refused", ""},
      {"Count", "2", "setoption: no option Count", ""},  // offered to xboard only
      {"Colour", "2", "setoption: no option Colour", ""},
  };
  for (const auto& c : cases) {
    applied.clear();
    // A refusal is a reply here, not an exception: even the string thrown by refuse_odd must come
    // back as an "info string" line.
    set_uci_option(c.name, c.value, TABLE);
    const std::string answer = *c.answer ? std::string("info string ") + c.answer + "\n" : "";
    EXPECT_EQ(take_output(), answer) << c.name << " " << c.value;
    EXPECT_EQ(applied,
              *c.applied ? std::vector<std::string>{c.applied} : std::vector<std::string>{})
        << c.name << " " << c.value;
  }
}

TEST_F(Options_Test, XboardOptionTakesAndRefuses) {
  const struct {
    const char* text;
    const char* error;    // thrown; empty: none
    const char* applied;  // empty: nothing
  } cases[] = {
      {"Size=20", "", "xboard 20 20"},
      {"Size=21", "OPTION Size: 21 is out of range", ""},
      {"Size=4294967296", "OPTION Size: 4294967296 is out of range", ""},
      {"Flag=0", "", "xboard 0 0"},
      {"Flag=true", "OPTION Flag: true is out of range", ""},
      {"Style=Wild Ones", "", "xboard Wild Ones 0"},
      {"Style=sharp", "OPTION Style: sharp is not Solid, Sharp or Wild Ones", ""},  // exact
      {"Reset", "", "xboard  0"},
      {"Reset=", "", "xboard  0"},
      {"Even=3", "odd numbers are refused", ""},
      // The engine refuses a count out of range itself.
      {"Count=7", "", "xboard 7 7"},
  };
  for (const auto& c : cases) {
    applied.clear();
    std::string error;
    try {
      // A refused value is thrown as a string and writes nothing to the session's output, which is
      // why both are checked.
      set_xboard_option(c.text, TABLE);
    } catch (const std::string& why) {
      error = why;
    }
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(take_output(), "") << c.text;
    EXPECT_EQ(applied,
              *c.applied ? std::vector<std::string>{c.applied} : std::vector<std::string>{})
        << c.text;
  }
  // A name it does not offer, a name in another case, or a value without its '='.
  applied.clear();
  // Unlike a bad value, these are answered on the output and must not throw, as nothing here
  // catches. Size alone fails because a spin needs a value, while Reset alone is accepted above.
  for (const char* text : {"Book File=x", "size=4", "Size", "Colour=2"}) {
    set_xboard_option(text, TABLE);
    EXPECT_EQ(take_output(), std::string("Error (unknown option): option ") + text + "\n");
  }
  EXPECT_TRUE(applied.empty());
}

TEST(Engine_Options, NamesAreUniqueAndDefaultsWithinTheirRange) {
  for (std::size_t i = 0; i < OPTIONS.size(); ++i) {
    const Engine_Option& o = OPTIONS[i];
    // UCI names are matched without regard to case, so two names differing only in case would be
    // ambiguous there. Starting j below i compares each pair once.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(upper_case(o.name), upper_case(OPTIONS[j].name)) << o.name;
    if (o.kind == OPTION_SPIN) {
      EXPECT_GE(o.default_number, o.min) << o.name;
      EXPECT_LE(o.default_number, o.max) << o.name;
    }
    EXPECT_NE(o.apply, nullptr) << o.name;
  }
}

// The cases fit 16 bytes an entry, rounded down to a power of two and never below 65536 entries:
// 100 MB would hold 6553600 entries, so the table gets 4194304, which is 1 << 22. Zero and
// negative sizes give the smallest table.
TEST(Engine_Options, MegabytesToEntries) {
  const struct {
    std::int64_t megabytes;
    std::size_t entries;
  } cases[] = {{-18, 1u << 16}, {0, 1u << 16},  {1, 1u << 16},   {2, 1u << 17},
               {3, 1u << 17},   {16, 1u << 20}, {100, 1u << 22}, {4096, 1u << 28}};
  for (const auto& c : cases) EXPECT_EQ(table_entries_for(c.megabytes), c.entries) << c.megabytes;
}

}  // namespace
