// The test-tool commands: PERFT, DIV, EPD, HASH, TESTHASHING, ATTACKS.
#include <cstdio>
#include <iostream>
#include <string>

#include "front/handlers.h"
#include "front/platform.h"
#include "front/session.h"
#include "tools/diagnostics.h"
#include "tools/perft.h"

namespace {

// The tree is walked depth first, one stack frame per ply: a depth in the thousands would
// overflow the stack, and anything beyond this one would not finish in a lifetime anyway.
constexpr int32 MAX_PERFT_DEPTH = 20;

// The first argument as a depth; a missing argument counts as 0 like a word without digits.
int32 perft_depth(const string_vector& words) {
  const std::string command = upper_case(words[0]);
  const int32 depth = words.size() > 1 ? parse_int32(words[1], command) : 0;
  if (depth > MAX_PERFT_DEPTH)
    throw command + ": depth " + std::to_string(depth) + " is beyond " +
        std::to_string(MAX_PERFT_DEPTH);
  return depth;
}

}  // namespace

bool cmd_perft(const string_vector& words) {
  int32 depth = perft_depth(words);
  for (int32 i = 1; i <= depth; i++) {
    std::int64_t t0 = cpu_time_ms();
    std::uint64_t n = perft(Session::board, i);
    std::int64_t t1 = cpu_time_ms();
    std::fprintf(Session::out, "perft (%i) = %9llu, ", i, (unsigned long long)n);
    std::fprintf(Session::out, "%5.2f seconds\n", double(t1 - t0) * 0.001);
  }
  return true;
}

bool cmd_div(const string_vector& words) {
  divide(Session::board, perft_depth(words));
  return true;
}

bool cmd_epd(const string_vector& words) {
  return run_epd(string_vector(words.begin() + 1, words.end()));
}

bool cmd_hash(const string_vector&) {
  std::cout << Session::board.hash << "\n";
  return true;
}

bool cmd_testhashing(const string_vector&) {
  std::uint64_t count = test_hashing(Session::board, 5);
  std::cout << count << "\n";
  return true;
}

bool cmd_attacks(const string_vector&) {
  print_attack_map(Session::board);
  return true;
}
