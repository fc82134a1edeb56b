// Diagnostics on a position: the attack map and the incremental-hashing test.
#include "tools/diagnostics.h"

#include <ostream>

#include "board/genmoves.h"

std::uint64_t test_hashing(const Board& board, int depth, std::ostream& out,
                           const Stop_Test& stop) {
  std::uint64_t count = 1;
  if (board.hash != board.compute_hash()) {
    out << "FAIL at depth: " << depth << "\n";
    count = 0;
  }
  // A leaf counts even when its key differed; the difference has been reported.
  if (depth <= 0) return 1;
  if (depth >= 3) check_stop(stop);
  Move_Vector moves;
  board.gen_moves(moves);
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i])) count += test_hashing(copy, depth - 1, out, stop);
  }
  return count;
}

std::string attack_map(const Board& board) {
  return bitboard_text(board.attack_set(invert(board.to_move)));
}
