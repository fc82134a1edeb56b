// The static evaluation: material, the phase blend of the piece-square sums the board keeps
// (or, in the tapered form, of the weights' own table), the cannot-mate rule, mobility,
// king shelter, knight outposts, and the pawn structure (eval/pawns.cpp). In the classic
// form everything the board keeps incrementally is read, never recounted.
#include "eval/eval.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "board/board.h"
#include "board/cpu_dispatch.h"
#include "eval/pawns.h"
#include "eval/trace.h"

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

// The squares the colour's pieces attack that hold no own piece, each piece's count added
// with its kind's weight, for the evaluation (Pair_Sum) and the tuner's trace alike.
// Inlined into the functions below, each built once with the population-count instruction
// and once without (the loader picks the copy the processor can run): the choice is made in
// this file alone, so that callers elsewhere need not know it.
template <class Sum>
[[gnu::always_inline]] inline void add_mobility(const Board& board, const Term_Weights& t, Color c,
                                                int sign, Sum& sum) {
  const bitboard own = board.color_to_board(c);
  const bitboard not_own = ~own;
  for (bitboard set = board.rooks() & own; set; set &= set - 1)
    sum.add(t.rook_mobility,
            sign * std::popcount(board.rook_attacks(Coord(std::countr_zero(set))) & not_own));
  for (bitboard set = board.knights() & own; set; set &= set - 1)
    sum.add(t.knight_mobility,
            sign * std::popcount(knight_attacks[std::countr_zero(set)] & not_own));
  for (bitboard set = board.bishops() & own; set; set &= set - 1)
    sum.add(t.bishop_mobility,
            sign * std::popcount(board.bishop_attacks(Coord(std::countr_zero(set))) & not_own));
  for (bitboard set = board.queens() & own; set; set &= set - 1)
    sum.add(t.queen_mobility,
            sign * std::popcount(board.queen_attacks(Coord(std::countr_zero(set))) & not_own));
}

// White's mobility less Black's, one call through the loader's choice for both colours: with
// the classic weights compiled in, or with the weights given.
KV_POPCOUNT_CLONES Pair classic_mobility_difference(const Board& board) {
  Pair_Sum sum;
  add_mobility(board, CLASSIC_EVAL_WEIGHTS.terms, WHITE, 1, sum);
  add_mobility(board, CLASSIC_EVAL_WEIGHTS.terms, BLACK, -1, sum);
  return sum.total;
}

KV_POPCOUNT_CLONES Pair mobility_difference(const Board& board, const Term_Weights& t) {
  Pair_Sum sum;
  add_mobility(board, t, WHITE, 1, sum);
  add_mobility(board, t, BLACK, -1, sum);
  return sum.total;
}

KV_POPCOUNT_CLONES Pair mobility_of_colour(const Board& board, const Term_Weights& t, Color c) {
  Pair_Sum sum;
  add_mobility(board, t, c, 1, sum);
  return sum.total;
}

// Both colours' mobility into the sum (the trace counts each piece's squares).
[[gnu::always_inline]] inline void add_mobility_difference(const Board& board,
                                                           const Term_Weights& t, Pair_Sum& sum) {
  sum.add(&t == &CLASSIC_EVAL_WEIGHTS.terms ? classic_mobility_difference(board)
                                            : mobility_difference(board, t),
          1);
}

inline void add_mobility_difference(const Board& board, const Term_Weights& t, Eval_Trace& trace) {
  add_mobility(board, t, WHITE, 1, trace);
  add_mobility(board, t, BLACK, -1, trace);
}

// Per colour and king square, the shift that brings the colour's second-rank pawns of the
// king's three shelter files to the low three bits; -1 where the king has no shelter (off
// its home rank, or on the d or e file).
struct Shelter_Shifts {
  std::int8_t shift[2][64];
  constexpr Shelter_Shifts() : shift{} {
    for (int c = WHITE; c <= BLACK; c++)
      for (int sq = 0; sq < 64; sq++) {
        const int file = sq % 8;
        const bool home = sq / 8 == (c == WHITE ? 0 : 7);
        shift[c][sq] = std::int8_t(
            !home || file == 3 || file == 4 ? -1 : (c == WHITE ? 1 : 6) * 8 + (file >= 5 ? 5 : 0));
      }
  }
};
constexpr Shelter_Shifts SHELTER;

