// Perft and hash-test timings: perft 6 of the initial position, perft 5 of the position
// with both sides' castling, pins and en passant ("Kiwipete"), and TESTHASHING's tree to
// depth 5, each with its leaves, seconds and millions of leaves per second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "board/board.h"
#include "board/gentables.h"
#include "tools/diagnostics.h"
#include "tools/perft.h"

namespace {

template <typename F>
void timed(const char* name, std::uint64_t expected, F count) {
  auto t0 = std::chrono::steady_clock::now();
  std::uint64_t n = count();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-34s %12llu leaves %8.3f s %8.2f M leaves/s%s\n", name, (unsigned long long)n,
              seconds, double(n) / seconds / 1e6, n == expected ? "" : "  WRONG COUNT");
}

}  // namespace

int main() {
  init_tables();
  const Board start;
  const Board kiwipete = Board::from_fen(
      std::string("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"), false);
  timed("perft 6, initial position", 119060324, [&] { return perft(start, 6); });
  timed("perft 5, Kiwipete", 193690690, [&] { return perft(kiwipete, 5); });
  timed("test_hashing 5, initial position", 5072213,
        [&] { return test_hashing(start, 5, std::cout, nullptr); });
  return 0;
}
