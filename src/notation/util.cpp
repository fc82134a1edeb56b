// Small text helpers shared by the command handlers and the readers.
#include "notation/util.h"

#include <cctype>
#include <cstdlib>

int32 to_int32(const std::string& text) {
  // strtoll saturates where a 32-bit long would; a 64-bit strtol gives the same low bits.
  long long n = std::strtoll(text.c_str(), nullptr, 10);
  return int32(static_cast<std::uint32_t>(static_cast<unsigned long long>(n)));
}

string_vector tokenize(const char* line) {
  string_vector words;
  std::string word;
  bool quoted = false;
  for (const char* p = line; *p; ++p) {
    char c = *p;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (std::isspace(static_cast<unsigned char>(c)) || c == ';')) {
      if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string upper_case(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

int atoi(char digit) {
  const unsigned char c = static_cast<unsigned char>(digit);
  KV_ASSERT(isdigit (c));
  return c - '0';
}

bool all_digits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}
