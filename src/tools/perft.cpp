// perft and divide.
#include "tools/perft.h"

#include "board/genmoves.h"

#include <ostream>

std::uint64_t perft(const Board& board, int depth) {
  if (depth <= 0) return 1;
  // The last ply is counted by count_legal_moves, which makes every move with apply_leaf:
  // nothing reads a leaf's hash or evaluation sums.
  if (depth == 1) return std::uint64_t(count_legal_moves(board));
  Move_Vector moves;
  board.gen_moves(moves);
  std::uint64_t nodes = 0;
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i])) nodes += perft(copy, depth - 1);
  }
  return nodes;
}

namespace {
// Subtrees this shallow are counted without asking: a few thousand leaves, a millisecond.
constexpr int UNASKED_DEPTH = 2;
}  // namespace

std::uint64_t perft(const Board& board, int depth, const Stop_Test& stop) {
  if (depth <= UNASKED_DEPTH) return perft(board, depth);
  check_stop(stop);
  Move_Vector moves;
  board.gen_moves(moves);
  std::uint64_t nodes = 0;
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i])) nodes += perft(copy, depth - 1, stop);
  }
  return nodes;
}

void divide(const Board& board, int depth, std::ostream& out, const Stop_Test& stop) {
  if (depth < 1) return;
  Move_Vector moves;
  board.gen_moves(moves);
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i]))
      out << board.to_calg(moves.moves[i]) << " " << perft(copy, depth - 1, stop) << "\n";
  }
}
