// The node search below the root: search_with_memory (node count, poll, table probe and
// store, repetition push and pop) and search (draws, mate distance, null move, extensions,
// futility and razoring, principal variation search, late-move reductions).
#include <algorithm>
#include <bit>

#include "eval/pawns.h"
#include "search/search_engine.h"

namespace {
constexpr int FUTILITY_MARGIN = 300;           // depth 1
constexpr int EXTENDED_FUTILITY_MARGIN = 500;  // depth 2
constexpr int RAZOR_MARGIN = 1075;             // depth 3
}  // namespace

Score Search_Engine::search_with_memory(const Board& b, int depth, int ply, Move_Vector& pv,
                                        Score alpha, Score beta, bool null_ok) {
  KV_ASSERT(pv.count == 0);
  ++nodes;
  tick();

  if (const TT_Entry* e = tt_lookup(b)) {
    if (e->depth >= depth && b.half_move_clock <= 89 && rep_count(b) == 0) {
      int t = e->score;
      if (t > MATE_BOUND) t -= ply;
      else if (t < -MATE_BOUND) t += ply;
      switch (e->bound) {
        case BOUND_LOWER:
          if (t > alpha) alpha = Score(t);
          break;
        case BOUND_UPPER:
          if (t < beta) beta = Score(t);
          break;
        case BOUND_EXACT:
          if (e->best_move != NULL_MOVE) pv.push(e->best_move);
          return Score(t);
      }
    }
  }
  if (alpha >= beta) return alpha;

  rt_push(b);
  const Score s = search(b, depth, ply, pv, alpha, beta, null_ok);
  rt_pop(b);

  tt_update(b, depth, ply, pv, s, alpha, beta);
  if (pv.count) history_update(depth, ply, pv.moves[0], s);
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
  ext += e;
  return e;
}

Score Search_Engine::search(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha,
                            Score beta, bool null_ok) {
  KV_ASSERT(pv.count == 0);

  if (b.half_move_clock == 100 || rep_count(b) >= 2) return 0;

  const Score mated = Score(ply - MATE_SCORE);
  if (alpha < mated) alpha = mated;
  if (beta > MATE_SCORE - ply) beta = Score(MATE_SCORE - ply);
  if (alpha >= beta) return alpha;

  // The per-ply tables end at 256: a line this long is settled by the quiescence search.
  if (depth <= 0 || ply >= MAX_SEARCH_PLY) return quiesce(b, alpha, beta);

  // Needed only from here on, so the many horizon nodes above never compute it.
  const bool in_check = b.in_check(b.to_move);

  const int R = depth > 5 ? 3 : 2;
  if (null_ok && !in_check && std::popcount(b.occupied) > 11) {
    Board copy = b;
    copy.set_color(invert(b.to_move));
    copy.hash ^= zobrist_en_passant_keys[copy.en_passant_square];
    copy.en_passant_square = 0;
    __builtin_prefetch(&tt[copy.hash & (TT_SIZE - 1)]);
    Move_Vector scratch;
    const Score s = Score(-search_with_memory(copy, depth - 1 - R, ply, scratch, Score(-beta),
                                              Score(-beta + 1), false));
    if (s >= beta) {
      ++null;
      return s;
    }
  }

  Move_Vector moves(b);
  order_moves(b, ply, moves);
  if (moves.count == 0) return in_check ? mated : 0;

  int material = b.material[WHITE] - b.material[BLACK];
  if (b.to_move == BLACK) material = -material;

  int legal = 0;
  bool raised = false;
  const int count = moves.count;
  int i = 0;
  for (; i < count; ++i) {
    const Move m = moves.moves[i];
    current_move[ply] = m;
    Move_Vector v;
    Board copy = b;
    if (!copy.apply(m)) continue;
    ++legal;
    // The child's table slot is most likely not in the cache yet; ask for it now.
    __builtin_prefetch(&tt[copy.hash & (TT_SIZE - 1)]);
    if (depth <= 1) __builtin_prefetch(&pawn_table[pawn_slot(copy.pawn_hash)]);  // evaluated soon

    // Whether the move gives check, worked out only when a rule below asks.
    int check_state = -1;
    auto gives_check = [&]() {
      if (check_state < 0) check_state = copy.in_check(copy.to_move) ? 1 : 0;
      return check_state == 1;
    };

    const int e = extension(in_check, m, ply);
    ext += e;

    if (e == 0 && !in_check && !raised && m.promote == NULL_KIND && depth >= 1 && depth <= 3 &&
        !gives_check()) {
      // The exchange gain of a capture only matters here, so it is computed only here.
      const int gain = m.is_capture() ? see(b, m) : 0;
      const int margin = Score(material + gain);
      if (depth == 1) {
        if (margin + FUTILITY_MARGIN < alpha) {
          ++fut;
          continue;
        }
      } else if (depth == 2) {
        if (margin + EXTENDED_FUTILITY_MARGIN < alpha) {
          ++xft;
          continue;
        }
      } else if (depth == 3) {
        if (margin + RAZOR_MARGIN <= alpha) {
          ++rzr;
          depth = 2;  // for this move and every later one of the node
        }
      }
    }

    const int d = depth - 1 + e;
    Score s;
    if (i == 0) {
      s = Score(-search_with_memory(copy, d, ply + 1, v, Score(-beta), Score(-alpha), true));
    } else {
      const Score null_alpha = Score(-alpha - 1), null_beta = Score(-alpha);
      if (i <= 3 || depth <= 2 || m.promote == QUEEN || e > 0 || in_check || gives_check()) {
        s = Score(-search_with_memory(copy, d, ply + 1, v, null_alpha, null_beta, true));
      } else {
        s = Score(-search_with_memory(copy, depth - 2, ply + 1, v, null_alpha, null_beta, true));
        if (s <= alpha) {
          ++lmr;
          continue;
        }
        v.count = 0;
        s = Score(-search_with_memory(copy, depth - 1, ply + 1, v, null_alpha, null_beta, true));
      }
      if (s <= alpha) continue;
      if (s < beta) {
        v.count = 0;
        s = Score(-search_with_memory(copy, d, ply + 1, v, Score(-beta), Score(-alpha), true));
      }
    }

    if (s <= alpha) continue;
    alpha = s;
    pv = Move_Vector(m, v);
    if (s >= beta) {
      collect_fail_high(ply, m, s, i);
      if (depth <= 256) ++pv_hist[std::min(i, 9)];
      return s;
    }
    raised = true;
  }

  if (legal == 0) return in_check ? mated : 0;
  if (pv.count && depth <= 256) ++pv_hist[std::min(i, 9)];
  return alpha;
}
