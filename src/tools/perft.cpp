// Leaf count of the legal-move tree, by copy and apply at every node.
#include "tools/perft.h"

std::uint64_t perft(const Board& board, int depth) {
  if (depth <= 0) return 1;
  Move_Vector moves;
  board.gen_moves(moves);
  std::uint64_t nodes = 0;
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i])) nodes += perft(copy, depth - 1);
  }
  return nodes;
}
