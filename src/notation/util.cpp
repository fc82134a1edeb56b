// Small text helpers shared by the command handlers and the readers.
#include "notation/util.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

bool read_int32(const std::string& text, int32& value) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The magnitude stops growing once it is past the range; the digits are still all read,
  // so a long number is refused however many digits it has.
  constexpr std::int64_t LIMIT = std::int64_t(INT32_MAX) + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
    if (magnitude <= LIMIT) magnitude = magnitude * 10 + (text[i] - '0');
  const std::int64_t n = negative ? -magnitude : magnitude;
  if (n < INT32_MIN || n > INT32_MAX) return false;
  value = int32(n);
  return true;
}

void out_of_range(const std::string& command, const std::string& word) {
  constexpr std::size_t QUOTED = 40;
  const std::string shown = word.size() > QUOTED ? word.substr(0, QUOTED) + "..." : word;
  throw command + ": " + shown + " is out of range";
}

int32 parse_int32(const std::string& word, const std::string& command, int32 scale) {
  int32 value = 0;
  if (!read_int32(word, value)) out_of_range(command, word);
  const std::int64_t product = std::int64_t(value) * scale;
  if (product < INT32_MIN || product > INT32_MAX) out_of_range(command, word);
  return int32(product);
}

string_vector tokenize(std::string_view line) {
  string_vector words;
  std::string word;
  bool quoted = false;
  for (const char c : line) {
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

std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) c = '?';
  }
  return shown;
}

int digit_value(char digit) {
  const unsigned char c = static_cast<unsigned char>(digit);
  // The failed condition is reported as written here.
  // clang-format off
  KV_ASSERT(isdigit (c));
  // clang-format on
  return c - '0';
}

bool all_digits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}
