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
// squares in attack_counts). Inlined into the functions below, each built once with the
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

// The terms both forms have, beside material, the piece-square values and mobility: king
// shelter, outposts and the pawn structure, White's less Black's.
template <class Sum>
[[gnu::always_inline]] inline void add_structure_terms(const Board& board, Pawn_Table& table,
                                                       const Term_Weights& t, Sum& sum) {
  add_king_shelter(board, t, WHITE, 1, sum);
  add_king_shelter(board, t, BLACK, -1, sum);
  sum.add(t.outpost, outpost_sum(board, WHITE) - outpost_sum(board, BLACK));
  add_pawn_term(board, table, t, sum);
}

// The classic form's terms beside material and the piece-square values, its weights compiled
// in. The tapered form counts mobility with the pieces' attacks instead (attack_counts).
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

// The tapered form's counts of the colour's attacks, in one pass over its pieces (knights,
// bishops, rooks and queens, by kind in that order): the mobility, the part of it onto
// squares enemy pawns attack, and the attacks on the enemy king's zone (its square and the
// squares next to it), per zone square and by how many pieces attack the zone at all.
struct Attack_Counts {
  int mobility[4];
  int unsafe[4];
  int zone_squares[4];
  int zone_attackers;
  int bishop_own_pawns;  // own pawns on the square colour of each own bishop
  // Every square the colour attacks (its king and pawns too), those each kind attacks, and
  // those its pawns attack.
  bitboard attacked, by_kind[4], pawn_attacks;
};

// pawn_attacks: the squares each colour's pawns attack, worked out once for both colours.
KV_POPCOUNT_CLONES Attack_Counts attack_counts(const Board& board, Color c,
                                               const bitboard (&pawn_attacks)[2]) {
  Attack_Counts n{};
  n.pawn_attacks = pawn_attacks[c];
  const bitboard own = board.color_to_board(c);
  const bitboard not_own = ~own;
  const bitboard enemy_king = board.kings() & not_own;
  const bitboard zone = enemy_king ? king_attacks[std::countr_zero(enemy_king)] | enemy_king : 0;
  const bitboard enemy_pawn_attacks = pawn_attacks[invert(c)];
  const auto count = [&](int kind, bitboard attacks) {
    n.attacked |= attacks;
    n.by_kind[kind] |= attacks;
    n.mobility[kind] += std::popcount(attacks & not_own);
    n.unsafe[kind] += std::popcount(attacks & not_own & enemy_pawn_attacks);
    if (const bitboard attacked = attacks & zone) {
      n.zone_squares[kind] += std::popcount(attacked);
      ++n.zone_attackers;
    }
  };
  for (bitboard set = board.knights() & own; set; set &= set - 1)
    count(0, knight_attacks[std::countr_zero(set)]);
  const bitboard own_pawns = board.pawns() & own;
  for (bitboard set = board.bishops() & own; set; set &= set - 1) {
    const Coord s = Coord(std::countr_zero(set));
    count(1, board.bishop_attacks(s));
    n.bishop_own_pawns +=
        std::popcount(own_pawns & (LIGHT_SQUARES >> s & 1 ? LIGHT_SQUARES : DARK_SQUARES));
  }
  for (bitboard set = board.rooks() & own; set; set &= set - 1)
    count(2, board.rook_attacks(Coord(std::countr_zero(set))));
  for (bitboard set = board.queens() & own; set; set &= set - 1)
    count(3, board.queen_attacks(Coord(std::countr_zero(set))));
  n.attacked |= n.pawn_attacks;
  if (const bitboard king = board.kings() & own) n.attacked |= king_attacks[std::countr_zero(king)];
  return n;
}

// The colour's threats on the enemy's pieces by the attacked piece's kind (pawn, knight,
// bishop, rook, queen): attacked by an own pawn, by an own knight or bishop, and attacked
// while undefended; and the safe checks it could give, by the checking piece's kind.
struct Threat_Counts {
  int by_pawn[5], by_minor[5], hanging[5];
  int safe_checks[4];
};

