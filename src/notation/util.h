// Small text helpers shared by the command handlers and the readers.
#pragma once

#include <string>
#include <vector>

#include "board/common.h"

typedef std::vector<std::string> string_vector;

// Base-10 conversion with the behaviour of strtol (leading blanks and a sign accepted,
// reading stops at the first non-digit, no digits gives 0), keeping the low 32 bits.
int32 to_int32(const std::string& text);

// Splits a command line into words: white space and semicolons separate words outside
// double quotes; a double quote toggles quoting and is never part of a word.
string_vector tokenize(const char* line);

std::string upper_case(std::string text);

// True for a non-empty word of decimal digits only (no sign, no blanks).
bool all_digits(const std::string& word);

// Value 0-9 of a digit character; asserts that it is one.
int atoi(char c);
