// The checked reading of numeric command arguments.
#include <gtest/gtest.h>

#include <string>

#include "notation/util.h"

namespace {

// Exercises parse_int32 and read_int32 around the limits of int32, with tables pairing a word and
// a scale with the expected outcome. Accepted words are compared by value, refused ones by their
// exact error text. The helper here folds both outcomes into one string, so a word accepted by
// mistake shows up as "accepted as N" in a failed comparison; it catches only std::string.
std::string refusal(const std::string& word, const std::string& command, int32 scale = 1) {
  try {
    const int32 value = parse_int32(word, command, scale);
    return "accepted as " + std::to_string(value);
  } catch (const std::string& error) {
    return error;
  }
}

TEST(ParseInt32Test, ReadsLikeStrtolWithinTheRange) {
  const struct {
    const char* word;
    int32 scale, value;
  } cases[] = {
      {"0", 1, 0},
      {"17", 1, 17},
      {"+17", 1, 17},
      {"-17", 1, -17},
      {" \t42", 1, 42},  // leading blanks
      {"12abc", 1, 12},  // reading stops at the first non-digit
      {"abc", 1, 0},     // no digits
      {"", 1, 0},
      {"-", 1, 0},
      {"- 5", 1, 0},   // no blank between sign and digits
      {"0x10", 1, 0},  // base 10 only
      {"000000000000000000000000000042", 1, 42},
      {"2147483647", 1, INT32_MAX},
      {"-2147483648", 1, INT32_MIN},
      {"2147483647x", 1, INT32_MAX},
      {"12345", 10, 123450},
      {"214748364", 10, 2147483640},
      {"-214748364", 10, -2147483640},
      {"2147483", 1000, 2147483000},
      {"-2147483", 1000, -2147483000},
      {"abc", 1000, 0},
  };
  // The expected value is the number read times the scale: 214748364 with scale 10 gives
  // 2147483640, 7 below INT32_MAX.
  for (const auto& c : cases) EXPECT_EQ(parse_int32(c.word, "TEST", c.scale), c.value) << c.word;
}

// The limit applies to the scaled product, not just the digits: 214748365 fits an int32, but times
// 10 it is 2147483650, 3 past INT32_MAX.
TEST(ParseInt32Test, RefusesWhatLeavesTheRange) {
  const struct {
    const char* word;
    int32 scale;
  } cases[] = {
      {"2147483648", 1},          {"-2147483649", 1},
      {"4294967296", 1},                                                 // would wrap to 0
      {"4294967297", 1},                                                 // would wrap to 1
      {"-4294967295", 1},                                                // would wrap to 1
      {"1000000000000000000", 1}, {"99999999999999999999999999999", 1},  // beyond 64 bits as well
      {"2147483648abc", 1},       {"214748365", 10},  // the product leaves the range
      {"-214748365", 10},         {"2147483647", 10},
      {"2147484", 1000},          {"-2147484", 1000},
  };
  // The message quotes the word as typed, trailing letters included, and not the scaled number.
  for (const auto& c : cases)
    EXPECT_EQ(refusal(c.word, "TIME", c.scale), std::string("TIME: ") + c.word + " is out of range")
        << c.word << " x" << c.scale;
}

// Of the 100 digits, the message keeps the first 40 and adds "...".
TEST(ParseInt32Test, QuotesALongWordShortened) {
  const std::string word(100, '9');
  EXPECT_EQ(refusal(word, "SD"), "SD: " + std::string(40, '9') + "... is out of range");
}

// The 7 must survive the refused call, while the accepted one overwrites the same variable.
TEST(ParseInt32Test, ReadInt32LeavesTheValueAloneWhenRefused) {
  int32 value = 7;
  EXPECT_FALSE(read_int32("2147483648", value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(read_int32("-2147483648", value));
  EXPECT_EQ(value, INT32_MIN);
}

}  // namespace
