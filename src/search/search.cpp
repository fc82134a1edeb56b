// The node search below the root: search_with_memory (node count, poll, table probe and
// store, repetition push and pop) and search (draws, mate distance, null move, extensions,
// futility and razoring, principal variation search, late-move reductions), each written as
// the numbered steps it takes.
#include <algorithm>
#include <bit>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "search/exchange.h"
#include "search/search_engine.h"

namespace {
// The hash of the position after m, for fetching its table slot early: exact for every
// move but castling, a promotion, an en-passant capture and a move that takes away a
// castling right; for those only a slot fetched in vain.
inline hash_t hash_after(const Board& b, const Move& m) {
  const Color c = Color(m.color);
  const Kind k = Kind(m.kind);
  hash_t h = b.hash ^ zobrist_side_key ^ zobrist_en_passant_keys[b.en_passant_square & 63] ^
             piece_squares[c][k][m.from].key ^ piece_squares[c][k][m.to].key;
  if (m.is_capture()) h ^= piece_squares[invert(c)][m.capture][m.to].key;
  if (k == PAWN && (m.from ^ m.to) == 16) h ^= zobrist_en_passant_keys[(m.from + m.to) / 2];
  return h;
}

// Whether a move gives check, worked out on its board only when a rule asks.
struct Lazy_Check {
  const Board& child;
  int state = -1;
  bool operator()() {
    if (state < 0) state = child.in_check(child.to_move) ? 1 : 0;
    return state == 1;
  }
};
}  // namespace

Score Search_Engine::search_with_memory(const Board& b, int depth, int ply, Move_Vector& pv,
                                        Score alpha, Score beta, bool null_ok) {
  // 1. Count the node; every so often the clock and the input are looked at.
  KV_ASSERT(pv.count == 0);
  ++record_.nodes;
  tick();
  if (ply > record_.seldepth) record_.seldepth = ply;

  // 2. The table: a usable entry narrows the window or ends the node at once. The slot of
  // the null move's position, which this node may search first of all, is asked for now.
  if (null_ok && depth > 0)
    __builtin_prefetch(
        &tt[(b.hash ^ zobrist_side_key ^ zobrist_en_passant_keys[b.en_passant_square & 63]) &
            tt_mask]);
  Move table_move = NULL_MOVE;
  if (TT_Entry e; tt_lookup(b, e)) {
    table_move = e.best_move;
    if (e.depth >= depth && b.half_move_clock <= 89 && repetitions_.count(b, ply) == 0) {
      int t = e.score;
      if (t > MATE_BOUND)
        t -= ply;
      else if (t < -MATE_BOUND)
        t += ply;
      switch (e.bound) {
        case BOUND_LOWER:
          if (t > alpha) alpha = Score(t);
          break;
        case BOUND_UPPER:
          if (t < beta) beta = Score(t);
          break;
        case BOUND_EXACT:
          if (e.best_move != NULL_MOVE) pv.push(e.best_move);
          return Score(t);
      }
    }
  }
  if (alpha >= beta) return alpha;
  // 2a. Internal iterative reduction (tuned, +58 +- 36 Elo): with no move from the table,
  // a ply shallower, and stored as such.
  if (rules.iir_depth > 0 && depth >= rules.iir_depth && table_move == NULL_MOVE) --depth;

  // 3. The node itself, with its position on the search line meanwhile.
  repetitions_.line_push(b);
  const Score s = search(b, depth, ply, pv, alpha, beta, null_ok);
  repetitions_.line_pop();

  // 4. Store the result and credit its best move.
  tt_update(b, depth, ply, pv, s, alpha, beta);
  if (pv.count) ordering.history_update(depth, ply, pv.moves[0], s);
  return s;
}

// One ply each for a move out of check, a recapture on the square of the previous capture
// and a pawn move to the seventh rank.
int Search_Engine::extension(bool in_check, const Move& m, int ply) const {
  int e = in_check ? 1 : 0;
  if (ply > 0 && current_move[ply - 1].is_capture() && m.to == current_move[ply - 1].to) ++e;
  if (m.kind == PAWN && (rank_of(m.to) == 1 || rank_of(m.to) == 6)) ++e;
  return e;
}

