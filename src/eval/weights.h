// Eval_Weights: the evaluation's weights that a rule set may change. The default member
// values are the classic evaluation's; the tuned set's weights start from them.
#pragma once

#include "board/common.h"

struct Eval_Weights {
  // Added against the side that cannot mate when only one side cannot.
  int cannot_mate_penalty = 10000;

  // Mobility per attacked square not holding an own piece.
  int rook_mobility = 5;
  int knight_mobility = 6;
  int bishop_mobility = 8;
  int queen_mobility = 4;

  // King shelter: an own pawn in front of the king on its second or third rank, and the
  // bonus of a king that has castled.
  int shelter_second_rank = 10;
  int shelter_third_rank = 5;
  int castled_bonus = 35;

  // The factor of the knight outpost sum.
  int outpost_weight = 3;

  bool operator==(const Eval_Weights&) const = default;
};

// The classic evaluation's weights.
inline constexpr Eval_Weights CLASSIC_EVAL_WEIGHTS{};

// The tuned set's weights (eval/weights.cpp).
const Eval_Weights& tuned_eval_weights();
