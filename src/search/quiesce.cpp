// Quiescence search: captures and queen promotions until the position is quiet.
#include <algorithm>
#include <bit>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "search/exchange.h"
#include "search/search_engine.h"

namespace {
constexpr int QUIET_QUEEN_PROMOTION_BONUS = 875;
constexpr int EN_PASSANT_SCORE = 100;
}  // namespace

Score Search_Engine::quiesce(const Board& b, Score alpha, Score beta) {
  ++record_.qnodes;
  tick();
  // The depth below the ply the quiescence search started at, for the deepest ply reached;
  // put back on every return (an interruption resets it with the iteration).
  struct Level {
    int& level;
    explicit Level(int& l) : level(++l) {}
    ~Level() { --level; }
  } level(record_.quiescence_level);
  if (record_.quiescence_ply + record_.quiescence_level > record_.seldepth)
    record_.seldepth = record_.quiescence_ply + record_.quiescence_level;
  // Tuned: a side in check searches every evasion instead of standing pat (+26 +- 21 Elo).
  if (rules.qsearch_evasions && b.in_check(b.to_move)) return quiesce_evasions(b, alpha, beta);

  const Score e = static_eval(b);
  if (e + rules.delta_margin < alpha) {
    ++record_.dlt;
    return alpha;
  }
  if (e > alpha) alpha = e;
  if (alpha >= beta) return alpha;

  Move_Vector moves;
  b.gen_captures(moves);
  b.gen_promotions(moves);
  const int count = moves.count;
  if (count == 0) return alpha;

  // A losing capture is never searched: it leaves the list as soon as its exchange is known
  // to lose (the others keep their order).
  int32 scores[MAX_MOVES];
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    const Move m = moves.moves[k];
    int s;
    if (m.en_passant) {
      s = EN_PASSANT_SCORE;
    } else if (m.is_capture()) {
      s = see_within(b, m, -1, INFINITE_SCORE);
      if (s < 0) continue;
    } else {
      s = 0;
    }
    if (!m.is_capture() && m.promote == QUEEN) s += QUIET_QUEEN_PROMOTION_BONUS;
    moves.moves[kept] = m;
    scores[kept] = s;
    ++kept;
  }
  moves.count = uint8(kept);

  int j = 0;
  for (; j < kept; ++j) {
    const Move m = next_best(moves, scores, j);
    Board copy = b;
    if (!copy.apply(m)) continue;
    __builtin_prefetch(&pawns->entries[pawn_slot(copy.pawn_hash)]);
    const Score s = Score(-quiesce(copy, Score(-beta), Score(-alpha)));
    if (s > alpha) alpha = s;
    if (alpha >= beta) break;
  }
  ++record_.qpv_hist[std::min(j, HISTOGRAM_BUCKETS - 1)];
  return alpha;
}

// Out of line: the quiescence search itself stays small.
[[gnu::noinline]] Score Search_Engine::quiesce_evasions(const Board& b, Score alpha, Score beta) {
  // No stand pat: every move out of check, captures by their exchange gain first.
  Move_Vector moves(b);
  int32 scores[256];
  for (int k = 0; k < moves.count; ++k) scores[k] = see(b, moves.moves[k]);
  sort_by_score(moves, scores);
  int legal = 0;
  for (int j = 0; j < moves.count; ++j) {
    Board copy = b;
    if (!copy.apply(moves.moves[j])) continue;
    ++legal;
    const Score s = Score(-quiesce(copy, Score(-beta), Score(-alpha)));
    if (s > alpha) alpha = s;
    if (alpha >= beta) break;
  }
  // Mated at the ply of this node.
  if (legal == 0) return Score(record_.quiescence_ply + record_.quiescence_level - 1 - MATE_SCORE);
  return alpha;
}