template <class Sum>
[[gnu::always_inline]] inline void add_king_shelter(const Board& board, const Term_Weights& t,
                                                    Color c, int sign, Sum& sum) {
  if (board.has_castled(c)) sum.add(t.castled_bonus, sign);
  const bitboard own = board.color_to_board(c);
  const bitboard king = board.kings() & own;
  if (!king) return;  // no king: nothing to shelter
  const int shift = SHELTER.shift[c][std::countr_zero(king)];
  if (shift < 0) return;
  // The three files' pawns on each rank as three bits; a file counts its second-rank pawn,
  // or else its third-rank one.
  const bitboard own_pawns = board.pawns() & own;
  const unsigned second = unsigned(own_pawns >> shift) & 7;
  const unsigned third = unsigned(own_pawns >> (c == WHITE ? shift + 8 : shift - 8)) & 7 & ~second;
  static constexpr int BITS_SET[8] = {0, 1, 1, 2, 1, 2, 2, 3};
  sum.add(t.shelter_second_rank, sign * BITS_SET[second]);
  sum.add(t.shelter_third_rank, sign * BITS_SET[third]);
}

[[gnu::always_inline]] inline int outpost_sum(const Board& board, Color c) {
  const bitboard outpost_squares = board.get_pawn_attacks(c) & ~board.get_pawn_attacks(invert(c));
  int total = 0;
  for (bitboard set = board.knights() & board.color_to_board(c) & outpost_squares; set;
       set &= set - 1)
    total += outpost_table[entry_of(c, std::countr_zero(set))];
  return total;
}

inline void add_pawn_term(const Board& board, Pawn_Table& table, const Term_Weights& t,
                          Pair_Sum& sum) {
  sum.add(pawn_term(board, table, t), 1);
}

inline void add_pawn_term(const Board& board, Pawn_Table&, const Term_Weights& t,
                          Eval_Trace& trace) {
  trace_pawn_term(board, t, trace);
}

// The terms both forms have, beside material and the piece-square values: mobility, king
// shelter, outposts and the pawn structure, White's less Black's.
template <class Sum>
[[gnu::always_inline]] inline void add_terms(const Board& board, Pawn_Table& table,
                                             const Term_Weights& t, Sum& sum) {
  add_mobility_difference(board, t, sum);
  add_king_shelter(board, t, WHITE, 1, sum);
  add_king_shelter(board, t, BLACK, -1, sum);
  sum.add(t.outpost, outpost_sum(board, WHITE) - outpost_sum(board, BLACK));
  add_pawn_term(board, table, t, sum);
}

constexpr bitboard FILE_A = 0x0101010101010101ULL;

int distance(int a, int b) {
  return std::max(std::abs(file_of(Coord(a)) - file_of(Coord(b))),
                  std::abs(rank_of(Coord(a)) - rank_of(Coord(b))));
}

// The tapered form's terms of the colour's passed pawns beyond their rank: how far the
// kings are from the square in front of the pawn, and whether a piece stands on it.
template <class Sum>
void add_passed_pawn_terms(const Board& board, const Term_Weights& t, Color c, int sign, Sum& sum) {
  const bitboard own = board.color_to_board(c);
  const bitboard own_king = board.kings() & own;
  const bitboard enemy_king = board.kings() & ~own;
  if (!own_king || !enemy_king) return;
  const int own_square = std::countr_zero(own_king);
  const int enemy_square = std::countr_zero(enemy_king);
  const bitboard enemy_pawns = board.pawns() & ~own;
  for (bitboard set = board.pawns() & own; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    if (squares_ahead[c][s] & ((FILE_A << file_of(Coord(s))) | adjacent_files[s]) & enemy_pawns)
      continue;
    const int relative_rank = c == WHITE ? rank_of(Coord(s)) : 7 - rank_of(Coord(s));
    const int stop = c == WHITE ? s + 8 : s - 8;
    sum.add(t.passed_enemy_king[relative_rank], sign * distance(stop, enemy_square));
    sum.add(t.passed_own_king[relative_rank], sign * distance(stop, own_square));
    if (board.occupied & (bitboard(1) << stop)) sum.add(t.passed_blocked[relative_rank], sign);
  }
}

