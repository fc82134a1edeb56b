// Linux and other POSIX systems: select with a zero timeout, the monotonic clock,
// getrusage, select with a timeout for the idle pause, and the big zero-filled blocks.
#include "platform/platform.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

void set_typed_input(bool) {}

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

namespace {

struct Zero_Slice {
  char* begin;
  std::size_t bytes;
};

void* zero_slice(void* slice) {
  const Zero_Slice& s = *static_cast<const Zero_Slice*>(slice);
  std::memset(s.begin, 0, s.bytes);
  return nullptr;
}

}  // namespace

void zero_block(Zeroed_Block& block, std::size_t bytes) {
  constexpr std::size_t SLICE_BYTES = std::size_t(32) << 20;  // each thread's least share
  constexpr long MOST_THREADS = 8;
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  long threads = std::min({cores > 0 ? cores : 1, MOST_THREADS, long(bytes / SLICE_BYTES)});
  if (threads < 1) threads = 1;
  // Slices on 4 KiB pages, so that no page is written by two threads.
  const std::size_t share = (bytes / std::size_t(threads) + 4095) & ~std::size_t(4095);
  char* const first = static_cast<char*>(block.data);
  Zero_Slice slices[MOST_THREADS];
  pthread_t workers[MOST_THREADS];
  bool started[MOST_THREADS] = {};
  // The workers need next to no stack: a small one keeps the process's size down.
  pthread_attr_t small_stack;
  pthread_attr_init(&small_stack);
  pthread_attr_setstacksize(&small_stack, std::size_t(64) << 10);
  for (long t = 1; t < threads && std::size_t(t) * share < bytes; ++t) {
    const std::size_t begin = std::size_t(t) * share;
    slices[t] = {first + begin, std::min(bytes - begin, share)};
    started[t] = pthread_create(&workers[t], &small_stack, zero_slice, &slices[t]) == 0;
    if (!started[t]) zero_slice(&slices[t]);
  }
  pthread_attr_destroy(&small_stack);
  slices[0] = {first, std::min(bytes, share)};
  zero_slice(&slices[0]);
  for (long t = 1; t < threads; ++t)
    if (started[t]) pthread_join(workers[t], nullptr);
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
