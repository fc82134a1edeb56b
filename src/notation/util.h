// Small text helpers shared by the command handlers and the readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/common.h"

typedef std::vector<std::string> string_vector;

// Base-10 reading of a number as strtol does it: leading blanks and a sign accepted, reading
// stops at the first non-digit, no digits gives 0. False when the value read is outside the
// signed 32-bit range (value is then left alone).
bool read_int32(const std::string& text, int32& value);

// A command's numeric argument, read as read_int32 does, times scale (the unit conversion
// of TIME and ST). A value or product outside the signed 32-bit range throws the error text
// of out_of_range: an argument is refused, never wrapped or clamped.
int32 parse_int32(const std::string& word, const std::string& command, int32 scale = 1);

// Throws "COMMAND: WORD is out of range", the word cut short if it is long.
[[noreturn]] void out_of_range(const std::string& command, const std::string& word);

// Splits a command line, or an EPD or FEN text, into words: white space and semicolons
// separate words outside double quotes; a double quote toggles quoting and is never part of
// a word; no word is empty.
string_vector tokenize(std::string_view line);

std::string upper_case(std::string text);

// The text as the engine may echo it: every control character but tab (a carriage return
// included, which a reader that splits lines on it would take for the end of a line) written
// as '?'.
std::string printable(std::string_view text);

// True for a non-empty word of decimal digits only (no sign, no blanks).
bool all_digits(const std::string& word);

// Value 0-9 of a digit character; asserts that it is one.
int digit_value(char c);
