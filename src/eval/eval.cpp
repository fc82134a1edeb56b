// The static evaluation: material, the phase blend of the piece-square sums the board keeps,
// the cannot-mate rule, mobility, king shelter, knight outposts, and the pawn structure
// (eval/pawns.cpp). Everything the board keeps incrementally is read, never recounted.
#include "eval/eval.h"

#include <algorithm>
#include <bit>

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

Eval::Eval(const Board& b, Pawn_Table& table, const Eval_Weights& w)
    : board(b), pawns(table), weights(w) {
  for (int c = WHITE; c <= BLACK; c++) {
    const uint8* n = b.piece_counts[c];
    pawn_counts[c] = n[PAWN];
    major_counts[c] = n[ROOK] + n[QUEEN];
  }
}

bool Eval::cannot_mate(Color c) const {
  if (pawn_counts[c] != 0 || major_counts[c] != 0) return false;
  const int knights = board.piece_counts[c][KNIGHT];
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
[[gnu::always_inline]] inline int mobility_of(const Board& board, Color c,
                                              const Eval_Weights& w) {
  const bitboard own = board.color_to_board(c);
  const bitboard not_own = ~own;
  int total = 0;
  for (bitboard set = board.rooks() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += w.rook_mobility * std::popcount(board.rook_attacks(s) & not_own);
  }
  for (bitboard set = board.knights() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += w.knight_mobility * std::popcount(knight_attacks[s] & not_own);
  }
  for (bitboard set = board.bishops() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += w.bishop_mobility * std::popcount(board.bishop_attacks(s) & not_own);
  }
  for (bitboard set = board.queens() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    total += w.queen_mobility * std::popcount(board.queen_attacks(s) & not_own);
  }
  return total;
}

// White's mobility less Black's: one call through the loader's choice for both colours.
KV_POPCOUNT_CLONES int mobility_difference(const Board& board, const Eval_Weights& w) {
  return mobility_of(board, WHITE, w) - mobility_of(board, BLACK, w);
}

KV_POPCOUNT_CLONES int mobility_of_colour(const Board& board, Color c, const Eval_Weights& w) {
  return mobility_of(board, c, w);
}

}  // namespace

int Eval::mobility(Color c) const { return mobility_of_colour(board, c, weights); }

int Eval::king_shelter(Color c) const {
  const bool castled = board.has_castled(c);
  const int bonus = castled ? weights.castled_bonus : 0;
  const bitboard king = board.kings() & board.color_to_board(c);
  if (!king) return bonus;  // no king: nothing to shelter
  const int square = std::countr_zero(king);
  const int home_rank = c == WHITE ? 0 : 7;
  const int file = file_of(Coord(square));
  if (rank_of(Coord(square)) != home_rank || file == 3 || file == 4) return bonus;

  const bitboard own_pawns = board.pawns() & board.color_to_board(c);
  const int second_rank = c == WHITE ? 1 : 6;
  const int third_rank = c == WHITE ? 2 : 5;
  const int first_file = file >= 5 ? 5 : 0;
  // The three files' pawns on each rank as three bits; a file counts its second-rank pawn,
  // or else its third-rank one.
  static constexpr int BITS_SET[8] = {0, 1, 1, 2, 1, 2, 2, 3};
  const unsigned second = unsigned(own_pawns >> make_coord(second_rank, first_file)) & 7;
  const unsigned third = unsigned(own_pawns >> make_coord(third_rank, first_file)) & 7 & ~second;
  return weights.shelter_second_rank * BITS_SET[second] +
         weights.shelter_third_rank * BITS_SET[third] + bonus;
}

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
  const int adjustment = white_cannot_mate   ? -weights.cannot_mate_penalty
                         : black_cannot_mate ? weights.cannot_mate_penalty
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
  sum += mobility_difference(board, weights);
  sum += king_shelter(WHITE) - king_shelter(BLACK);
  sum += weights.outpost_weight * (outposts(WHITE) - outposts(BLACK));
  sum += pawn_score();
  // Heaped-up material with the cannot-mate adjustment can pass the mate scores (and 16
  // bits); a static evaluation must never read as a mate.
  const Score clamped = Score(std::clamp(sum, -int(MAX_EVALUATION), int(MAX_EVALUATION)));
  return board.to_move == BLACK ? Score(-clamped) : clamped;
}
