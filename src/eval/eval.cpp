// The static evaluation: material, the phase blend of the piece-square sums the board keeps,
// the cannot-mate rule, mobility, king shelter, knight outposts, and the pawn structure
// (eval/pawns.cpp). Everything the board keeps incrementally is read, never recounted.
#include "eval/eval.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/board.h"
#include "board/cpu_dispatch.h"

const int outpost_table[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 4, 4, 4, 4, 1, 0,  //
    0, 2, 6, 8, 8, 6, 2, 0,  //
    0, 1, 4, 4, 4, 4, 1, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
};

namespace {

inline int entry_of(Color c, int square) { return c == WHITE ? square ^ 56 : square; }

}  // namespace

bool Eval::cannot_mate(Color c) const {
  const uint8* n = board.piece_counts[c];
  if (n[PAWN] != 0 || n[ROOK] != 0 || n[QUEEN] != 0) return false;
  const int knights = n[KNIGHT];
  if (knights == 1) return true;
  if (knights > 1) return false;
  const bitboard bishops = board.bishops() & board.color_to_board(c);
  return (bishops & LIGHT_SQUARES) == 0 || (bishops & DARK_SQUARES) == 0;
}

namespace {

// One population count per piece, inlined into the two functions below, each built once
// with the population-count instruction and once without (the loader picks the copy the
// processor can run): the choice is made in this file alone, so that callers elsewhere need
// not know it.
[[gnu::always_inline]] inline int mobility_of(const Board& board, Color c) {
  const bitboard own = board.color_to_board(c);
  const bitboard not_own = ~own;
  int total = 0;
  for (bitboard set = board.rooks() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += ROOK_MOBILITY * std::popcount(board.rook_attacks(s) & not_own);
  }
  for (bitboard set = board.knights() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += KNIGHT_MOBILITY * std::popcount(knight_attacks[s] & not_own);
  }
  for (bitboard set = board.bishops() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += BISHOP_MOBILITY * std::popcount(board.bishop_attacks(s) & not_own);
  }
  for (bitboard set = board.queens() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += QUEEN_MOBILITY * std::popcount(board.queen_attacks(s) & not_own);
  }
  return total;
}

// White's mobility less Black's: one call through the loader's choice for both colours.
KV_POPCOUNT_CLONES int mobility_difference(const Board& board) {
  return mobility_of(board, WHITE) - mobility_of(board, BLACK);
}

KV_POPCOUNT_CLONES int mobility_of_colour(const Board& board, Color c) {
  return mobility_of(board, c);
}

}  // namespace

int Eval::mobility(Color c) const { return mobility_of_colour(board, c); }

namespace {

// The shelter term as lookups: per colour and king square, the shift that brings the
// colour's second-rank pawns of the king's three shelter files to the low three bits (-1
// where the king has no shelter: off its home rank, or on the d or e file); per three-bit
// second-rank and third-rank patterns, their value (a file counts its second-rank pawn, or
// else its third-rank one).
struct Shelter_Tables {
  std::int8_t shift[2][64];
  std::int16_t value[64];
  constexpr Shelter_Tables() : shift{}, value{} {
    for (int c = WHITE; c <= BLACK; c++)
      for (int sq = 0; sq < 64; sq++) {
        const int file = sq % 8;
        const bool home = sq / 8 == (c == WHITE ? 0 : 7);
        shift[c][sq] = std::int8_t(
            !home || file == 3 || file == 4 ? -1 : (c == WHITE ? 1 : 6) * 8 + (file >= 5 ? 5 : 0));
      }
    for (int second = 0; second < 8; second++)
      for (int third = 0; third < 8; third++)
        value[second << 3 | third] =
            std::int16_t(SHELTER_SECOND_RANK * std::popcount(unsigned(second)) +
                         SHELTER_THIRD_RANK * std::popcount(unsigned(third & ~second)));
  }
};
constexpr Shelter_Tables SHELTER;

[[gnu::always_inline]] inline int shelter_of(const Board& board, Color c) {
  const int bonus = board.has_castled(c) ? CASTLED_BONUS : 0;
  const bitboard own = board.color_to_board(c);
  const bitboard king = board.kings() & own;
  if (!king) return bonus;  // no king: nothing to shelter
  const int shift = SHELTER.shift[c][std::countr_zero(king)];
  if (shift < 0) return bonus;
  const bitboard own_pawns = board.pawns() & own;
  const unsigned second = unsigned(own_pawns >> shift) & 7;
  const unsigned third = unsigned(own_pawns >> (c == WHITE ? shift + 8 : shift - 8)) & 7;
  return SHELTER.value[second << 3 | third] + bonus;
}

}  // namespace

int Eval::king_shelter(Color c) const { return shelter_of(board, c); }

int Eval::outposts(Color c) const {
  const bitboard outpost_squares = board.get_pawn_attacks(c) & ~board.get_pawn_attacks(invert(c));
  int total = 0;
  for (bitboard set = board.knights() & board.color_to_board(c) & outpost_squares; set;
       set &= set - 1)
    total += outpost_table[entry_of(c, std::countr_zero(set))];
  return total;
}

Score Eval::evaluate() {
  const bool white_cannot_mate = cannot_mate(WHITE);
  const bool black_cannot_mate = cannot_mate(BLACK);
  if (white_cannot_mate && black_cannot_mate) return 0;
  const int adjustment = white_cannot_mate   ? -CANNOT_MATE_PENALTY
                         : black_cannot_mate ? CANNOT_MATE_PENALTY
                                             : 0;

  // Phase blend: the opening sums weigh by the material on the board, the endgame sums by
  // what is missing from the initial material. Promotions can push the material past the
  // initial total and make the endgame weight negative; that is left as it is.
  const int32 total = int32(board.material[WHITE]) + board.material[BLACK];
  const Score opening = Score(board.psq_sums[WHITE][0] - board.psq_sums[BLACK][0]);
  const Score endgame = Score(board.psq_sums[WHITE][1] - board.psq_sums[BLACK][1]);
  const int32 blended =
      (int32(opening) * total + int32(endgame) * (TOTAL_MATERIAL - total)) / TOTAL_MATERIAL;

  int sum = board.material[WHITE] - board.material[BLACK];
  sum += blended;
  sum += adjustment;
  sum += mobility_difference(board);
  sum += shelter_of(board, WHITE) - shelter_of(board, BLACK);
  sum += OUTPOST_WEIGHT * (outposts(WHITE) - outposts(BLACK));
  sum += pawn_score();
  // Heaped-up material with the cannot-mate adjustment can pass the mate scores (and 16
  // bits); a static evaluation must never read as a mate.
  const Score clamped = Score(std::clamp(sum, -int(MAX_EVALUATION), int(MAX_EVALUATION)));
  return board.to_move == BLACK ? Score(-clamped) : clamped;
}
