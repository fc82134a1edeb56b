// Board: the position record. Bitboards per colour and kind, the occupancy, side to move, castling
// and en-passant state, counters, the two Zobrist hashes, and the material, piece-square sums and
// counts the evaluation reads without recounting. Every change of a piece goes through set_piece /
// clear_piece, which keep all of these in step.
//
// A Board is a plain value copied as one block; callers try a move by copying the board and
// applying the move to the copy. The tables of board/gentables.h are built while the program
// loads (and again by init_tables() at program entry); Board(ZEROED) gives a static object
// that needs no tables at all.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "board/common.h"
#include "board/gentables.h"
#include "board/move.h"
#include "board/sliders.h"
#include "eval/psq.h"

// What apply overwrites and cannot recompute from the move.
struct Undo {
  Coord en_passant_square;
  uint8 castling_flags;
  std::uint16_t half_move_clock;
};

// Castling right indices (set_castling_right) and the bits of Board::castling_flags: from
// the least significant bit White castled king-side, White castled queen-side, the rights
// White queen-side and White king-side, then the same four for Black.
constexpr int WHITE_QUEEN_SIDE = 0, WHITE_KING_SIDE = 1, BLACK_QUEEN_SIDE = 2, BLACK_KING_SIDE = 3;
constexpr uint8 CASTLING_RIGHT_BITS[4] = {0x04, 0x08, 0x40, 0x80};
constexpr uint8 ALL_CASTLING_RIGHTS = 0xCC;
constexpr uint8 WHITE_CASTLED_KING_SIDE = 0x01, WHITE_CASTLED_QUEEN_SIDE = 0x02;
constexpr uint8 BLACK_CASTLED_KING_SIDE = 0x10, BLACK_CASTLED_QUEEN_SIDE = 0x20;
// Both has-castled bits of a colour.
constexpr uint8 CASTLED_BITS[2] = {WHITE_CASTLED_KING_SIDE | WHITE_CASTLED_QUEEN_SIDE,
                                   BLACK_CASTLED_KING_SIDE | BLACK_CASTLED_QUEEN_SIDE};

// Board::check_cache: 0 while nothing is known; else CHECK_KNOWN, CHECK_GIVEN if the side to
// move is in check, and the square of its king (its lowest one) in the low six bits.
constexpr uint8 CHECK_KNOWN = 0x80, CHECK_GIVEN = 0x40, CHECK_KING_SQUARE = 0x3F;

struct Board {
  // The pieces by colour (WHITE, BLACK) and by kind (in Kind order); both unions are
  // `occupied`. Named views below (white_pieces() ... kings()).
  bitboard by_color[2] = {};
  bitboard by_kind[6] = {};
  bitboard occupied = 0;
  Color to_move : 8 = WHITE;
  Coord en_passant_square = 0;  // 0: none (a1 can never be an en-passant square)
  uint8 castling_flags = 0;     // the eight castling flags above, saved whole in Undo
  // Whether the side to move is in check and where its king stands, worked out by the first
  // in_check(to_move) or move generation on this position and read by apply on the copies
  // made from it, so that a move that cannot expose the king needs no attack test. Every
  // change of the pieces or of the side to move clears it; code that writes the piece sets
  // or to_move directly must clear it too. Constant operations fill it, so a board that
  // several threads read at once must have it filled first (one in_check(to_move) does).
  mutable uint8 check_cache = 0;
  std::uint16_t half_move_clock = 0;
  std::uint16_t full_move_number = 0;
  hash_t hash = 0;
  hash_t pawn_hash = 0;
  Score material[2] = {};
  Score psq_sums[2][2] = {};  // [colour][0] opening table sum, [colour][1] endgame table sum
  uint8 piece_counts[2][6] = {};

  bitboard white_pieces() const { return by_color[WHITE]; }
  bitboard black_pieces() const { return by_color[BLACK]; }
  bitboard pawns() const { return by_kind[PAWN]; }
  bitboard rooks() const { return by_kind[ROOK]; }
  bitboard knights() const { return by_kind[KNIGHT]; }
  bitboard bishops() const { return by_kind[BISHOP]; }
  bitboard queens() const { return by_kind[QUEEN]; }
  bitboard kings() const { return by_kind[KING]; }

  // The initial position.
  Board();
  // Every field zero: not a position. Usable before init_tables(), e.g. for static objects.
  enum Zeroed { ZEROED };
  constexpr explicit Board(Zeroed) {}

  // The empty board the FEN reader starts from: White to move, all four rights set.
  void clear();

  // --- Pieces ---
  void set_piece(Kind k, Color c, Coord idx);
  void set_piece(Kind k, Color c, int rank, int file) { set_piece(k, c, make_coord(rank, file)); }
  // Removes the named piece; does nothing if the square is empty.
  void clear_piece(Kind k, Color c, Coord idx);
  Kind get_kind(Coord idx) const;
  Color get_color(Coord idx) const;
  bitboard& color_to_board(Color c);
  const bitboard& color_to_board(Color c) const;
  bitboard& kind_to_board(Kind k);
  const bitboard& kind_to_board(Kind k) const;

