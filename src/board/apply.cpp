// Making and taking back moves: counters, en passant, castling and its rights, promotion,
// the legality test (the mover's king must not be attacked afterwards), and legal-move
// counting with the lean make of a leaf.
#include "board/board.h"
#include "board/castling.h"
#include "board/genmoves.h"

#include <bit>
#include <cstdint>

namespace {

// The castling rights a move from or to a square loses when a rook is involved: the right
// bit of the castling whose rook starts there, 0 elsewhere.
struct Corner_Right_Bits {
  uint8 bits[64];
  constexpr Corner_Right_Bits() : bits() {
    for (const Castling& c : CASTLINGS) bits[c.rook_from] = CASTLING_RIGHT_BITS[c.right];
  }
};
constexpr Corner_Right_Bits CORNER_RIGHT_BITS;

// Restores the castling byte, keeping the hash in step for every right that changes.
inline void restore_castling(Board& b, uint8 flags) {
  for (int i = 0; i < 4; i++) b.set_castling_right(i, flags & CASTLING_RIGHT_BITS[i]);
  b.castling_flags = flags;
}

// Clears the castling rights among `lost` that are set, XORing their keys out of the hash.
inline void lose_rights(Board& b, uint8 lost) {
  lost &= b.castling_flags;
  if (!lost) return;
  b.castling_flags ^= lost;
  b.hash ^= castling_set_keys[castling_set_index(lost)];
}

// The colour, kind and occupancy bitboards of a piece of kind k and colour c going from
// `from` to `to`. `lands_empty` is all ones for a target that was empty, 0 for one that
// held the piece a capture has just taken off it: its occupancy bit stays.
inline void move_bits(Board& b, unsigned k, unsigned c, unsigned from, unsigned to,
                      bitboard lands_empty) {
  const bitboard f = masks_0[from], t = masks_0[to];
  const bitboard bits = f | t;
  b.by_color[c] ^= bits;
  b.by_kind[k] ^= bits;
  b.occupied ^= f | (t & lands_empty);
}

// The same as clear_piece(k, c, from) then set_piece(k, c, to) onto an empty square, in one
// pass: material and counts do not change, the rest is XORed from both squares at once. With
// TAKES the target holds the piece remove_taken just took off it, so its occupancy bits stay.
template <bool TAKES>
inline void move_piece(Board& b, unsigned k, unsigned c, unsigned from, unsigned to) {
  move_bits(b, k, c, from, to, TAKES ? 0 : ~bitboard(0));
  const Piece_Square* ps = piece_squares[c][k];
  const hash_t key = ps[from].key ^ ps[to].key;
  b.hash ^= key;
  Score* sums = b.psq_sums[c];
  sums[0] = Score(sums[0] + ps[to].opening - ps[from].opening);
  sums[1] = Score(sums[1] + ps[to].endgame - ps[from].endgame);
  if (k == PAWN) b.pawn_hash ^= key;
}

// clear_piece(k, o, sq) for the piece a capture takes, but for the occupancies: the capturing
// piece lands on the square (move_piece<true>).
inline void remove_taken(Board& b, unsigned k, unsigned o, unsigned sq) {
  const bitboard bit = masks_0[sq];
  b.by_color[o] ^= bit;
  b.by_kind[k] ^= bit;
  const Piece_Square& p = piece_squares[o][k][sq];
  b.hash ^= p.key;
  b.material[o] = Score(b.material[o] - p.value);
  Score* sums = b.psq_sums[o];
  sums[0] = Score(sums[0] - p.opening);
  sums[1] = Score(sums[1] - p.endgame);
  b.piece_counts[o][k]--;
  if (k == PAWN) b.pawn_hash ^= p.key;
}

// Whether a move from `from` by a side that was not in check leaves its king on `king`
// attacked: only a slider of `them` on the line through the king and the emptied square can.
inline bool exposes_king(const Board& b, Coord king, unsigned from, unsigned them) {
  const bitboard vacated = masks_0[from];
  const bitboard theirs = b.by_color[them];
  if (rook_rays[king] & vacated) {
    const bitboard straight = (b.by_kind[QUEEN] | b.by_kind[ROOK]) & theirs;
    return (rook_rays[king] & straight) && (b.rook_attacks(king) & straight);
  }
  if (bishop_rays[king] & vacated) {
    const bitboard diagonal = (b.by_kind[QUEEN] | b.by_kind[BISHOP]) & theirs;
    return (bishop_rays[king] & diagonal) && (b.bishop_attacks(king) & diagonal);
  }
  return false;
}

constexpr unsigned NONE = 15;  // NULL_KIND in a 4-bit field of the move word
constexpr std::uint32_t EN_PASSANT_BIT = 1u << 26;
// Both castling rights of a colour, lost by any move of its king.
constexpr uint8 WHITE_RIGHTS =
    CASTLING_RIGHT_BITS[WHITE_QUEEN_SIDE] | CASTLING_RIGHT_BITS[WHITE_KING_SIDE];
constexpr uint8 BLACK_RIGHTS =
    CASTLING_RIGHT_BITS[BLACK_QUEEN_SIDE] | CASTLING_RIGHT_BITS[BLACK_KING_SIDE];

// The legality test once the pieces stand: the mover's (lowest) king must not be attacked.
inline bool king_safe(const Board& b, unsigned c) {
  const bitboard own_king = b.by_kind[KING] & b.by_color[c];
  if (!own_king) [[unlikely]]
    return !b.in_check(Color(c));  // reports the missing king
  return !b.is_attacked(Coord(std::countr_zero(own_king)), Color(c ^ 1));
}

// Whether the king may castle: the squares are judged on the board before anything moves
// (`them` is the side not castling); a square holding one of the opponent's own pieces is
// not in its attack set. The king's target is one of them, so nothing else can leave it
// attacked.
inline bool castling_safe(const Board& b, const Castling& castling, unsigned them) {
  const bitboard theirs = b.by_color[them];
  for (Coord s : castling.safe)
    if (!(theirs & masks_0[s]) && b.is_attacked(s, Color(them))) return false;
  return true;
}

// Any move, the ones the short road below leaves aside included: castling, promotions,
// en-passant captures, a move of the side not to move, and the capture of a king (refused,
// nothing changed).
[[gnu::noinline]] bool make_any_move(Board& b, const Move& m) {
  const std::uint32_t w = m.word();
  const unsigned captured = (w >> 18) & 15, promote = (w >> 22) & 15;
  if (captured == unsigned(KING)) return false;
  const unsigned c = (w >> 12) & 1, o = c ^ 1;
  const unsigned from = w & 63, to = (w >> 6) & 63;
  const unsigned kind = (w >> 14) & 15;
  KV_ASSERT(kind <= unsigned(KING));
  // What was known of the mover's king before the move; the board after it is another
  // position.
  const uint8 before = unsigned(b.to_move) == c ? b.check_cache : 0;
  b.check_cache = 0;

  b.half_move_clock = captured != NONE ? 0 : std::uint16_t(b.half_move_clock + 1);
  b.full_move_number = std::uint16_t(b.full_move_number + c);  // raised after Black's move

  if (kind != PAWN) {
    if (b.en_passant_square) b.set_en_passant_square(0);
    if (kind == KING) {
      lose_rights(b, c == WHITE ? WHITE_RIGHTS : BLACK_RIGHTS);
      if (const Castling* castling = castling_of(m)) {
        const bool safe = castling_safe(b, *castling, o);
        move_piece<false>(b, KING, c, castling->king_from, castling->king_to);
        move_piece<false>(b, ROOK, c, castling->rook_from, castling->rook_to);
        b.set_color(Color(o));
        b.castling_flags |= castling->castled;
        return safe;
      }
    }
  } else {
    b.half_move_clock = 0;
    if (w & EN_PASSANT_BIT) {
      // The pawn taken stands behind the en-passant square; it is removed only if it is
      // there, so a move that does not fit the position cannot remove another piece.
      const int victim = c == WHITE ? b.en_passant_square - 8 : b.en_passant_square + 8;
      if (b.en_passant_square != 0 && victim >= 0 && victim < 64 &&
          (b.by_kind[PAWN] & b.by_color[o] & masks_0[victim]))
        b.clear_piece(PAWN, Color(o), Coord(victim));
    }
    // A double step (from the second rank to the fourth, as the mover sees them) passes over
    // the square between.
    unsigned passed = 0;
    if ((from ^ to) == 16 && rank_of(Coord(from)) == (c == WHITE ? 1 : 6)) passed = (from + to) / 2;
    if (b.en_passant_square | passed) b.set_en_passant_square(Coord(passed));
  }

  if (kind == ROOK || captured == ROOK)
    lose_rights(b, CORNER_RIGHT_BITS.bits[from] | CORNER_RIGHT_BITS.bits[to]);

  b.hash ^= zobrist_side_key;
  b.pawn_hash ^= zobrist_side_key;
  b.to_move = Color(o);

  // A named capture takes only a piece that is there (the en-passant target is empty).
  const bool takes = captured != NONE && (b.occupied & masks_0[to]);
  if (promote == NONE) {
    if (takes) {
      remove_taken(b, captured, o, to);
      move_piece<true>(b, kind, c, from, to);
    } else {
      move_piece<false>(b, kind, c, from, to);
    }
  } else {
    if (takes) b.clear_piece(Kind(captured), Color(o), Coord(to));
    b.clear_piece(Kind(kind), Color(c), Coord(from));
    b.set_piece(Kind(promote), Color(c), Coord(to));
  }

  // The move is legal if the mover's king is not attacked now. With the king's square and
  // check known from before the move, a move other than a king move or an en-passant capture
  // (two squares emptied) can only have opened a line to it.
  if ((before & CHECK_KNOWN) && kind != KING && !(w & EN_PASSANT_BIT)) {
    const Coord king = Coord(before & CHECK_KING_SQUARE);
    if (before & CHECK_GIVEN) return !b.is_attacked(king, Color(o));
    return !exposes_king(b, king, from, o);
  }
  return king_safe(b, c);
}

// An ordinary move: any move by the side to move but castling (a king's step of two files),
// a promotion, an en-passant capture and the capture of a king. Most moves are ordinary; they
// take the short road below.
inline bool is_ordinary(const Board& b, std::uint32_t w) {
  const unsigned kind = (w >> 14) & 15, captured = (w >> 18) & 15;
  const unsigned files = ((w & 7) - ((w >> 6) & 7)) & 7;  // 2 or 6 for a step of two files
  return captured != KING && ((w >> 22) & 15) == NONE && !(w & EN_PASSANT_BIT) &&
         ((w >> 12) & 1) == unsigned(b.to_move) && !(kind == KING && (files == 2 || files == 6));
}

// The legality verdict of an ordinary move (below) once its pieces stand. What was known of
// the mover's king before the move is still in check_cache (nothing touched it); the board
// is another position now. A king that moved gets the full test. Any other piece emptied
// one square: with the king's square and check known, only a line through that square can
// have opened to the king.
inline bool ordinary_verdict(Board& b, bool king, unsigned c, unsigned from) {
  const uint8 before = b.check_cache;
  b.check_cache = 0;
  if (king) return king_safe(b, c);
  if (before & CHECK_KNOWN) {
    const Coord king_square = Coord(before & CHECK_KING_SQUARE);
    if (before & CHECK_GIVEN) return !b.is_attacked(king_square, Color(c ^ 1));
    return !exposes_king(b, king_square, from, c ^ 1);
  }
  return king_safe(b, c);
}

inline bool make_move(Board& b, const Move& m) {
  const std::uint32_t w = m.word();
  if (!is_ordinary(b, w)) [[unlikely]]
    return make_any_move(b, m);
  const unsigned captured = (w >> 18) & 15, kind = (w >> 14) & 15;
  const unsigned c = (w >> 12) & 1, o = c ^ 1;
  const unsigned from = w & 63, to = (w >> 6) & 63;

  // A bitwise or: no branch for the processor to guess.
  const bool capture = captured != NONE, pawn = kind == PAWN;
  b.half_move_clock = (capture | pawn) ? 0 : std::uint16_t(b.half_move_clock + 1);
  b.full_move_number = std::uint16_t(b.full_move_number + c);
  // A pawn's double step (its only move that changes the square's number by 16 and nothing
  // else) passes over the square between.
  const unsigned passed = pawn && (from ^ to) == 16 ? (from + to) / 2 : 0;
  if (b.en_passant_square | passed) b.set_en_passant_square(Coord(passed));
  const bool king = kind == KING;
  if (king) lose_rights(b, c == WHITE ? WHITE_RIGHTS : BLACK_RIGHTS);
  if (kind == ROOK || captured == ROOK)
    lose_rights(b, CORNER_RIGHT_BITS.bits[from] | CORNER_RIGHT_BITS.bits[to]);
  b.hash ^= zobrist_side_key;
  b.pawn_hash ^= zobrist_side_key;
  b.to_move = Color(o);

  if (capture && (b.occupied & masks_0[to])) {
    remove_taken(b, captured, o, to);
    move_piece<true>(b, kind, c, from, to);
  } else {
    move_piece<false>(b, kind, c, from, to);
  }

  return ordinary_verdict(b, king, c, from);
}

// apply_leaf: the verdict of make_move with only the pieces and the side to move changed.
inline bool make_leaf(Board& b, const Move& m) {
  const std::uint32_t w = m.word();
  if (!is_ordinary(b, w)) [[unlikely]] {
    // Castling, frequent while both sides keep their rights, moves its two pieces; the rest
    // takes the whole of make_any_move.
    const Castling* castling = castling_of(m);
    if (!castling || ((w >> 18) & 15) != NONE || ((w >> 12) & 1) != unsigned(b.to_move))
      return make_any_move(b, m);
    const unsigned c = (w >> 12) & 1, o = c ^ 1;
    const bool safe = castling_safe(b, *castling, o);
    move_bits(b, KING, c, castling->king_from, castling->king_to, ~bitboard(0));
    move_bits(b, ROOK, c, castling->rook_from, castling->rook_to, ~bitboard(0));
    b.to_move = Color(o);
    b.check_cache = 0;
    return safe;
  }
  const unsigned captured = (w >> 18) & 15, kind = (w >> 14) & 15;
  const unsigned c = (w >> 12) & 1, o = c ^ 1;
  const unsigned from = w & 63, to = (w >> 6) & 63;
  b.to_move = Color(o);
  // Without a branch on the capture, which the processor cannot guess: with none, nothing is
  // taken off and the mover's kind is XORed with 0.
  const bitboard target = masks_0[to];
  const bool takes = captured != NONE && (b.occupied & target);
  const bitboard lands_empty = bitboard(takes) - 1;
  b.by_color[o] ^= target & ~lands_empty;
  b.by_kind[takes ? captured : kind] ^= target & ~lands_empty;
  move_bits(b, kind, c, from, to, lands_empty);
  return ordinary_verdict(b, kind == KING, c, from);
}

}  // namespace

