// Move ordering: the scores that decide which move of a node is tried first, the killer
// tables and the tuned rules' cut-off and continuation histories kept at cut-offs, and the
// history table kept at stored best moves.
#include "search/ordering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/castling.h"
#include "search/exchange.h"
#include "search/search_engine.h"

namespace {

constexpr int32 TT_MOVE_SCORE = 150000;
constexpr int32 MATE_KILLER_SCORE = 125000;
constexpr int32 MATE_KILLER_UP_SCORE = 124999;
constexpr int32 RECAPTURE_SCORE = 50000;
constexpr int32 WINNING_CAPTURE_SCORE = 100000;
constexpr int32 EVEN_CAPTURE_SCORE = 50000;
constexpr int32 QUEEN_PROMOTION_SCORE = 75000;
constexpr int32 KILLER_SCORE = 25000;
constexpr int32 KILLER_UP_SCORE = 24999;
constexpr int32 KILLER2_SCORE = 10000;
constexpr int32 KILLER2_UP_SCORE = 9999;
constexpr int32 CASTLING_SCORE = 5000;

}  // namespace

void Search_Engine::score_moves(const Board& b, int ply, const Move_Vector& moves, int32* scores,
                                const Move hm) {
  Ordering_Tables& o = ordering;
  const int n = moves.count;
  const bool up = ply >= 2;
  const Move previous = ply > 0 ? current_move[ply - 1] : NULL_MOVE;
  const Move before = rules.continuation_history ? opponents_move_before(b, ply) : NULL_MOVE;
  const bool follows = before != NULL_MOVE;
  // One test a quiet move for the classic rules, which read neither table.
  const bool tuned_history = rules.cutoff_history || follows;
  if (o.history_max != 0 && o.history_divisor.divisor() != o.history_max)
    o.history_divisor.set(o.history_max);
  if (o.mate_history_max != 0 && o.mate_history_divisor.divisor() != o.mate_history_max)
    o.mate_history_divisor.set(o.mate_history_max);
  for (int k = 0; k < n; ++k) {
    const Move m = moves.moves[k];
    int32 s = 0;
    if (m == hm) {
      scores[k] = TT_MOVE_SCORE;
      continue;
    }
    if (m == o.mate_killers[ply]) {
      scores[k] = MATE_KILLER_SCORE;
      continue;
    }
    if (up && m == o.mate_killers[ply - 2]) {
      scores[k] = MATE_KILLER_UP_SCORE;
      continue;
    }
    if (m.is_capture()) {
      const int32 v = see(b, m);
      if (ply > 0 && m.to == previous.to) {
        scores[k] = v + RECAPTURE_SCORE;
        continue;
      }
      if (v > 0) {
        scores[k] = v + WINNING_CAPTURE_SCORE;
        continue;
      }
      if (v == 0) {
        scores[k] = EVEN_CAPTURE_SCORE;
        continue;
      }
      s = v;  // a losing capture goes on like a quiet move
    } else if (m.promote == QUEEN) {
      scores[k] = QUEEN_PROMOTION_SCORE;
      continue;
    }
    if (m == o.killers[ply]) {
      s += KILLER_SCORE;
    } else if (up && m == o.killers[ply - 2]) {
      s += KILLER_UP_SCORE;
    } else if (m == o.killers2[ply]) {
      s += KILLER2_SCORE;
    } else if (up && m == o.killers2[ply - 2]) {
      s += KILLER2_UP_SCORE;
    } else if (castling_of(m)) {
      s += CASTLING_SCORE;
    } else {
      const Ordering_Tables::History_Counts& h = o.history[m.from][m.to];
      if (o.mate_history_max != 0) s += int32(o.mate_history_divisor.divide(h.mates * 500));
      if (o.history_max != 0) s += int32(o.history_divisor.divide(h.moves * 100));
      if (tuned_history) {
        if (rules.cutoff_history) s += o.cutoff_history_of(m) / 4;
        if (follows) s += o.continuation_of(before, m) / 4;  // tuned, +23 +- 19 Elo
      }
    }
    scores[k] = s;
  }
}

void Search_Engine::order_moves(const Board& b, int ply, Move_Vector& moves) {
  int32 scores[MAX_MOVES];
  score_moves(b, ply, moves, scores, tt_move(b));
  sort_by_score(moves, scores);
}

void sort_by_score(Move_Vector& moves, int32* scores, int first) {
  const int n = moves.count;
  for (int k = first + 1; k < n; ++k) {
    const int32 s = scores[k];
    const Move m = moves.moves[k];
    int j = k;
    while (j > first && scores[j - 1] < s) {
      scores[j] = scores[j - 1];
      moves.moves[j] = moves.moves[j - 1];
      --j;
    }
    scores[j] = s;
    moves.moves[j] = m;
  }
}

