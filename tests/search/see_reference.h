// The exchange evaluation written the plain recursive way, capture by capture on a scratch
// board: the reference the engine's swap-list evaluation must agree with.
#pragma once

#include <algorithm>

#include "board/board.h"

namespace see_reference {

// Moves the capturing piece on the scratch board, keeping only what the cheapest-capture
// query reads (pieces, occupancy, side to move).
inline void apply_capture(Board& b, const Move& m) {
  const Coord from = m.from, to = m.to;
  const bitboard from_bit = masks_0[from], to_bit = masks_0[to];
  b.by_color[WHITE] &= ~from_bit;
  b.by_color[BLACK] &= ~from_bit;
  b.kind_to_board(m.kind) &= ~from_bit;
  b.occupied &= ~from_bit;
  b.by_color[WHITE] ^= to_bit;
  b.by_color[BLACK] ^= to_bit;
  b.kind_to_board(m.capture) &= ~to_bit;
  b.kind_to_board(m.kind) |= to_bit;
  if (m.en_passant) {
    b.color_to_board(b.to_move) |= to_bit;
    b.color_to_board(invert(b.to_move)) &= ~to_bit;
    b.occupied |= to_bit;
    const Coord victim =
        Coord(b.to_move == WHITE ? b.en_passant_square - 8 : b.en_passant_square + 8);
    const bitboard victim_bit = masks_0[victim];
    b.by_color[WHITE] &= ~victim_bit;
    b.by_color[BLACK] &= ~victim_bit;
    b.by_kind[PAWN] &= ~victim_bit;
    b.occupied &= ~victim_bit;
  }
  b.to_move = invert(b.to_move);
}

// The value of the captured piece, less what the opponent's best recapture (if it pays)
// takes back.
inline int exchange(Board& b, const Move& m) {
  const int v = value(m.capture);
  apply_capture(b, m);
  const Move next = b.least_valuable_capture(m.to);
  if (next == NULL_MOVE) return v;
  return Score(v - std::max(exchange(b, next), 0));
}

inline int see(const Board& b, const Move& m) {
  if (!m.is_capture()) return 0;
  Board scratch = b;
  return exchange(scratch, m);
}

}  // namespace see_reference
