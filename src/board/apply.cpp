// Making and taking back moves: counters, en passant, castling and its rights, promotion,
// and the legality test (the mover's king must not be attacked afterwards).
#include "board/board.h"
#include "board/castling.h"

#include <cstdint>

namespace {

// The castling right lost when a rook moves from or to, or is captured on, a square: the
// right of the castling whose rook starts there, -1 elsewhere.
struct Corner_Rights {
  int right[64];
  constexpr Corner_Rights() : right() {
    for (int& r : right) r = -1;
    for (const Castling& c : CASTLINGS) right[c.rook_from] = c.right;
  }
};
constexpr Corner_Rights CORNER_RIGHTS;

constexpr int corner_right(Coord sq) { return CORNER_RIGHTS.right[sq & 63]; }

// Restores the castling byte, keeping the hash in step for every right that changes.
inline void restore_castling(Board& b, uint8 flags) {
  for (int i = 0; i < 4; i++) b.set_castling_right(i, flags & CASTLING_RIGHT_BITS[i]);
  b.castling_flags = flags;
}

// The same as clear_piece(k, c, from) then set_piece(k, c, to) onto an empty square, in one
// pass: material and counts do not change, the rest is XORed from both squares at once.
inline void move_piece(Board& b, Kind k, Color c, Coord from, Coord to) {
  const bitboard bits = masks_0[from] | masks_0[to];
  b.by_color[c] ^= bits;
  b.by_kind[k] ^= bits;
  b.occupied ^= bits;
  b.occupied_45 ^= masks_45[from] | masks_45[to];
  b.occupied_90 ^= masks_90[from] | masks_90[to];
  b.occupied_135 ^= masks_135[from] | masks_135[to];
  const hash_t key = zobrist_piece_keys[zobrist_piece_index(c, k, from)] ^
                     zobrist_piece_keys[zobrist_piece_index(c, k, to)];
  b.hash ^= key;
  const int e_from = relative_entry(c, from), e_to = relative_entry(c, to);
  const Score* opening = opening_table[k];
  const Score* endgame = endgame_table[k];
  Score* sums = b.psq_sums[c];
  sums[0] = Score(sums[0] + opening[e_to] - opening[e_from]);
  sums[1] = Score(sums[1] + endgame[e_to] - endgame[e_from]);
  if (k == PAWN) {
    b.pawn_hash ^= key;
    b.pawn_file_counts[c][file_of(from)]--;
    b.pawn_file_counts[c][file_of(to)]++;
  }
}

}  // namespace

bool Board::apply(const Move& m, Undo& u) {
  // The fields straight from the packed word (layout in board/move.h); a 4-bit kind field
  // holds 15 for NULL_KIND.
  const std::uint32_t w = m.word();
  const std::uint32_t captured_field = (w >> 18) & 15, promote_field = (w >> 22) & 15;
  if (captured_field == std::uint32_t(KING)) return false;
  const Color c = Color((w >> 12) & 1);
  const Color o = invert(c);
  const Coord from = Coord(w & 63), to = Coord((w >> 6) & 63);
  const Kind kind = Kind((w >> 14) & 15);
  KV_ASSERT(kind >= PAWN && kind <= KING);
  const Kind captured = captured_field == 15 ? NULL_KIND : Kind(captured_field);

  u.en_passant_square = en_passant_square;
  u.castling_flags = castling_flags;
  u.half_move_clock = half_move_clock;

  half_move_clock = captured != NULL_KIND ? 0 : std::uint16_t(half_move_clock + 1);
  if (c == BLACK) full_move_number++;

  if (kind != PAWN) {
    if (en_passant_square) set_en_passant_square(0);
    if (kind == KING) {
      set_castling_right(c == WHITE ? WHITE_QUEEN_SIDE : BLACK_QUEEN_SIDE, false);
      set_castling_right(c == WHITE ? WHITE_KING_SIDE : BLACK_KING_SIDE, false);
      if (const Castling* castling = castling_of(m)) {
        // The squares are judged on the board before anything moves; a square holding one of
        // the opponent's own pieces is not in its attack set.
        const bitboard theirs = color_to_board(o);
        bool safe = true;
        for (Coord s : castling->safe)
          if (!(theirs & masks_0[s]) && is_attacked(s, o)) safe = false;
        move_piece(*this, KING, c, castling->king_from, castling->king_to);
        move_piece(*this, ROOK, c, castling->rook_from, castling->rook_to);
        set_color(o);
        castling_flags |= castling->castled;
        return safe;
      }
    }
  } else {
    half_move_clock = 0;
    if (w & (1u << 26)) {
      // The pawn taken stands behind the en-passant square; it is removed only if it is
      // there, so a move that does not fit the position cannot remove another piece.
      const int victim = c == WHITE ? en_passant_square - 8 : en_passant_square + 8;
      if (en_passant_square != 0 && victim >= 0 && victim < 64 &&
          (by_kind[PAWN] & color_to_board(o) & masks_0[victim]))
        clear_piece(PAWN, o, Coord(victim));
    }
    Coord passed = 0;
    if (c == WHITE && rank_of(from) == 1 && rank_of(to) == 3) passed = Coord(from + 8);
    if (c == BLACK && rank_of(from) == 6 && rank_of(to) == 4) passed = Coord(from - 8);
    set_en_passant_square(passed);
  }

  if (kind == ROOK || captured == ROOK) {
    set_castling_right(corner_right(from), false);
    set_castling_right(corner_right(to), false);
  }

  hash ^= zobrist_side_key;
  pawn_hash ^= zobrist_side_key;
  to_move = o;

  if (captured != NULL_KIND) clear_piece(captured, o, to);
  if (promote_field == 15) {
    move_piece(*this, kind, c, from, to);
  } else {
    clear_piece(kind, c, from);
    set_piece(Kind(promote_field), c, to);
  }

  return !in_check(c);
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