bool Board::apply(const Move& m, Undo& u) {
  u.en_passant_square = en_passant_square;
  u.castling_flags = castling_flags;
  u.half_move_clock = half_move_clock;
  return make_move(*this, m);
}

bool Board::apply(const Move& m) { return make_move(*this, m); }

bool Board::apply_leaf(const Move& m) { return make_leaf(*this, m); }

int count_legal_moves(const Board& b) {
  const Move_Vector moves(b);
  int legal = 0;
  for (int i = 0; i < moves.count; i++) {
    Board copy = b;
    legal += make_leaf(copy, moves.moves[i]);
  }
  return legal;
}

void Board::unapply(const Move& m, const Undo& u) {
  const Color c = Color(m.color);
  const Color o = invert(c);
  const Coord from = Coord(m.from), to = Coord(m.to);

  set_en_passant_square(u.en_passant_square);
  restore_castling(*this, u.castling_flags);
  half_move_clock = u.half_move_clock;
  // Any number apply raised goes back, 0 included (EPD positions and FENs without counters
  // start at 0).
  if (c == BLACK && full_move_number > 0) full_move_number--;

  if (const Castling* castling = castling_of(m)) {
    clear_piece(KING, c, castling->king_to);
    clear_piece(ROOK, c, castling->rook_to);
    set_piece(KING, c, castling->king_from);
    set_piece(ROOK, c, castling->rook_from);
    set_color(c);
    return;
  }

  set_color(c);
  clear_piece(m.promote != NULL_KIND ? Kind(m.promote) : Kind(m.kind), c, to);
  if (m.en_passant) {
    const int victim = c == WHITE ? en_passant_square - 8 : en_passant_square + 8;
    if (en_passant_square != 0 && victim >= 0 && victim < 64) set_piece(PAWN, o, Coord(victim));
  } else if (m.capture != NULL_KIND) {
    set_piece(Kind(m.capture), o, to);
  }
  set_piece(Kind(m.kind), c, from);
}