// The tapered form's material and piece-square values, and its terms of the pieces.
template <class Sum>
void add_tapered_terms(const Board& board, const Term_Weights& t, Sum& sum) {
  sum.add(t.tempo, board.to_move == WHITE ? 1 : -1);
  for (int c = WHITE; c <= BLACK; c++) {
    const int sign = c == WHITE ? 1 : -1;
    const bitboard own = board.color_to_board(Color(c));
    for (int k = PAWN; k <= KING; k++)
      for (bitboard set = board.by_kind[k] & own; set; set &= set - 1)
        sum.add(t.piece_square[k][entry_of(Color(c), std::countr_zero(set))], sign);
    if (board.piece_counts[c][BISHOP] >= 2) sum.add(t.bishop_pair, sign);
    const bitboard own_pawns = board.pawns() & own;
    int open = 0, half_open = 0;
    for (bitboard set = board.rooks() & own; set; set &= set - 1) {
      const bitboard file = FILE_A << (std::countr_zero(set) & 7);
      if (!(file & board.pawns()))
        ++open;
      else if (!(file & own_pawns))
        ++half_open;
    }
    sum.add(t.rook_open_file, sign * open);
    sum.add(t.rook_half_open_file, sign * half_open);
    add_passed_pawn_terms(board, t, Color(c), sign, sum);
  }
}

}  // namespace

int Eval::mobility(Color c) const { return value(mobility_of_colour(board, terms(), c)); }

int Eval::king_shelter(Color c) const {
  Pair_Sum sum;
  add_king_shelter(board, terms(), c, 1, sum);
  return value(sum.total);
}

int Eval::outposts(Color c) const { return outpost_sum(board, c); }

int Eval::blend(Pair p) const {
  const int32 total = int32(board.material[WHITE]) + board.material[BLACK];
  return (mg_of(p) * total + eg_of(p) * (TOTAL_MATERIAL - total)) / TOTAL_MATERIAL;
}

void Eval::trace(Eval_Trace& trace) const {
  add_terms(board, pawns, weights.terms, trace);
  add_tapered_terms(board, weights.terms, trace);
}

Score Eval::evaluate() {
  const bool white_cannot_mate = cannot_mate(WHITE);
  const bool black_cannot_mate = cannot_mate(BLACK);
  if (white_cannot_mate && black_cannot_mate) return 0;
  const int adjustment = white_cannot_mate   ? -weights.cannot_mate_penalty
                         : black_cannot_mate ? weights.cannot_mate_penalty
                                             : 0;

  Pair_Sum terms;
  int sum;
  if (weights.tapered) {
    add_terms(board, pawns, weights.terms, terms);
    add_tapered_terms(board, weights.terms, terms);
    sum = blend(terms.total) + adjustment;
  } else {
    add_terms(board, pawns, CLASSIC_EVAL_WEIGHTS.terms, terms);
    // Phase blend of the board's sums: the opening sums weigh by the material on the board,
    // the endgame sums by what is missing from the initial material. Promotions can push
    // the material past the initial total and make the endgame weight negative; that is
    // left as it is (in both forms).
    const int32 total = int32(board.material[WHITE]) + board.material[BLACK];
    const Score opening = Score(board.psq_sums[WHITE][0] - board.psq_sums[BLACK][0]);
    const Score endgame = Score(board.psq_sums[WHITE][1] - board.psq_sums[BLACK][1]);
    const int32 blended =
        (int32(opening) * total + int32(endgame) * (TOTAL_MATERIAL - total)) / TOTAL_MATERIAL;
    sum = board.material[WHITE] - board.material[BLACK] + blended + adjustment + eg_of(terms.total);
  }
  // Heaped-up material with the cannot-mate adjustment can pass the mate scores (and 16
  // bits); a static evaluation must never read as a mate.
  const Score clamped = Score(std::clamp(sum, -int(MAX_EVALUATION), int(MAX_EVALUATION)));
  return board.to_move == BLACK ? Score(-clamped) : clamped;
}
