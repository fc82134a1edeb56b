// Reporting of failed assertions.
#include "board/check.h"

#include <cstdio>
#include <cstdlib>

namespace korvane_detail {
// Writes the condition and its place to stderr and flushes before aborting, since abort need not
// flush open streams.
void assertion_failed(const char* condition, const char* file, int line, const char* function) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d, in %s\n", condition, file, line,
               function);
  std::fflush(stderr);
  std::abort();
}
}  // namespace korvane_detail
