// The static exchange evaluation of a capture.
#include "search/exchange.h"

#include <algorithm>
#include <bit>

namespace {

// One exchange on a square: every piece of either colour that attacks the square, found
// once, and the occupancy as the exchange takes pieces away. Only a
// piece that leaves a line through the square can uncover a slider behind it; the line's
// attacks are looked up again then, and only then. The square itself never attacks itself,
// so the colours and kinds of the board before the exchange serve throughout: a piece that
// has left is no longer in the occupancy.
struct Exchange {
  const Board& board;
  const Coord to;
  bitboard occupied;
  bitboard attackers = 0;

  Exchange(const Board& b, Coord square) : board(b), to(square), occupied(b.occupied) {}

  void vacate(Coord s) { occupied &= ~masks_0[s]; }
  void occupy(Coord s) { occupied |= masks_0[s]; }

  // The lookups only when a slider of the kind stands on one of the lines at all.
  bitboard diagonal_attackers() const {
    const bitboard sliders =
        bishop_rays[to] & (board.by_kind[BISHOP] | board.by_kind[QUEEN]) & occupied;
    return sliders ? bishop_attacks_at(to, occupied) & sliders : 0;
  }
  bitboard straight_attackers() const {
    const bitboard sliders =
        rook_rays[to] & (board.by_kind[ROOK] | board.by_kind[QUEEN]) & occupied;
    return sliders ? rook_attacks_at(to, occupied) & sliders : 0;
  }

  // Once the first capture has left its square (and an en-passant capture has moved the
  // taken pawn): everything that attacks the square now.
  void find_attackers() {
    const bitboard pawns = (pawn_attacks[BLACK][to] & board.by_color[WHITE]) |
                           (pawn_attacks[WHITE][to] & board.by_color[BLACK]);
    const bitboard leapers = (pawns & board.by_kind[PAWN]) |
                             (knight_attacks[to] & board.by_kind[KNIGHT]) |
                             (king_attacks[to] & board.by_kind[KING]);
    attackers = (leapers & occupied) | diagonal_attackers() | straight_attackers();
  }

  // The piece on s has captured on the square.
  void remove(Coord s) {
    vacate(s);
    attackers &= ~masks_0[s];
    if (bishop_rays[to] & masks_0[s])
      attackers |= diagonal_attackers();
    else if (rook_rays[to] & masks_0[s])
      attackers |= straight_attackers();
  }

  // The cheapest piece of colour c that captures on the square, tried pawn, knight, bishop,
  // rook, queen, king, and within a kind the lowest square; of two pawns, the one a file to
  // the right as White sees the board (the order of the move generator's cheapest-capture
  // query). False when there is none.
  bool cheapest_attacker(Color c, Coord& from, Kind& kind) const {
    const bitboard own = attackers & board.by_color[c];
    if (!own) return false;
    if (const bitboard p = own & board.by_kind[PAWN]) {
      from = Coord(c == WHITE ? 63 - std::countl_zero(p) : std::countr_zero(p));
      kind = PAWN;
      return true;
    }
    const auto found = [&](bitboard a, Kind k) {
      from = Coord(std::countr_zero(a));
      kind = k;
      return true;
    };
    if (const bitboard a = own & board.by_kind[KNIGHT]) return found(a, KNIGHT);
    if (const bitboard a = own & board.by_kind[BISHOP]) return found(a, BISHOP);
    if (const bitboard a = own & board.by_kind[ROOK]) return found(a, ROOK);
    if (const bitboard a = own & board.by_kind[QUEEN]) return found(a, QUEEN);
    return found(own, KING);
  }
};

}  // namespace

Score see(const Board& b, const Move& m) {
  return see_within(b, m, -INFINITE_SCORE, INFINITE_SCORE);
}

// The exchange as a game in which, after each capture, the other side either recaptures
// with its cheapest attacker or stops: the value is the material balance where it stops
// (the first capture is always made; promotions are not; a king captures like any piece).
// After a capture of the side that moved first its opponent stops only when that is no
// worse for it, so the balance there bounds the value from above; after the opponent's
// capture, from below. The value clamped to [lo, hi] is known as soon as the bounds meet,
// or as soon as even taking the piece that has just captured, and stopping there, cannot
// bring the balance back inside them: often long before the exchange has run its course.
Score see_within(const Board& b, const Move& m, int lo, int hi) {
  if (!m.is_capture()) return Score(std::clamp(0, lo, hi));
  const Coord to = m.to;
  Exchange x(b, to);
  Color side = Color(b.to_move);
  x.vacate(m.from);
  if (m.en_passant) {
    x.vacate(Coord(side == WHITE ? b.en_passant_square - 8 : b.en_passant_square + 8));
    x.occupy(to);
  }
  int balance = value(m.capture);
  hi = std::min(hi, balance);
  if (hi <= lo) return Score(lo);
  int on_square = value(m.kind);
  if (balance - on_square >= hi) return Score(hi);
  x.find_attackers();
  for (;;) {
    // The opponent of the side that moved first.
    side = invert(side);
    Coord from;
    Kind kind;
    if (!x.cheapest_attacker(side, from, kind)) return Score(hi);
    x.remove(from);
    balance -= on_square;
    on_square = value(kind);
    lo = std::max(lo, balance);
    if (lo >= hi) return Score(hi);
    if (balance + on_square <= lo) return Score(lo);
    // The side that moved first.
    side = invert(side);
    if (!x.cheapest_attacker(side, from, kind)) return Score(lo);
    x.remove(from);
    balance += on_square;
    on_square = value(kind);
    hi = std::min(hi, balance);
    if (hi <= lo) return Score(lo);
    if (balance - on_square >= hi) return Score(hi);
  }
}
