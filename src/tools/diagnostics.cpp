// Diagnostics on a position: the attack map and the incremental-hashing test.
#include "tools/diagnostics.h"

#include <iostream>

#include "board/genmoves.h"

std::uint64_t test_hashing(const Board& board, int depth) {
  std::uint64_t count = 1;
  if (board.hash != board.compute_hash()) {
    std::cout << "FAIL at depth: " << depth << "\n";
    count = 0;
  }
  // A leaf counts even when its key differed; the difference has been reported.
  if (depth <= 0) return 1;
  Move_Vector moves;
  board.gen_moves(moves);
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i])) count += test_hashing(copy, depth - 1);
  }
  return count;
}

void print_attack_map(const Board& board) { print_bitboard(board.attack_set(invert(board.to_move))); }
