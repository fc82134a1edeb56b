// Rule sets: the switches and parameters of the search (Search_Rules) and the evaluation's
// weights (Eval_Weights, eval/weights.h) that one search uses, chosen by name. "Classic" is
// the engine as it always played: its values are the records' default member values.
// "Tuned" starts from them and takes only changes that gained in games.
#pragma once

#include <string>
#include <vector>

#include "eval/weights.h"

struct Search_Rules {
  // Futility pruning of quiet moves at depth 1 and 2 and razoring at depth 3: the margins
  // over the material balance (with a capture's exchange gain) below which alpha prunes.
  int futility_margin = 300;
  int extended_futility_margin = 500;
  int razor_margin = 1075;

  // Static null move: at depth static_null_depth and less (0: never), outside the principal
  // variation and out of check, a static evaluation at least static_null_margin a ply above
  // beta is the node's score.
  int static_null_depth = 0;
  int static_null_margin = 100;

  // Razoring by quiescence: at depth qs_razor_depth and less (0: never), outside the
  // principal variation and out of check, with alpha far from the mate scores, a static
  // evaluation that falls short of alpha by more than qs_razor_margin a ply (static
  // evaluation + qs_razor_margin * depth < alpha) is checked by a quiescence search with the
  // window alpha, alpha + 1; a result at or below alpha is the node's score.
  int qs_razor_depth = 0;
  int qs_razor_margin = 250;

  // Internal iterative reduction: at depth iir_depth and more (0: never), a node whose
  // position has no move in the table is searched a ply shallower.
  int iir_depth = 0;

  // Late-move pruning: at depth late_move_pruning_depth and less (0: never), outside the
  // principal variation and out of check, a quiet move that gives no check is not searched
  // once more than late_move_pruning_base + depth * depth moves were.
  int late_move_pruning_depth = 0;
  int late_move_pruning_base = 3;

  // Late-move reductions: a late move (list index 4 on) at depth 3 and more that neither
  // evades nor gives check nor promotes to a queen is searched one ply shallower first. With
  // lmr_by_depth_and_move a quiet one is reduced by lmr_base/100 + ln(depth) * ln(index + 1)
  // / (lmr_divisor/100) plies, one less in the principal variation, for a killer and for a
  // move of good history, one more for a move that was never best.
  bool lmr_by_depth_and_move = false;
  int lmr_base = 75;
  int lmr_divisor = 225;

  // Time use under a clock: with flexible_time a search may run on to three times its
  // allocation (at most a quarter of the clock) to finish an iteration, and it begins a
  // new iteration only within the first part of the allocation: more of it when the best
  // move changed in the last iteration, less once it has stood for several.
  bool flexible_time = false;

  // Quiescence: a stand-pat score this far below alpha ends the node at once. With
  // qsearch_evasions a side in check does not stand pat but searches every evasion.
  int delta_margin = 975;
  bool qsearch_evasions = false;

  // History from every cut-off: with cutoff_history a quiet move that cuts off earns a bonus
  // growing with depth, and the quiet moves searched before it at the node a malus, in a
  // table by side and squares that saturates; its value orders the quiet moves (beside the
  // history of the best moves stored) and sets their late-move reduction in place of the
  // best moves' history.
  bool cutoff_history = false;

  // Continuation history: with continuation_history a quiet move that cuts off also earns
  // the cut-off history's bonus in a table by the move before it (its side, kind and square
  // reached) and the move's own kind and square reached, the quiet moves searched before it
  // a malus; its value orders the quiet moves beside the cut-off history.
  bool continuation_history = false;

  bool operator==(const Search_Rules&) const = default;
};

// A rule set: its name, as the Rules option shows it, and the records of both layers.
struct Rule_Set {
  const char* name;
  Search_Rules search;
  Eval_Weights eval;
};

enum Rule_Set_Id : int { RULES_CLASSIC = 0, RULES_TUNED = 1, RULE_SET_COUNT = 2 };

const Rule_Set& rule_set(Rule_Set_Id id);
// The names of the sets, in the order of their ids.
std::vector<std::string> rule_set_names();
// The set of a name, without regard to case; false when there is none.
bool find_rule_set(const std::string& name, Rule_Set_Id& id);
