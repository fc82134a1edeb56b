// Quiescence search (captures and queen promotions until the position is quiet) and the
// static exchange evaluation of a capture.
#include <algorithm>
#include <bit>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "search/search_engine.h"

namespace {
constexpr Score DELTA_MARGIN = 975;
constexpr int QUIET_QUEEN_PROMOTION_BONUS = 875;
constexpr int EN_PASSANT_SCORE = 100;
}  // namespace

namespace {

// The pieces of the exchange square's neighbourhood as the exchange goes on: colour and
// kind sets and the four occupancies, changed in place by each capture.
struct Exchange_Board {
  bitboard by_color[2];
  bitboard by_kind[6];
  bitboard occupied, occupied_45, occupied_90, occupied_135;

  explicit Exchange_Board(const Board& b)
      : by_color{b.white_pieces(), b.black_pieces()},
        by_kind{b.pawns(), b.rooks(), b.knights(), b.bishops(), b.queens(), b.kings()},
        occupied(b.occupied),
        occupied_45(b.occupied_45),
        occupied_90(b.occupied_90),
        occupied_135(b.occupied_135) {}

  void vacate(Coord s, Color c, Kind k) {
    by_color[c] &= ~masks_0[s];
    by_kind[k] &= ~masks_0[s];
    occupied &= ~masks_0[s];
    occupied_45 &= ~masks_45[s];
    occupied_90 &= ~masks_90[s];
    occupied_135 &= ~masks_135[s];
  }

  // The square the capture lands on changes hands: the mover's kind and colour replace the
  // captured piece's.
  void take(Coord to, Color mover, Kind kind, Kind captured) {
    by_color[invert(mover)] &= ~masks_0[to];
    by_color[mover] |= masks_0[to];
    by_kind[captured] &= ~masks_0[to];
    by_kind[kind] |= masks_0[to];
  }

  // The cheapest piece of colour c that captures on to, tried pawn, knight, bishop, rook,
  // queen, king, and within a kind the lowest square (the pawns in the order of the move
  // generator's cheapest-capture query); false when there is none.
  bool cheapest_attacker(Coord to, Color c, Coord& from, Kind& kind) const {
    const bitboard own = by_color[c];
    const bitboard own_pawns = by_kind[PAWN] & own;
    const int file = file_of(to);
    const auto found = [&](Coord s, Kind k) {
      from = s;
      kind = k;
      return true;
    };
    if (c == WHITE) {
      if (file != 7 && to >= 7 && (own_pawns & masks_0[to - 7])) return found(Coord(to - 7), PAWN);
      if (file != 0 && to >= 9 && (own_pawns & masks_0[to - 9])) return found(Coord(to - 9), PAWN);
    } else {
      if (file != 0 && to + 7 < 64 && (own_pawns & masks_0[to + 7]))
        return found(Coord(to + 7), PAWN);
      if (file != 7 && to + 9 < 64 && (own_pawns & masks_0[to + 9]))
        return found(Coord(to + 9), PAWN);
    }
    if (const bitboard a = knight_attacks[to] & by_kind[KNIGHT] & own)
      return found(Coord(std::countr_zero(a)), KNIGHT);
    const bitboard diagonal = diag_attack_45(to, occupied_45) | diag_attack_135(to, occupied_135);
    if (const bitboard a = diagonal & by_kind[BISHOP] & own)
      return found(Coord(std::countr_zero(a)), BISHOP);
    const bitboard straight = rank_attack(to, occupied) | file_attack(to, occupied_90);
    if (const bitboard a = straight & by_kind[ROOK] & own)
      return found(Coord(std::countr_zero(a)), ROOK);
    if (const bitboard a = (diagonal | straight) & by_kind[QUEEN] & own)
      return found(Coord(std::countr_zero(a)), QUEEN);
    if (const bitboard a = king_attacks[to] & by_kind[KING] & own)
      return found(Coord(std::countr_zero(a)), KING);
    return false;
  }
};

}  // namespace

Score Search_Engine::see(const Board& b, const Move& m) const {
  if (!m.is_capture()) return 0;
  // The swap list: the value each capture of the exchange wins, the first capture always
  // made, each later one by the cheapest attacker left (x-rays join as pieces leave).
  // Promotions are not made; a king captures like any piece.
  Exchange_Board x(b);
  const Coord to = m.to;
  Color side = Color(b.to_move);
  Score gains[40];
  int n = 0;
  gains[n++] = value(m.capture);
  x.vacate(m.from, side, m.kind);
  if (m.en_passant) {
    const Coord victim = Coord(side == WHITE ? b.en_passant_square - 8 : b.en_passant_square + 8);
    x.vacate(victim, invert(side), PAWN);
    x.occupied |= masks_0[to];
    x.occupied_45 |= masks_45[to];
    x.occupied_90 |= masks_90[to];
    x.occupied_135 |= masks_135[to];
    x.take(to, side, m.kind, PAWN);
  } else {
    x.take(to, side, m.kind, m.capture);
  }
  Kind on_square = m.kind;
  side = invert(side);
  Coord from;
  Kind kind;
  while (n < 40 && x.cheapest_attacker(to, side, from, kind)) {
    gains[n++] = value(on_square);
    x.vacate(from, side, kind);
    x.take(to, side, kind, on_square);
    on_square = kind;
    side = invert(side);
  }
  // Backwards: each side recaptures only when it does not lose by it.
  Score r = gains[--n];
  while (n > 0) r = Score(gains[--n] - std::max<int>(r, 0));
  return r;
}

Score Search_Engine::quiesce(const Board& b, Score alpha, Score beta) {
  ++qnodes;
  tick();
  // The depth below the ply the quiescence search started at, for the deepest ply reached;
  // put back on every return (an interruption resets it with the iteration).
  struct Level {
    int& level;
    explicit Level(int& l) : level(++l) {}
    ~Level() { --level; }
  } level(quiescence_level);
  if (quiescence_ply + quiescence_level > seldepth) seldepth = quiescence_ply + quiescence_level;

  const Score e = Eval(b, *pawns).evaluate();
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
    if (m.en_passant)
      s = EN_PASSANT_SCORE;
    else if (m.is_capture())
      s = see(b, m);
    else
      s = 0;
    if (!m.is_capture() && m.promote == QUEEN) s += QUIET_QUEEN_PROMOTION_BONUS;
    scores[k] = s;
  }
  sort_by_score(moves, scores);

  int j = 0;
  for (; j < count; ++j) {
    if (scores[j] < 0) break;  // losing captures, and everything after them
    Board copy = b;
    if (!copy.apply(moves.moves[j])) continue;
    __builtin_prefetch(&pawns->entries[pawn_slot(copy.pawn_hash)]);
    const Score s = Score(-quiesce(copy, Score(-beta), Score(-alpha)));
    if (s > alpha) alpha = s;
    if (alpha >= beta) break;
  }
  ++qpv_hist[std::min(j, 9)];
  return alpha;
}