int Search_Engine::compute_extension(const Board& b, const Move& m, int ply) {
  const int e = extension(b.in_check(b.to_move), m, ply);
  record_.ext += e;
  return e;
}

Score Search_Engine::null_move_score(const Board& b, int depth, int ply, Score beta) {
  const int R = depth > 5 ? 3 : 2;
  Board copy = b;
  copy.set_color(invert(b.to_move));
  copy.set_en_passant_square(0);
  __builtin_prefetch(&tt[copy.hash & tt_mask]);
  Move_Vector scratch;
  // The same ply as this node: the null move shares its killers and move slot.
  return Score(-search_with_memory(copy, depth - 1 - R, ply, scratch, Score(-beta),
                                   Score(-beta + 1), false));
}

Search_Engine::Pruning Search_Engine::futility(const Board& b, const Move& m, int depth,
                                               int material, Score alpha) const {
  // The exchange gain of a capture only matters here, so it is computed only here, and only
  // as far as it takes to tell whether the material plus the gain (summed in 16 bits) falls
  // short of alpha by more than the margin. The gain is within one queen of 0, so the
  // 16-bit sum is exact unless the material itself is near the limit.
  const auto falls_short = [&](int margin) {
    const int threshold = alpha - margin - material;  // gain < threshold
    if (material > 30000 || material < -30000) return Score(material + see(b, m)) + margin < alpha;
    return see_within(b, m, threshold - 1, threshold) < threshold;
  };
  switch (depth) {
    case 1:
      if (falls_short(rules.futility_margin)) return PRUNE_MOVE;
      break;
    case 2:
      if (falls_short(rules.extended_futility_margin)) return PRUNE_MOVE;
      break;
    case 3:
      // Razoring also takes a sum that only reaches alpha.
      if (falls_short(rules.razor_margin - 1)) return RAZOR_NODE;
      break;
  }
  return SEARCH_MOVE;
}

int Search_Engine::late_move_reduction(int depth, int i, const Move& m, int ply,
                                       bool pv_node) const {
  if (!rules.lmr_by_depth_and_move || m.is_capture()) return 1;
  int r = lmr_table[std::min(depth, 63)][std::min(i, 63)];
  if (pv_node) --r;
  const Ordering_Tables& o = ordering;
  if (m == o.killers[ply] || m == o.killers2[ply]) --r;
  // A move that often cut off (a quarter of the cut-off history's limit) is reduced less,
  // one that often failed to more; without that history, a move that was often best (a
  // quarter of the best counter) is reduced less, one that never was more.
  if (rules.cutoff_history) {
    const int h = o.cutoff_history_of(m);
    if (h >= Ordering_Tables::CUTOFF_HISTORY_MAX / 4)
      --r;
    else if (h <= -Ordering_Tables::CUTOFF_HISTORY_MAX / 4)
      ++r;
  } else {
    const Ordering_Tables::counter h = o.history[m.from][m.to].moves;
    if (o.history_max != 0 && h >= o.history_max / 4)
      --r;
    else if (h == 0)
      ++r;
  }
  // The reduced search keeps at least one ply.
  return std::clamp(r, 0, depth - 2);
}

Score Search_Engine::search_move(const Board& child, int i, int d, int reduction, int ply,
                                 Move_Vector& v, Score alpha, Score beta) {
  if (i == 0)
    return Score(-search_with_memory(child, d, ply + 1, v, Score(-beta), Score(-alpha), true));
  const Score null_alpha = Score(-alpha - 1), null_beta = Score(-alpha);
  Score s;
  if (reduction == 0) {
    s = Score(-search_with_memory(child, d, ply + 1, v, null_alpha, null_beta, true));
  } else {
    // A late move: first shallower; only a move that holds is searched again at full depth.
    s = Score(-search_with_memory(child, d - reduction, ply + 1, v, null_alpha, null_beta, true));
    if (s <= alpha) {
      ++record_.lmr;
      return s;
    }
    v.count = 0;
    s = Score(-search_with_memory(child, d, ply + 1, v, null_alpha, null_beta, true));
  }
  if (s <= alpha || s >= beta) return s;
  // Inside the window: the full window gives the exact score.
  v.count = 0;
  return Score(-search_with_memory(child, d, ply + 1, v, Score(-beta), Score(-alpha), true));
}