KV_POPCOUNT_CLONES Threat_Counts threat_counts(const Board& board, Color c,
                                               const Attack_Counts& own,
                                               const Attack_Counts& enemy) {
  Threat_Counts n{};
  const bitboard theirs = board.color_to_board(invert(c));
  const bitboard pawn_attacks = own.pawn_attacks;
  const bitboard minor_attacks = own.by_kind[0] | own.by_kind[1];
  const bitboard hanging = own.attacked & ~enemy.attacked;
  static constexpr Kind KINDS[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  for (int k = 0; k < 5; k++) {
    const bitboard pieces = board.by_kind[KINDS[k]] & theirs;
    n.by_pawn[k] = std::popcount(pieces & pawn_attacks);
    n.by_minor[k] = std::popcount(pieces & minor_attacks);
    n.hanging[k] = std::popcount(pieces & hanging);
  }
  const bitboard king = board.kings() & theirs;
  if (!king) return n;
  const Coord k = Coord(std::countr_zero(king));
  // A check is safe on a square the enemy does not attack and no own piece holds.
  const bitboard safe = ~enemy.attacked & ~board.color_to_board(c);
  const bitboard diagonal = board.bishop_attacks(k), straight = board.rook_attacks(k);
  const bitboard checks[4] = {knight_attacks[k], diagonal, straight, diagonal | straight};
  for (int kind = 0; kind < 4; kind++)
    n.safe_checks[kind] = std::popcount(checks[kind] & own.by_kind[kind] & safe);
  return n;
}

// The colour's terms of its pieces' attacks: mobility, the attacks on the enemy king's zone,
// mobility onto squares enemy pawns attack, own pawns on its bishops' colour, the threats
// and the safe checks.
template <class Sum>
void add_attack_terms(const Board& board, const Term_Weights& t, Color c,
                      const Attack_Counts (&attacks)[2], int sign, Sum& sum) {
  const Attack_Counts& n = attacks[c];
  const Pair* const mobility[4] = {&t.knight_mobility, &t.bishop_mobility, &t.rook_mobility,
                                   &t.queen_mobility};
  for (int k = 0; k < 4; k++) {
    sum.add(*mobility[k], sign * n.mobility[k]);
    sum.add(t.unsafe_mobility[k], sign * n.unsafe[k]);
    sum.add(t.king_zone_attacks[k], sign * n.zone_squares[k]);
  }
  sum.add(t.king_attackers[std::min(n.zone_attackers, 7)], sign);
  sum.add(t.bishop_own_pawns, sign * n.bishop_own_pawns);
  const Threat_Counts threats = threat_counts(board, c, n, attacks[c ^ 1]);
  for (int k = 0; k < 5; k++) {
    sum.add(t.pawn_threat[k], sign * threats.by_pawn[k]);
    sum.add(t.minor_threat[k], sign * threats.by_minor[k]);
    sum.add(t.hanging[k], sign * threats.hanging[k]);
  }
  for (int k = 0; k < 4; k++) sum.add(t.safe_checks[k], sign * threats.safe_checks[k]);
}

// The tapered form's terms: material and piece-square values, the structure terms both forms
// have, and its terms of the pieces and their attacks.
template <class Sum>
void add_tapered_terms(const Board& board, Pawn_Table& table, const Term_Weights& t, Sum& sum) {
  const bitboard pawn_attacks[2] = {board.get_pawn_attacks(WHITE), board.get_pawn_attacks(BLACK)};
  const Attack_Counts attacks[2] = {attack_counts(board, WHITE, pawn_attacks),
                                    attack_counts(board, BLACK, pawn_attacks)};
  add_structure_terms(board, table, t, sum);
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
    if (const bitboard king = board.kings() & own) {
      const int file = std::countr_zero(king) & 7;
      int open_files = 0;
      for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); f++)
        if (!(own_pawns & (FILE_A << f))) ++open_files;
      sum.add(t.king_open_files, sign * open_files);
    }
    add_passed_pawn_terms(board, t, Color(c), sign, sum);
    add_attack_terms(board, t, Color(c), attacks, sign, sum);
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

void Eval::trace(Eval_Trace& trace) const { add_tapered_terms(board, pawns, weights.terms, trace); }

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
    add_tapered_terms(board, pawns, weights.terms, terms);
    sum = blend(terms.total) + adjustment;
  } else {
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
