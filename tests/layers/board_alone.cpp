// The board layer linked alone (with the piece-square tables it keeps sums of, and nothing of
// the notation, the search or the front end): the program links only while the board's code
// calls nothing above it. It then counts the moves of the initial position to depth 4.
#include <cstdint>
#include <cstdio>

#include "board/board.h"
#include "board/gentables.h"

namespace {

std::uint64_t count(const Board& b, int depth) {
  Move_Vector moves;
  b.gen_moves(moves);
  std::uint64_t n = 0;
  for (int i = 0; i < moves.count; ++i) {
    Board copy = b;
    if (copy.apply(moves.moves[i])) n += depth > 1 ? count(copy, depth - 1) : 1;
  }
  return n;
}

}  // namespace

int main() {
  init_tables();
  const std::uint64_t n = count(Board(), 4);
  std::printf("perft 4 of the initial position: %llu\n", (unsigned long long)n);
  return n == 197281 ? 0 : 1;
}
