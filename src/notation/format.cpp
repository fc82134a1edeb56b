// printf-style formatting into a string.
#include "notation/format.h"

#include <cstdarg>
#include <cstdio>

std::string format_text(const char* format, ...) {
  char small[256];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (n < 0) {
    va_end(again);
    return text;
  }
  // n excludes the terminating null: 255 characters still fit, 256 take the second pass.
  if (std::size_t(n) < sizeof small) {
    va_end(again);
    return std::string(small, std::size_t(n));
  }
  text.resize(std::size_t(n) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  // Drops the extra place that held the null.
  text.resize(std::size_t(n));
  return text;
}
