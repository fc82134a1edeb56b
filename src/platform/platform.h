// The platform layer, below every other: the clock, the pending-input test, the idle sleep,
// the set-up of the standard streams and the big zero-filled blocks. One implementation per
// platform behind the same functions; it includes nothing of the engine's.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::int64_t clock_ms_t;

// Milliseconds from a monotonic source; only differences and deadlines are computed from it.
clock_ms_t clock_ms();
// The process's processor time in milliseconds (used to time perft).
clock_ms_t cpu_time_ms();
// True when unread input waits on the descriptor (or the poll itself fails); never blocks.
bool input_pending(int fd);
// Whether a person types the commands (the console's own commands) or a front end writes
// them (the xboard protocol, the Universal Chess Interface). On Windows a person's first
// key press at the console counts as input waiting, while a front end's console counts only
// its key events; elsewhere this changes nothing. A person, until said otherwise.
void set_typed_input(bool typed);
// Reads up to size bytes of what the descriptor has, waiting only when it has nothing yet:
// the number of bytes read, 0 at the end of input, negative on an error.
long read_input(int fd, char* buffer, std::size_t size);
// The idle loop's pause between two units of work: 100 ms, or less when input arrives
// (POSIX).
void idle_sleep();
// Unbuffered standard input and output.
void setup_standard_streams();
// Whether the descriptor is a terminal.
bool is_terminal(int fd);
// Whether the descriptor reads a regular file (a file given as standard input, which holds
// all it will ever hold), as opposed to a pipe, a terminal or a device.
bool is_regular_file(int fd);

// A large zero-filled block for the big tables, whose pages cost nothing until written.
// On Linux it is an anonymous mapping aligned to 2 MiB and offered to the kernel as huge
// pages, so that a probe is rarely a TLB miss on top of a cache miss. On Windows it is made
// of large pages where the account may lock pages in memory, and of ordinary memory
// otherwise.
struct Zeroed_Block {
  void* data = nullptr;  // the usable bytes, nullptr when the allocation failed
  void* base = nullptr;  // what was allocated
  std::size_t size = 0;  // bytes allocated at base
  bool large_pages = false;  // Windows: allocated as large pages (freed another way)
};
Zeroed_Block allocate_zeroed(std::size_t bytes);
// Writes zeros over the first bytes of the block; a large block in slices, by several
// threads at once. Afterwards all its pages are mapped: a table of a gigabyte is cleared
// in a few tens of milliseconds, and no later write has to wait for a page.
void zero_block(Zeroed_Block& block, std::size_t bytes);
void free_block(Zeroed_Block& block);
// Offers memory that starts on a 2 MiB boundary (a static table declared so) to the kernel
// as huge pages, as allocate_zeroed does for its blocks; nothing where there are none.
void advise_huge_pages(void* data, std::size_t bytes);