  // --- Side, castling rights, hashing ---
  void set_color(Color c);
  // which: 0 White queen-side, 1 White king-side, 2 Black queen-side, 3 Black king-side.
  void set_castling_right(int which, bool allowed);
  bool has_castling_right(int which) const {
    return castling_flags & CASTLING_RIGHT_BITS[which & 3];
  }
  // The colour has castled (either side) in this game.
  bool has_castled(Color c) const { return castling_flags & CASTLED_BITS[c & 1]; }
  // Writes the en-passant square (0 for none), keeping the hash in step.
  void set_en_passant_square(Coord sq);
  hash_t compute_hash() const;

  // --- Making moves ---
  // Plays m for the side to move; false if it leaves the mover's king attacked, castles out
  // of or through check, or captures a king (then nothing changed). After false the board
  // is not a position and must be discarded.
  bool apply(const Move& m, Undo& u);
  // The same without the record for unapply.
  bool apply(const Move& m);
  // The verdict of apply(m) with only the pieces and the side to move changed: the hashes,
  // evaluation sums, counters, rights and en-passant square stay as they were (promotions,
  // en-passant captures and moves of the side not to move take the whole of apply). For
  // counting the last ply of a tree: afterwards the board is not a position and must be
  // discarded.
  bool apply_leaf(const Move& m);
  // Takes back m, the last legal move applied with apply(m, u).
  void unapply(const Move& m, const Undo& u);

  // --- Generation (appends at list.count; never clears the list) ---
  void gen_moves(Move_Vector& list) const;
  void gen_captures(Move_Vector& list) const;
  void gen_promotions(Move_Vector& list) const;
  // The capture of the square by the cheapest piece of the side to move, or NULL_MOVE.
  Move least_valuable_capture(Coord to) const;

  // --- Attacks (with the occupancy of both colours) ---
  bitboard rook_attacks(Coord s) const { return rook_attacks_at(s, occupied); }
  bitboard bishop_attacks(Coord s) const { return bishop_attacks_at(s, occupied); }
  bitboard queen_attacks(Coord s) const { return queen_attacks_at(s, occupied); }
  bool is_attacked(Coord s, Color c) const;
  bool in_check(Color c) const;
  // Fills check_cache if it is empty and the side to move has a king.
  void cache_check() const;
  // Every square c attacks, minus the squares of c's own pieces.
  bitboard attack_set(Color c) const;
  // Every square diagonally ahead of c's pawns.
  bitboard get_pawn_attacks(Color c) const;

  // The text forms below are the notation layer's (notation/notation.cpp and
  // notation/move_notation.cpp): declared here so that a position reads and writes itself,
  // and never called by the board's own code.

  // --- FEN and EPD (notation/notation.cpp) ---
  // fields: placement, side, castling, en passant, half-move clock, full-move number; with
  // epd set the two counters are not read. Malformed positions are refused with an error
  // text (thrown std::string) before any piece is placed.
  static Board from_fen(const std::vector<std::string>& fields, bool epd);
  static Board from_fen(const std::string& text, bool epd);
  std::string to_fen() const;
  // State line and 8-row diagram, rank 8 first, no end of line after the last row.
  std::string to_string() const;

  // --- Move notation (notation/move_notation.cpp) ---
  std::string to_calg(const Move& m) const;
  Move from_calg(const std::string& text) const;
  std::string to_san(const Move& m) const;
  Move from_san(const std::string& text) const;
  // Whether the text is a legal move in standard algebraic notation here (the move in m),
  // without a report or an error text.
  bool is_san_move(const std::string& text, Move& m) const;

 private:
  Move read_san(const std::string& text, bool report) const;

 public:
};

// ---------------------------------------------------------------------------------------
// Inline definitions of the operations on the hot paths.

inline bitboard& Board::color_to_board(Color c) {
  KV_ASSERT(c == WHITE || c == BLACK);
  return by_color[c];
}
inline const bitboard& Board::color_to_board(Color c) const {
  KV_ASSERT(c == WHITE || c == BLACK);
  return by_color[c];
}
inline bitboard& Board::kind_to_board(Kind k) {
  KV_ASSERT(k >= PAWN && k <= KING);
  return by_kind[k];
}
inline const bitboard& Board::kind_to_board(Kind k) const {
  KV_ASSERT(k >= PAWN && k <= KING);
  return by_kind[k];
}

inline void Board::set_piece(Kind k, Color c, Coord idx) {
  // The index is tested first so that a bad index never reads outside the masks.
  KV_ASSERT(idx < 64);
  KV_ASSERT(~occupied & masks_0[idx]);
  KV_ASSERT(k != NULL_KIND);
  KV_ASSERT(c == BLACK || c == WHITE);
  const bitboard bit = masks_0[idx];
  color_to_board(c) |= bit;
  kind_to_board(k) |= bit;
  const hash_t key = zobrist_piece_keys[zobrist_piece_index(c, k, idx)];
  hash ^= key;
  const int e = relative_entry(c, idx);
  material[c] = Score(material[c] + value(k));
  psq_sums[c][0] = Score(psq_sums[c][0] + opening_table[k][e]);
  psq_sums[c][1] = Score(psq_sums[c][1] + endgame_table[k][e]);
  piece_counts[c][k]++;
  if (k == PAWN) pawn_hash ^= key;
  occupied |= bit;
  check_cache = 0;
}

