// Linux and other POSIX systems: select with a zero timeout, the monotonic clock,
// getrusage and usleep.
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

void idle_sleep() { usleep(100000); }

void setup_standard_streams() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

bool is_terminal(int fd) { return isatty(fd) != 0; }
