// Linux and other POSIX systems: select with a zero timeout, the monotonic clock,
// getrusage, and select with a timeout for the idle pause.
#include "front/platform.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

long read_input(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return long(n);
  }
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

bool is_regular_file(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

Zeroed_Block allocate_zeroed(std::size_t bytes) {
  constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
  Zeroed_Block block;
  block.size = bytes + HUGE_PAGE;
  block.base =
      mmap(nullptr, block.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block.base == MAP_FAILED) return Zeroed_Block();
  const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(block.base) + HUGE_PAGE - 1) &
                                 ~std::uintptr_t(HUGE_PAGE - 1);
  block.data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(block.data, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void advise_huge_pages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(data, bytes, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void free_block(Zeroed_Block& block) {
  if (block.base != nullptr) munmap(block.base, block.size);
  block = Zeroed_Block();
}
