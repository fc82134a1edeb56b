// The classic weights in the tapered form, and the tuned rule set's evaluation weights: the
// classic ones, with each change made on purpose listed here.
#include "eval/weights.h"

#include "eval/psq.h"

Eval_Weights classic_weights_tapered() {
  Eval_Weights w;
  w.tapered = true;
  for (int k = PAWN; k <= KING; k++)
    for (int e = 0; e < 64; e++)
      w.terms.piece_square[k][e] =
          S(value(Kind(k)) + opening_table[k][e], value(Kind(k)) + endgame_table[k][e]);
  return w;
}

const Eval_Weights& tuned_eval_weights() {
  static const Eval_Weights weights = [] {
    Eval_Weights w;
    // 1. The cannot-mate adjustment as a small bonus (+44 +- 30 Elo, 368 games): 10000
    // makes the engine steer into endings it scores near a hundred pawns up.
    w.cannot_mate_penalty = 50;
    return w;
  }();
  return weights;
}