Move next_best(Move_Vector& moves, int32* scores, int i) {
  // Most nodes end after their first moves: those are chosen one by one, and the rest, still
  // in generation order, is sorted once when its turn comes, which gives the same order.
  if (i >= LAZY_PICKS) {
    if (i == LAZY_PICKS) sort_by_score(moves, scores, i);
    return moves.moves[i];
  }
  const int n = moves.count;
  int best = i;
  for (int k = i + 1; k < n; ++k)
    if (scores[k] > scores[best]) best = k;
  const Move m = moves.moves[best];
  const int32 s = scores[best];
  // The moves passed over move up one slot in their order, so that the first of equal scores
  // is still the one generated first.
  for (int k = best; k > i; --k) {
    moves.moves[k] = moves.moves[k - 1];
    scores[k] = scores[k - 1];
  }
  moves.moves[i] = m;
  scores[i] = s;
  return m;
}

void Ordering_Tables::collect_fail_high(int ply, const Move& m, Score s, int i) {
  if (i <= 0) return;
  if (s > MATE_BOUND) {
    if (m != mate_killers[ply]) {
      mate_killers[ply] = m;
      return;
    }
  }
  if (m.is_capture() || m.promote == QUEEN) return;
  if (m == killers[ply]) return;
  killers2[ply] = killers[ply];
  killers[ply] = m;
  KV_ASSERT(killers[ply] != killers2[ply]);
}

void Ordering_Tables::history_update(int depth, int ply, const Move& m, Score s) {
  // 2 to the power depth as a positive 32-bit weight: depths of 31 and more (reachable
  // through extensions) weigh like depth 30.
  const int32 weight = depth <= 0 ? 1 : depth >= 31 ? int32(1) << 30 : int32(1) << depth;
  counter& h = history[m.from][m.to].moves;
  h += counter(weight);
  if (h > history_max) history_max = h;
  if (s > MATE_BOUND) {
    // Winning mates take 2 to the power ply away from the move's counter (unsigned, so a
    // counter at zero wraps near the top); with the unsigned product in order_moves the
    // ordering term stays between 0 and 500.
    const counter mate_weight = ply >= 63 ? counter(1) << 63 : counter(1) << ply;
    counter& mh = history[m.from][m.to].mates;
    mh -= mate_weight;
    if (mh > mate_history_max) mate_history_max = mh;
  }
}

namespace {

// The bonus of a cut-off at this depth.
int cutoff_bonus(int depth) { return std::min(32 * depth * depth, 2048); }

// The bonus shrinks as the entry nears the limit, so that an entry never passes it and
// recent cut-offs outweigh old ones.
void add_bonus(std::int16_t& h, int b) {
  h = std::int16_t(h + b - h * std::abs(b) / Ordering_Tables::CUTOFF_HISTORY_MAX);
}

}  // namespace

void Ordering_Tables::cutoff_history_update(int depth, const Move& m, const Move* tried,
                                            int count) {
  const int bonus = cutoff_bonus(depth);
  add_bonus(cutoff_history[m.color][m.from][m.to], bonus);
  for (int k = 0; k < count; ++k) {
    const Move& t = tried[k];
    add_bonus(cutoff_history[t.color][t.from][t.to], -bonus);
  }
}

void Ordering_Tables::continuation_update(int depth, const Move& previous, const Move& m,
                                          const Move* tried, int count) {
  const int bonus = cutoff_bonus(depth);
  continuation_written = true;
  add_bonus(continuation_of(previous, m), bonus);
  for (int k = 0; k < count; ++k) add_bonus(continuation_of(previous, tried[k]), -bonus);
}

void Ordering_Tables::age() {
  for (auto& row : history)
    for (History_Counts& c : row) {
      c.moves >>= 2;
      c.mates >>= 2;
    }
  history_max >>= 2;
  mate_history_max >>= 2;
  for (auto& side : cutoff_history)
    for (auto& row : side)
      for (std::int16_t& h : row) h = std::int16_t(h / 2);
  if (continuation_written)
    for (int k = 0; k < CONTINUATION_SIZE; ++k) continuation[k] = std::int16_t(continuation[k] / 2);
  for (Move* table : {killers, killers2, mate_killers}) {
    for (int p = 0; p + 2 < MAX_PLY; ++p) table[p] = table[p + 2];
    table[MAX_PLY - 2] = NULL_MOVE;
    table[MAX_PLY - 1] = NULL_MOVE;
  }
}

void Ordering_Tables::clear() {
  std::memset(static_cast<void*>(history), 0, sizeof history);
  std::memset(static_cast<void*>(cutoff_history), 0, sizeof cutoff_history);
  if (continuation_written) std::fill_n(continuation.get(), CONTINUATION_SIZE, std::int16_t(0));
  continuation_written = false;
  history_max = 0;
  mate_history_max = 0;
  std::memset(static_cast<void*>(killers), 0, sizeof killers);
  std::memset(static_cast<void*>(killers2), 0, sizeof killers2);
  std::memset(static_cast<void*>(mate_killers), 0, sizeof mate_killers);
}
