// Eval_Weights: the evaluation's weights that a rule set may change, and the form of the
// evaluation they are read in. The default member values are the classic evaluation's; the
// tuned set's weights (eval/weights.cpp) start from them.
#pragma once

#include <cstdint>

#include "board/common.h"

// A middle-game and an endgame value in one int, mg * 65536 + eg: sums, differences and
// products by an int act on both halves at once while each half stays within 16 bits.
using Pair = int32;
constexpr Pair S(int mg, int eg) { return Pair(std::uint32_t(mg) * 65536u + std::uint32_t(eg)); }
constexpr int eg_of(Pair p) { return std::int16_t(std::uint16_t(std::uint32_t(p))); }
constexpr int mg_of(Pair p) {
  return std::int16_t(std::uint16_t((std::uint32_t(p) - std::uint32_t(eg_of(p))) >> 16));
}

// The weights of the terms, every member a Pair or an array of Pairs, so that the record
// also reads as one array of them (the tuner's parameters, eval/trace.h).
struct Term_Weights {
  // Material and piece-square values by Kind and entry (White square s ^ 56, Black square
  // s: row 0 is the owner's far rank), the piece's value included: the tapered form's own
  // table. The classic form reads the board's sums of eval/psq.h instead.
  Pair piece_square[6][64] = {};

  // Mobility per attacked square not holding an own piece.
  Pair rook_mobility = S(5, 5);
  Pair knight_mobility = S(6, 6);
  Pair bishop_mobility = S(8, 8);
  Pair queen_mobility = S(4, 4);

  // King shelter: an own pawn in front of the king on its second or third rank, and the
  // bonus of a king that has castled.
  Pair shelter_second_rank = S(10, 10);
  Pair shelter_third_rank = S(5, 5);
  Pair castled_bonus = S(35, 35);

  // The factor of the knight outpost sum.
  Pair outpost = S(3, 3);

  // Pawns by relative rank (rank index for White, 7 minus it for Black): passed and
  // connected, passed, connected; and what a pawn that is backward, isolated or doubled
  // gets once, however many hold.
  Pair passed_connected[8] = {S(0, 0),     S(10, 10),   S(30, 30),   S(60, 60),
                              S(100, 100), S(150, 150), S(250, 250), S(0, 0)};
  Pair passed[8] = {S(0, 0),   S(10, 10),   S(20, 20),   S(50, 50),
                    S(75, 75), S(125, 125), S(150, 150), S(0, 0)};
  Pair connected[8] = {S(0, 0),   S(0, 0),   S(10, 10),   S(20, 20),
                       S(35, 35), S(50, 50), S(100, 100), S(0, 0)};
  Pair pawn_weakness = S(-20, -20);

  // The terms of the tapered form alone (the classic evaluation has none of them). The
  // pieces: the side to move, two bishops or more, a rook on a file without pawns or on one
  // without own pawns.
  Pair tempo = 0;
  Pair bishop_pair = 0;
  Pair rook_open_file = 0;
  Pair rook_half_open_file = 0;
  // Passed pawns by relative rank: per square of the distance from the square in front of
  // the pawn to the enemy king and to the own king, and when a piece stands on that square.
  Pair passed_enemy_king[8] = {};
  Pair passed_own_king[8] = {};
  Pair passed_blocked[8] = {};
  // Attacks on the enemy king's zone (its square and the squares next to it): per zone
  // square each knight, bishop, rook or queen attacks, by kind; and by how many of those
  // pieces attack the zone at all (seven or more counting as seven).
  Pair king_zone_attacks[4] = {};
  Pair king_attackers[8] = {};
  // Threats on enemy pieces, by the attacked piece's kind (pawn, knight, bishop, rook,
  // queen): attacked by an own pawn, attacked by an own knight or bishop, and attacked by
  // any own piece while no enemy piece defends it.
  Pair pawn_threat[5] = {};
  Pair minor_threat[5] = {};
  Pair hanging[5] = {};
  // Checks the colour's knights, bishops, rooks and queens could give on squares the enemy
  // does not attack (by kind).
  Pair safe_checks[4] = {};
  // Mobility onto squares an enemy pawn attacks, per square, by kind (knight, bishop, rook,
  // queen); per own pawn on the square colour of each own bishop; per file at or next to the
  // king's without own pawns.
  Pair unsafe_mobility[4] = {};
  Pair bishop_own_pawns = 0;
  Pair king_open_files = 0;

  bool operator==(const Term_Weights&) const = default;
};

struct Eval_Weights {
  // Added against the side that cannot mate when only one side cannot.
  int cannot_mate_penalty = 10000;

  // The form the terms are read in. Classic (false): the classic evaluation, whatever terms
  // holds (its weights are compiled in; only the cannot-mate adjustment above follows the
  // record): material and the piece-square values are the board's incremental sums, the
  // latter blended by the phase; the other terms count whole (their pairs have equal
  // halves, of which the endgame half is read). Tapered (true): every term is a pair of
  // terms blended by the phase, the material and piece-square values coming from
  // terms.piece_square.
  bool tapered = false;

  Term_Weights terms;

  bool operator==(const Eval_Weights&) const = default;
};

// The classic evaluation's weights.
inline constexpr Eval_Weights CLASSIC_EVAL_WEIGHTS{};

// The classic weights in the tapered form: the piece-square table holds the piece values
// plus the classic opening and endgame tables, so that the evaluation differs from the
// classic one only by the rounding of the phase blend. The tuner starts from it.
Eval_Weights classic_weights_tapered();

// The tuned set's weights (eval/weights.cpp).
const Eval_Weights& tuned_eval_weights();
