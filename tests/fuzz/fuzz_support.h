// Shared by the fuzz targets: sends standard output and error to /dev/null once, keeping a
// copy of the error descriptor for the sanitizers' reports and the targets' own findings.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace fuzz {

inline int& report_fd() {
  static int fd = 2;
  return fd;
}

// Set KORVANE_FUZZ_VERBOSE to see what the engine writes while an input is replayed. Run the
// libFuzzer build with -close_fd_mask=3: libFuzzer then writes its own messages to a copy
// of the error stream that it keeps, which this redirection leaves alone.
inline void silence_output() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("KORVANE_FUZZ_VERBOSE")) return;
  std::fflush(stdout);
  std::fflush(stderr);
  report_fd() = dup(2);
  if (__sanitizer_set_report_fd)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<long>(report_fd())));
  if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
    std::abort();
}

// A broken invariant: says which on the kept error descriptor and aborts, so that the
// fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
  dprintf(report_fd(), "fuzz invariant broken: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

}  // namespace fuzz