inline void Board::clear_piece(Kind k, Color c, Coord idx) {
  if (idx >= 64 || !(occupied & masks_0[idx])) return;
  KV_ASSERT(k != NULL_KIND);
  KV_ASSERT(c == BLACK || c == WHITE);
  KV_ASSERT(idx < 64);
  const bitboard bit = masks_0[idx];
  by_color[WHITE] &= ~bit;
  by_color[BLACK] &= ~bit;
  kind_to_board(k) &= ~bit;
  const hash_t key = zobrist_piece_keys[zobrist_piece_index(c, k, idx)];
  hash ^= key;
  const int e = relative_entry(c, idx);
  material[c] = Score(material[c] - value(k));
  psq_sums[c][0] = Score(psq_sums[c][0] - opening_table[k][e]);
  psq_sums[c][1] = Score(psq_sums[c][1] - endgame_table[k][e]);
  piece_counts[c][k]--;
  if (k == PAWN) pawn_hash ^= key;
  occupied &= ~bit;
  check_cache = 0;
}

inline Kind Board::get_kind(Coord idx) const {
  const bitboard bit = masks_0[idx & 63];
  if (!(occupied & bit)) return NULL_KIND;
  for (int k = PAWN; k <= KING; k++)
    if (by_kind[k] & bit) return Kind(k);
  KV_ASSERT(0);
  return NULL_KIND;
}

inline Color Board::get_color(Coord idx) const {
  const bitboard bit = masks_0[idx & 63];
  if (by_color[WHITE] & bit) return WHITE;
  if (by_color[BLACK] & bit) return BLACK;
  return NULL_COLOR;
}

inline void Board::set_color(Color c) {
  KV_ASSERT(c != NULL_COLOR);
  if (c != to_move) {
    hash ^= zobrist_side_key;
    pawn_hash ^= zobrist_side_key;
    to_move = c;
    check_cache = 0;
  }
}

inline void Board::set_castling_right(int which, bool allowed) {
  if (which < 0 || which > 3) return;
  const uint8 bit = CASTLING_RIGHT_BITS[which];
  if (bool(castling_flags & bit) != allowed) {
    hash ^= zobrist_castling_keys[which];
    castling_flags ^= bit;
  }
}

inline void Board::set_en_passant_square(Coord sq) {
  hash ^= zobrist_en_passant_keys[en_passant_square & 63] ^ zobrist_en_passant_keys[sq & 63];
  en_passant_square = Coord(sq & 63);
}

inline bitboard Board::get_pawn_attacks(Color c) const {
  if (c == WHITE) {
    const bitboard p = by_kind[PAWN] & by_color[WHITE];
    return ((p & NOT_FILE_A) << 7) | ((p & NOT_FILE_H) << 9);
  }
  const bitboard p = by_kind[PAWN] & by_color[BLACK];
  return ((p & NOT_FILE_A) >> 9) | ((p & NOT_FILE_H) >> 7);
}

inline bool Board::is_attacked(Coord s, Color c) const {
  const bitboard theirs = color_to_board(c);
  // Knights, kings and pawns in one test: s is in get_pawn_attacks(c) exactly when one of
  // c's pawns stands where a pawn of the other colour on s would attack.
  const bitboard leapers = (knight_attacks[s] & by_kind[KNIGHT]) |
                           (king_attacks[s] & by_kind[KING]) |
                           (pawn_attacks[invert(c)][s] & by_kind[PAWN]);
  if (leapers & theirs) return true;
  // The sliding lookups only when a slider stands on one of the lines through s at all.
  const bitboard straight = (by_kind[QUEEN] | by_kind[ROOK]) & theirs;
  if ((rook_rays[s] & straight) && (rook_attacks(s) & straight)) return true;
  const bitboard diagonal = (by_kind[QUEEN] | by_kind[BISHOP]) & theirs;
  return (bishop_rays[s] & diagonal) && (bishop_attacks(s) & diagonal);
}

namespace board_detail {
// A colour without a king has no square to test: reported, and answered "not in check".
bool report_missing_king(const Board& b, Color c);
}  // namespace board_detail

inline void Board::cache_check() const {
  if (check_cache) return;
  const bitboard own_kings = by_kind[KING] & color_to_board(to_move);
  if (!own_kings) return;
  const Coord king = Coord(std::countr_zero(own_kings));
  check_cache = uint8(CHECK_KNOWN | (is_attacked(king, invert(to_move)) ? CHECK_GIVEN : 0) | king);
}

inline bool Board::in_check(Color c) const {
  if (c == to_move) {
    cache_check();
    if (check_cache) return check_cache & CHECK_GIVEN;
  }
  const bitboard own_kings = by_kind[KING] & color_to_board(c);
  if (!own_kings) [[unlikely]]
    return board_detail::report_missing_king(*this, c);
  return is_attacked(Coord(std::countr_zero(own_kings)), invert(c));
}
