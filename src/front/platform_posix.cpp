// Linux and other POSIX systems: select with a zero timeout, the monotonic clock,
// getrusage, and select with a timeout for the idle pause.
#include "front/platform.h"

#include <sys/resource.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

clock_ms_t clock_ms() {
  // A monotonic clock, so that a change of the system time cannot stretch or cut a search.
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return clock_ms_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

clock_ms_t cpu_time_ms() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return clock_ms_t(usage.ru_utime.tv_sec) * 1000 + usage.ru_utime.tv_usec / 1000;
}

bool input_pending(int fd) {
  fd_set readers;
  FD_ZERO(&readers);
  FD_SET(fd, &readers);
  timeval timeout = {0, 0};
  return select(fd + 1, &readers, nullptr, nullptr, &timeout) != 0;
}

// Up to 100 ms, but no longer than it takes a command to arrive on standard input: a move
// that comes in while the engine idles is read at once instead of at the end of a blind
// sleep, which would cost up to 100 ms of the engine's clock on every move.
void idle_sleep() {
  fd_set readers;
  FD_ZERO(&readers);
  FD_SET(STDIN_FILENO, &readers);
  timeval timeout = {0, 100000};
  select(STDIN_FILENO + 1, &readers, nullptr, nullptr, &timeout);
}

void setup_standard_streams() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

bool is_terminal(int fd) { return isatty(fd) != 0; }
