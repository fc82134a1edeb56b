// The four castlings, the one place their geometry is written: the king's and the rook's
// squares, the squares that must be empty and those that must not be attacked, the
// has-castled bit the move sets and the right it needs. A castling is an ordinary king move
// of two files from its home square; it is recognised by its squares and colour alone.
#pragma once

#include "board/common.h"
#include "board/move.h"

struct Castling {
  Color color;
  bool king_side;
  Coord king_from, king_to, rook_from, rook_to;
  bitboard empty;  // between the king and the rook
  Coord safe[3];   // the king's square, the square it passes and its target
  uint8 castled;   // the has-castled bit of Board::castling_flags
  int right;       // the castling right index (Board::set_castling_right)
};

namespace castling_detail {
constexpr bitboard squares(Coord a, Coord b, Coord c = 64) {
  return (bitboard(1) << a) | (bitboard(1) << b) | (c < 64 ? bitboard(1) << c : 0);
}
}  // namespace castling_detail

// White king-side, White queen-side, Black king-side, Black queen-side.
constexpr Castling CASTLINGS[4] = {
    {WHITE, true, 4, 6, 7, 5, castling_detail::squares(5, 6), {4, 5, 6}, 0x01, 1},
    {WHITE, false, 4, 2, 0, 3, castling_detail::squares(1, 2, 3), {4, 3, 2}, 0x02, 0},
    {BLACK, true, 60, 62, 63, 61, castling_detail::squares(61, 62), {60, 61, 62}, 0x10, 3},
    {BLACK, false, 60, 58, 56, 59, castling_detail::squares(57, 58, 59), {60, 59, 58}, 0x20, 2},
};

constexpr const Castling& castling(Color c, bool king_side) {
  return CASTLINGS[(c == BLACK ? 2 : 0) + (king_side ? 0 : 1)];
}

// The castling move m is, or nullptr: a king move from its home square two files aside.
inline const Castling* castling_of(const Move& m) {
  if (m.kind != KING) return nullptr;
  const int base = m.color == BLACK ? 2 : 0;
  if (m.color != WHITE && m.color != BLACK) return nullptr;
  if (m.from != CASTLINGS[base].king_from) return nullptr;
  if (m.to == CASTLINGS[base].king_to) return &CASTLINGS[base];
  if (m.to == CASTLINGS[base + 1].king_to) return &CASTLINGS[base + 1];
  return nullptr;
}

// The castling move of the table entry, as the generator makes it.
constexpr Move castling_move(const Castling& c) {
  return Move(c.king_from, c.king_to, c.color, KING);
}
