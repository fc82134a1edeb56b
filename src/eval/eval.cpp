// The static evaluation: material, the phase blend of the piece-square sums the board keeps
// (or, in the tapered form, of the weights' own table), the cannot-mate rule, mobility,
// king shelter, knight outposts, the pawn structure (eval/pawns.cpp), and the tapered form's
// own terms of the pieces and their attacks. In the classic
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
// with its kind's weight: the classic form's mobility (the tapered form counts the same
// squares in add_piece_terms). Inlined into the functions below, each built once with the
// population-count instruction and once without (the loader picks the copy the processor
// can run): the choice is made in this file alone, so that callers elsewhere need not know it.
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

// White's mobility less Black's with the classic weights compiled in, one call through the
// loader's choice for both colours.
KV_POPCOUNT_CLONES Pair classic_mobility_difference(const Board& board) {
  Pair_Sum sum;
  add_mobility(board, CLASSIC_EVAL_WEIGHTS.terms, WHITE, 1, sum);
  add_mobility(board, CLASSIC_EVAL_WEIGHTS.terms, BLACK, -1, sum);
  return sum.total;
}

KV_POPCOUNT_CLONES Pair mobility_of_colour(const Board& board, const Term_Weights& t, Color c) {
  Pair_Sum sum;
  add_mobility(board, t, c, 1, sum);
  return sum.total;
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

// The classic form's terms beside material, the piece-square values and mobility: king
// shelter, outposts and the pawn structure, White's less Black's. The tapered form has them
// too, its outposts counted in its pass over the pieces (add_piece_terms).
template <class Sum>
[[gnu::always_inline]] inline void add_structure_terms(const Board& board, Pawn_Table& table,
                                                       const Term_Weights& t, Sum& sum) {
  add_king_shelter(board, t, WHITE, 1, sum);
  add_king_shelter(board, t, BLACK, -1, sum);
  sum.add(t.outpost, outpost_sum(board, WHITE) - outpost_sum(board, BLACK));
  add_pawn_term(board, table, t, sum);
}

// The classic form's terms beside material and the piece-square values, its weights compiled
// in. The tapered form counts mobility with the pieces' attacks instead (add_piece_terms).
[[gnu::always_inline]] inline void add_classic_terms(const Board& board, Pawn_Table& table,
                                                     Pair_Sum& sum) {
  sum.add(classic_mobility_difference(board), 1);
  add_structure_terms(board, table, CLASSIC_EVAL_WEIGHTS.terms, sum);
}

constexpr bitboard FILE_A = 0x0101010101010101ULL;

int distance(int a, int b) {
  return std::max(std::abs(file_of(Coord(a)) - file_of(Coord(b))),
                  std::abs(rank_of(Coord(a)) - rank_of(Coord(b))));
}

// The files holding a square of b, file a in bit 0.
inline unsigned files_of(bitboard b) {
  b |= b >> 32;
  b |= b >> 16;
  b |= b >> 8;
  return unsigned(b) & 0xff;
}

// The tapered form's terms of the colour's passed pawns beyond their rank: how far the
// kings are from the square in front of the pawn, and whether a piece stands on it. A pawn
// is passed when no enemy pawn stands ahead of it on its own file or a neighbouring one.
template <Color C, class Sum>
[[gnu::always_inline]] inline void add_passed_pawn_terms(const Board& board, const Term_Weights& t,
                                                         Sum& sum) {
  constexpr int sign = C == WHITE ? 1 : -1;
  const bitboard own = board.color_to_board(C);
  const bitboard own_king = board.kings() & own;
  const bitboard enemy_king = board.kings() & ~own;
  if (!own_king || !enemy_king) return;
  const bitboard enemy_pawns = board.pawns() & ~own;
  const bitboard enemy_files = enemy_pawns | beside(enemy_pawns);
  const bitboard not_passed = C == WHITE ? fill_down(enemy_files >> 8) : fill_up(enemy_files << 8);
  const bitboard passed = board.pawns() & own & ~not_passed;
  if (!passed) return;
  const int own_square = std::countr_zero(own_king);
  const int enemy_square = std::countr_zero(enemy_king);
  for (bitboard set = passed; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    const int relative_rank = C == WHITE ? rank_of(Coord(s)) : 7 - rank_of(Coord(s));
    const int stop = C == WHITE ? s + 8 : s - 8;
    sum.add(t.passed_enemy_king[relative_rank], sign * distance(stop, enemy_square));
    sum.add(t.passed_own_king[relative_rank], sign * distance(stop, own_square));
    if (board.occupied & (bitboard(1) << stop)) sum.add(t.passed_blocked[relative_rank], sign);
  }
}

// What the colour's pass over its pieces leaves for the threats and safe checks: every
// square it attacks (its king and pawns too), and those its knights, bishops, rooks and
// queens attack, by kind in that order.
struct Side_Attacks {
  bitboard attacked, by_kind[4];
};

// The tapered form's terms of the colour's own pieces, in one pass over them: their
// piece-square values, the bishop pair, rooks on open and half-open files, knight outposts,
// own pawns on each bishop's square colour, the open files at the king, and of each piece's
// attacks: its mobility, the part of it onto squares enemy pawns attack, and the attacks on
// the enemy king's zone (its square and the squares next to it), per zone square and by how
// many pieces attack the zone at all. pawn_attacks: the squares each colour's pawns attack.
template <Color C, class Sum>
[[gnu::always_inline]] inline void add_piece_terms(const Board& board, const Term_Weights& t,
                                                   const bitboard (&pawn_attacks)[2],
                                                   Side_Attacks& out, Sum& sum) {
  constexpr int sign = C == WHITE ? 1 : -1;
  const bitboard own = board.color_to_board(C);
  const bitboard not_own = ~own;
  const bitboard own_pawns = board.pawns() & own;
  const bitboard enemy_king = board.kings() & not_own;
  const bitboard zone = enemy_king ? king_attacks[std::countr_zero(enemy_king)] | enemy_king : 0;
  const bitboard enemy_pawn_attacks = pawn_attacks[invert(C)];
  int zone_attackers = 0;
  bitboard attacked = pawn_attacks[C];
  const auto piece_square = [&](Kind kind, int s) {
    sum.add(t.piece_square[kind][entry_of(C, s)], sign);
  };
  const auto count = [&](int kind, const Pair& mobility, bitboard attacks) {
    attacked |= attacks;
    out.by_kind[kind] |= attacks;
    const bitboard reached = attacks & not_own;
    sum.add(mobility, sign * std::popcount(reached));
    sum.add(t.unsafe_mobility[kind], sign * std::popcount(reached & enemy_pawn_attacks));
    if (const bitboard on_zone = attacks & zone) {
      sum.add(t.king_zone_attacks[kind], sign * std::popcount(on_zone));
      ++zone_attackers;
    }
  };

  out.by_kind[0] = out.by_kind[1] = out.by_kind[2] = out.by_kind[3] = 0;
  for (bitboard set = own_pawns; set; set &= set - 1) piece_square(PAWN, std::countr_zero(set));

  const bitboard outpost_squares = pawn_attacks[C] & ~enemy_pawn_attacks;
  for (bitboard set = board.knights() & own; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    piece_square(KNIGHT, s);
    count(0, t.knight_mobility, knight_attacks[s]);
    if (outpost_squares >> s & 1) sum.add(t.outpost, sign * outpost_table[entry_of(C, s)]);
  }

  if (const bitboard bishops = board.bishops() & own) {
    const int on_light = std::popcount(own_pawns & LIGHT_SQUARES);
    const int on_dark = std::popcount(own_pawns & DARK_SQUARES);
    for (bitboard set = bishops; set; set &= set - 1) {
      const int s = std::countr_zero(set);
      piece_square(BISHOP, s);
      count(1, t.bishop_mobility, board.bishop_attacks(Coord(s)));
      sum.add(t.bishop_own_pawns, sign * (LIGHT_SQUARES >> s & 1 ? on_light : on_dark));
    }
    if (board.piece_counts[C][BISHOP] >= 2) sum.add(t.bishop_pair, sign);
  }

  for (bitboard set = board.rooks() & own; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    piece_square(ROOK, s);
    count(2, t.rook_mobility, board.rook_attacks(Coord(s)));
    const bitboard file = FILE_A << (s & 7);
    if (!(file & board.pawns()))
      sum.add(t.rook_open_file, sign);
    else if (!(file & own_pawns))
      sum.add(t.rook_half_open_file, sign);
  }

  for (bitboard set = board.queens() & own; set; set &= set - 1) {
    const int s = std::countr_zero(set);
    piece_square(QUEEN, s);
    count(3, t.queen_mobility, board.queen_attacks(Coord(s)));
  }
  sum.add(t.king_attackers[std::min(zone_attackers, 7)], sign);

  for (bitboard set = board.kings() & own; set; set &= set - 1)
    piece_square(KING, std::countr_zero(set));
  if (const bitboard king = board.kings() & own) {
    const int square = std::countr_zero(king);
    attacked |= king_attacks[square];
    // The king's file and those next to it, without own pawns.
    const unsigned near = (7u << (square & 7) >> 1) & 0xff;
    sum.add(t.king_open_files, sign * std::popcount(near & ~files_of(own_pawns)));
  }
  out.attacked = attacked;
}

// The colour's threats on the enemy's pieces by the attacked piece's kind (pawn, knight,
// bishop, rook, queen): attacked by an own pawn, by an own knight or bishop, and attacked
// while undefended; and the safe checks it could give, by the checking piece's kind.
template <Color C, class Sum>
[[gnu::always_inline]] inline void add_threat_terms(const Board& board, const Term_Weights& t,
                                                    bitboard own_pawn_attacks,
                                                    const Side_Attacks& own,
                                                    const Side_Attacks& enemy, Sum& sum) {
  constexpr int sign = C == WHITE ? 1 : -1;
  const bitboard theirs = board.color_to_board(invert(C));
  static constexpr Kind KINDS[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  const auto add_threats = [&](const Pair(&weights)[5], bitboard targets) {
    if (!targets) return;
    for (int k = 0; k < 5; k++)
      sum.add(weights[k], sign * std::popcount(board.by_kind[KINDS[k]] & targets));
  };
  add_threats(t.pawn_threat, theirs & own_pawn_attacks);
  add_threats(t.minor_threat, theirs & (own.by_kind[0] | own.by_kind[1]));
  add_threats(t.hanging, theirs & own.attacked & ~enemy.attacked);

  const bitboard king = board.kings() & theirs;
  if (!king) return;
  const Coord k = Coord(std::countr_zero(king));
  // A check is safe on a square the enemy does not attack and no own piece holds. The
  // king's diagonal or straight lines are looked up only when a safe square of a piece that
  // moves along them lies on them on the empty board.
  const bitboard safe = ~enemy.attacked & ~board.color_to_board(C);
  const bitboard bishop_squares = own.by_kind[1] & safe, rook_squares = own.by_kind[2] & safe;
  const bitboard queen_squares = own.by_kind[3] & safe;
  bitboard queen_checks = 0;
  sum.add(t.safe_checks[0], sign * std::popcount(knight_attacks[k] & own.by_kind[0] & safe));
  if ((bishop_squares | queen_squares) & bishop_rays[k]) {
    const bitboard diagonal = board.bishop_attacks(k);
    sum.add(t.safe_checks[1], sign * std::popcount(diagonal & bishop_squares));
    queen_checks = diagonal & queen_squares;
  }
  if ((rook_squares | queen_squares) & rook_rays[k]) {
    const bitboard straight = board.rook_attacks(k);
    sum.add(t.safe_checks[2], sign * std::popcount(straight & rook_squares));
    queen_checks |= straight & queen_squares;
  }
  sum.add(t.safe_checks[3], sign * std::popcount(queen_checks));
}

// The tapered form's terms: material and piece-square values, king shelter, the pawn
// structure, the side to move, and the terms of the pieces and their attacks.
template <class Sum>
[[gnu::always_inline]] inline void add_tapered_terms(const Board& board, Pawn_Table& table,
                                                     const Term_Weights& t, Sum& sum) {
  const bitboard pawn_attacks[2] = {board.get_pawn_attacks(WHITE), board.get_pawn_attacks(BLACK)};
  Side_Attacks attacks[2];
  add_piece_terms<WHITE>(board, t, pawn_attacks, attacks[WHITE], sum);
  add_piece_terms<BLACK>(board, t, pawn_attacks, attacks[BLACK], sum);
  add_threat_terms<WHITE>(board, t, pawn_attacks[WHITE], attacks[WHITE], attacks[BLACK], sum);
  add_threat_terms<BLACK>(board, t, pawn_attacks[BLACK], attacks[BLACK], attacks[WHITE], sum);
  add_passed_pawn_terms<WHITE>(board, t, sum);
  add_passed_pawn_terms<BLACK>(board, t, sum);
  add_king_shelter(board, t, WHITE, 1, sum);
  add_king_shelter(board, t, BLACK, -1, sum);
  add_pawn_term(board, table, t, sum);
  sum.add(t.tempo, board.to_move == WHITE ? 1 : -1);
}

// The tapered form's sum, built with the population-count instruction where the processor
// has it; the sum is a local of this one function, so that it stays in a register.
KV_POPCOUNT_CLONES Pair tapered_sum(const Board& board, Pawn_Table& table, const Term_Weights& t) {
  Pair_Sum sum;
  add_tapered_terms(board, table, t, sum);
  return sum.total;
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

void Eval::trace(Eval_Trace& trace) const { add_tapered_terms(board, pawns, weights.terms, trace); }

Score Eval::evaluate() {
  const bool white_cannot_mate = cannot_mate(WHITE);
  const bool black_cannot_mate = cannot_mate(BLACK);
  if (white_cannot_mate && black_cannot_mate) return 0;
  const int adjustment = white_cannot_mate   ? -weights.cannot_mate_penalty
                         : black_cannot_mate ? weights.cannot_mate_penalty
                                             : 0;

  int sum;
  if (weights.tapered) {
    sum = blend(tapered_sum(board, pawns, weights.terms)) + adjustment;
  } else {
    Pair_Sum terms;
    add_classic_terms(board, pawns, terms);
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
