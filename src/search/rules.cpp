// The rule sets: the classic one, and the tuned one with the search changes that gained in
// games, each against the tuned set before it (doc/experiments.md keeps the measurements).
#include "search/rules.h"

#include "notation/util.h"

namespace {

Search_Rules tuned_search_rules() {
  Search_Rules r;
  // 1. Quiescence: a side in check searches every evasion instead of standing pat (+26 +- 21
  // Elo, 800 games against the classic rules).
  r.qsearch_evasions = true;
  // 2. Static null move at depth 4 and less (+42 +- 32 Elo, 319 games).
  r.static_null_depth = 4;
  // 3. Late-move pruning at depth 3 and less (+67 +- 42 Elo, 194 games).
  r.late_move_pruning_depth = 3;
  // 4. Late-move reductions by depth and move number (+48 +- 34 Elo, 239 games).
  r.lmr_by_depth_and_move = true;
  // 5. Time use that finishes iterations and spends more when the best move changes (+133
  // +- 62 Elo, 71 games at 40 moves in 20 s).
  r.flexible_time = true;
  // 6. Internal iterative reduction at depth 4 and more (+58 +- 36 Elo, 180 games).
  r.iir_depth = 4;
  // 7. History from every cut-off, with a malus for the quiet moves searched before the one
  // that cut off (+96 +- 50 Elo, 100 games).
  r.cutoff_history = true;
  // 8. Continuation history in the ordering of quiet moves (+23 +- 19 Elo, 622 games).
  r.continuation_history = true;
  // 9. Razoring by quiescence at depth 2 and less, 250 a ply below alpha (+30 +- 23 Elo,
  // 435 games).
  r.qs_razor_depth = 2;
  r.qs_razor_margin = 250;
  return r;
}

}  // namespace

const Rule_Set& rule_set(Rule_Set_Id id) {
  static const Rule_Set sets[RULE_SET_COUNT] = {
      {"Classic", Search_Rules{}, CLASSIC_EVAL_WEIGHTS},
      {"Tuned", tuned_search_rules(), tuned_eval_weights()},
  };
  KV_ASSERT(id >= 0 && id < RULE_SET_COUNT);
  return sets[id];
}

std::vector<std::string> rule_set_names() {
  std::vector<std::string> names;
  for (int i = 0; i < RULE_SET_COUNT; ++i) names.push_back(rule_set(Rule_Set_Id(i)).name);
  return names;
}

bool find_rule_set(const std::string& name, Rule_Set_Id& id) {
  const std::string wanted = upper_case(name);
  for (int i = 0; i < RULE_SET_COUNT; ++i) {
    if (upper_case(rule_set(Rule_Set_Id(i)).name) == wanted) {
      id = Rule_Set_Id(i);
      return true;
    }
  }
  return false;
}
