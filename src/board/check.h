// The project's assertion: names the failed condition, the source file and the function,
// then aborts. Guards programming errors only; input errors are thrown as error texts.
#pragma once

namespace korvane_detail {
[[noreturn]] void assertion_failed(const char* condition, const char* file, int line,
                                   const char* function);
}

#define KV_ASSERT(cond)          \
  ((cond) ? static_cast<void>(0) \
          : ::korvane_detail::assertion_failed(#cond, __FILE__, __LINE__, __PRETTY_FUNCTION__))
