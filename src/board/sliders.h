// The attacks of rooks, bishops and queens from a square, given the occupancy of the whole
// board: one multiplication and one table read per piece kind (board/sliders.cpp builds the
// tables). The sets are those of the line-by-line lookups they replace: every square up to
// and including the first occupied one on each line.
#pragma once

#include "board/common.h"

// Per square: the occupied squares that matter (the lines without their end squares), the
// multiplier and shift that turn them into an index, and where the square's entries start.
struct Magic {
  bitboard mask;
  bitboard multiplier;
  const bitboard* attacks;
  unsigned shift;
  unsigned index(bitboard occupied) const {
    return unsigned(((occupied & mask) * multiplier) >> shift);
  }
};
extern Magic rook_magics[64];
extern Magic bishop_magics[64];

// Fills the tables; called by init_tables(). Later calls find them built.
void init_sliders();

inline bitboard rook_attacks_at(Coord s, bitboard occupied) {
  const Magic& m = rook_magics[s];
  return m.attacks[m.index(occupied)];
}
inline bitboard bishop_attacks_at(Coord s, bitboard occupied) {
  const Magic& m = bishop_magics[s];
  return m.attacks[m.index(occupied)];
}
inline bitboard queen_attacks_at(Coord s, bitboard occupied) {
  return rook_attacks_at(s, occupied) | bishop_attacks_at(s, occupied);
}