Score Search_Engine::search(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha,
                            Score beta, bool null_ok) {
  KV_ASSERT(pv.count == 0);

  // 1. Draws: the fifty-move rule, and any position seen before in the game or on the line
  // (the root is no repetition of itself).
  if (b.half_move_clock == 100 || repetitions_.count(b, ply) >= 2) return 0;

  // 2. Mate-distance window: no score beyond a mate at this ply.
  const Score mated = Score(ply - MATE_SCORE);
  if (alpha < mated) alpha = mated;
  if (beta > MATE_SCORE - ply) beta = Score(MATE_SCORE - ply);
  if (alpha >= beta) return alpha;

  // 3. Horizon: the quiescence search takes over (also where the per-ply tables end).
  if (depth <= 0 || ply >= MAX_SEARCH_PLY) {
    record_.quiescence_ply = ply;
    return quiesce(b, alpha, beta);
  }

  // Needed only from here on, so the many horizon nodes above never compute it.
  const bool in_check = b.in_check(b.to_move);
  const bool pv_node = beta - alpha > 1;

  // Near the horizon, outside the principal variation and out of check, the static
  // evaluation may end the node (its window is then alpha, alpha + 1).
  if (!in_check && !pv_node && depth <= std::max(rules.static_null_depth, rules.qs_razor_depth)) {
    const Score e = static_eval(b);
    // 3a. Static null move (tuned, +42 +- 32 Elo): a static evaluation that stays above beta
    // by a margin per ply is the node's score.
    if (depth <= rules.static_null_depth && beta < MATE_BOUND && beta > -MATE_BOUND &&
        e - rules.static_null_margin * depth >= beta)
      return e;
    // 3b. Razoring by quiescence (tuned, +30 +- 23 Elo): a static evaluation more than a
    // margin per ply below alpha is checked by the quiescence search with the null window;
    // when that stays at or below alpha too, its result is the node's score.
    if (depth <= rules.qs_razor_depth && alpha < MATE_BOUND && alpha > -MATE_BOUND &&
        e + rules.qs_razor_margin * depth < alpha) {
      record_.quiescence_ply = ply;
      const Score s = quiesce(b, alpha, Score(alpha + 1));
      if (s <= alpha) return s;
    }
  }

  // 4. Null move: if passing still fails high, so would the best move.
  if (null_ok && !in_check && std::popcount(b.occupied) > 11) {
    const Score s = null_move_score(b, depth, ply, beta);
    if (s >= beta) {
      ++record_.null;
      return s;
    }
  }

  // 5. The moves, best first: each chosen when its turn comes, since most nodes end after
  // one or two of them. The table's move, most often the first, has its child's slot asked
  // for while the moves are generated and scored.
  const Move hm = tt_move(b);
  if (hm != NULL_MOVE) __builtin_prefetch(&tt[hash_after(b, hm) & tt_mask]);
  Move_Vector moves(b);
  int32 scores[MAX_MOVES];
  score_moves(b, ply, moves, scores, hm);
  if (moves.count == 0) return in_check ? mated : 0;

  int material = b.material[WHITE] - b.material[BLACK];
  if (b.to_move == BLACK) material = -material;

  // 6. Each legal move in turn (with cutoff_history, the quiet ones searched are kept).
  constexpr int MAX_TRIED = 64;
  Move tried[MAX_TRIED];
  int tried_count = 0;
  int legal = 0;
  bool raised = false;
  const int count = moves.count;
  int i = 0;
  for (; i < count; ++i) {
    // 6.1 Make it on a copy; an illegal move is skipped. Once the first move has not ended
    // the node, each next move is chosen a turn ahead, so that its position's table slot is
    // on its way while this move is searched.
    if (i < 2) next_best(moves, scores, i);
    const Move m = moves.moves[i];
    if (i > 0 && i + 1 < count)
      __builtin_prefetch(&tt[hash_after(b, next_best(moves, scores, i + 1)) & tt_mask]);
    current_move[ply] = m;
    Move_Vector v;
    Board copy = b;
    if (!copy.apply(m)) continue;
    ++legal;
    if (ply == 0 && b.hash == record_.root_board.hash) {
      record_.root_move = m;
      record_.root_searched = legal;
      report_root_move(m, legal);
    }
    // The child's table slot is most likely not in the cache yet; ask for it now.
    __builtin_prefetch(&tt[copy.hash & tt_mask]);
    // Evaluated soon.
    if (depth <= 1) __builtin_prefetch(&pawns->entries[pawn_slot(copy.pawn_hash)]);
    Lazy_Check gives_check{copy};

    // 6.2 Extension.
    const int e = extension(in_check, m, ply);
    record_.ext += e;

    // 6.3 Futility pruning and razoring of quiet moves near the horizon, until a move has
    // raised alpha; never of a move that gives check (asked last: it takes an attack test).
    if (e == 0 && !in_check && !raised && m.promote == NULL_KIND && depth >= 1 && depth <= 3) {
      const Pruning p = futility(b, m, depth, material, alpha);
      if (p != SEARCH_MOVE && !gives_check()) {
        if (p == RAZOR_NODE) {
          ++record_.rzr;
          depth = 2;  // for this move and every later one of the node
        } else {
          ++(depth == 1 ? record_.fut : record_.xft);
          continue;
        }
      }
    }

    // 6.3a Late-move pruning (tuned, +67 +- 42 Elo): near the horizon, outside the principal
    // variation, a quiet move after enough others is not searched.
    const bool quiet = !m.is_capture() && m.promote == NULL_KIND;
    if (depth <= rules.late_move_pruning_depth && !pv_node && !in_check && e == 0 &&
        legal > rules.late_move_pruning_base + depth * depth && quiet && alpha > -MATE_BOUND &&
        !gives_check())
      continue;

    // 6.4 Principal variation search: the first move with the full window, the others with
    // a null window first; late moves reduced (tuned: by depth and move number, +48 +- 34
    // Elo).
    const bool reducible =
        i > 3 && depth > 2 && m.promote != QUEEN && e == 0 && !in_check && !gives_check();
    const int r = reducible ? late_move_reduction(depth, i, m, ply, pv_node) : 0;
    const Score s = search_move(copy, i, depth - 1 + e, r, ply, v, alpha, beta);

    // 6.5 A better move: the new principal variation; a cut-off ends the node (tuned: and
    // its quiet move earns cut-off history, those searched before it lose some, +96 +- 50
    // Elo; and the same in the continuation history after the opponent's move, +23 +- 19
    // Elo).
    if (s < beta && quiet && (rules.cutoff_history || rules.continuation_history) &&
        tried_count < MAX_TRIED)
      tried[tried_count++] = m;
    if (s <= alpha) continue;
    alpha = s;
    pv = Move_Vector(m, v);
    if (s >= beta) {
      if (quiet && rules.cutoff_history)
        ordering.cutoff_history_update(depth, m, tried, tried_count);
      if (quiet && rules.continuation_history)
        if (const Move before = opponents_move_before(b, ply); before != NULL_MOVE)
          ordering.continuation_update(depth, before, m, tried, tried_count);
      ordering.collect_fail_high(ply, m, s, i);
      ++record_.pv_hist[std::min(i, HISTOGRAM_BUCKETS - 1)];
      return s;
    }
    raised = true;
  }

  // 7. No legal move: mate or stalemate.
  if (legal == 0) return in_check ? mated : 0;

  // 8. The index of the last move tried, for the statistics.
  if (pv.count) ++record_.pv_hist[std::min(i, HISTOGRAM_BUCKETS - 1)];
  return alpha;
}
