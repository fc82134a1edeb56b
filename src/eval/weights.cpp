// The tuned rule set's evaluation weights: the classic ones, with each change made on
// purpose listed here.
#include "eval/weights.h"

const Eval_Weights& tuned_eval_weights() {
  static const Eval_Weights weights = [] {
    Eval_Weights w;
    return w;
  }();
  return weights;
}
