// Quiescence search (captures and queen promotions until the position is quiet) and the
// static exchange evaluation of a capture.
#include <algorithm>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "search/search_engine.h"

namespace {
constexpr Score DELTA_MARGIN = 975;
constexpr int QUIET_QUEEN_PROMOTION_BONUS = 875;
constexpr int EN_PASSANT_SCORE = 100;
}  // namespace

// The least work that keeps least_valuable_capture right on a scratch board: pieces and
// occupancies move, nothing else (no hashes, rights, counters or sums).
void apply_fast_capture(Board& b, const Move& m) {
  KV_ASSERT(m.is_capture ());
  const Coord from = m.from, to = m.to;
  const bitboard from_bit = masks_0[from];
  const bitboard to_bit = masks_0[to];
  b.white_pieces &= ~from_bit;
  b.black_pieces &= ~from_bit;
  b.kind_to_board(m.kind) &= ~from_bit;
  b.occupied &= ~from_bit;
  b.occupied_45 &= ~masks_45[from];
  b.occupied_90 &= ~masks_90[from];
  b.occupied_135 &= ~masks_135[from];

  b.white_pieces ^= to_bit;
  b.black_pieces ^= to_bit;
  b.kind_to_board(m.capture) &= ~to_bit;
  b.kind_to_board(m.kind) |= to_bit;

  if (m.en_passant) {
    // The target square was empty: it now holds the mover's pawn.
    b.color_to_board(b.to_move) |= to_bit;
    b.color_to_board(invert(b.to_move)) &= ~to_bit;
    b.occupied |= to_bit;
    b.occupied_45 |= masks_45[to];
    b.occupied_90 |= masks_90[to];
    b.occupied_135 |= masks_135[to];
    const Coord victim = Coord(b.to_move == WHITE ? b.en_passant_square - 8 : b.en_passant_square + 8);
    const bitboard victim_bit = masks_0[victim];
    b.white_pieces &= ~victim_bit;
    b.black_pieces &= ~victim_bit;
    b.pawns &= ~victim_bit;
    b.occupied &= ~victim_bit;
    b.occupied_45 &= ~masks_45[victim];
    b.occupied_90 &= ~masks_90[victim];
    b.occupied_135 &= ~masks_135[victim];
  }
  b.to_move = invert(b.to_move);
}

Score Search_Engine::see(const Board& b, const Move& m) const {
  if (!m.is_capture()) return 0;
  Board scratch = b;
  return see_inner(scratch, m);
}

Score Search_Engine::see_inner(Board& b, const Move& m) const {
  KV_ASSERT(m.is_capture ());
  const int v = value(m.capture);
  apply_fast_capture(b, m);
  const Move lvc = b.least_valuable_capture(m.to);
  if (lvc == NULL_MOVE) return Score(v);
  KV_ASSERT(lvc.to == m.to);
  const int r = see_inner(b, lvc);
  // The opponent recaptures only when it does not lose by it.
  return Score(v - std::max(r, 0));
}

Score Search_Engine::quiesce(const Board& b, Score alpha, Score beta) {
  ++qnodes;
  tick();

  const Score e = Eval(b, alpha, beta).evaluate();
  if (e + DELTA_MARGIN < alpha) {
    ++dlt;
    return alpha;
  }
  if (e > alpha) alpha = e;
  if (alpha >= beta) return alpha;

  Move_Vector moves;
  b.gen_captures(moves);
  b.gen_promotions(moves);
  const int count = moves.count;
  if (count == 0) return alpha;

  int32 scores[256];
  for (int k = 0; k < count; ++k) {
    const Move m = moves.moves[k];
    int s;
    if (m.en_passant) s = EN_PASSANT_SCORE;
    else if (m.is_capture()) s = see(b, m);
    else s = 0;
    if (!m.is_capture() && m.promote == QUEEN) s += QUIET_QUEEN_PROMOTION_BONUS;
    scores[k] = s;
  }
  sort_by_score(moves, scores);

  int j = 0;
  for (; j < count; ++j) {
    if (scores[j] < 0) break;  // losing captures, and everything after them
    Board copy = b;
    if (!copy.apply(moves.moves[j])) continue;
    __builtin_prefetch(&pawn_table[pawn_slot(copy.pawn_hash)]);
    const Score s = Score(-quiesce(copy, Score(-beta), Score(-alpha)));
    if (s > alpha) alpha = s;
    if (alpha >= beta) break;
  }
  ++qpv_hist[std::min(j, 9)];
  return alpha;
}
