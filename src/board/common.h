// Colours, piece kinds, squares, bitboards and hash values: the small value types that
// every part of the engine passes around.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/check.h"

typedef std::uint8_t byte;
typedef std::uint8_t uint8;
typedef std::int32_t int32;
typedef std::uint64_t bitboard;
typedef std::uint64_t hash_t;
typedef std::uint8_t Coord;
typedef std::int16_t Score;

enum Color : int { NULL_COLOR = -1, WHITE = 0, BLACK = 1 };

// The order of the kinds is not the conventional one; every table indexed by kind follows it.
enum Kind : int { NULL_KIND = -1, PAWN = 0, ROOK = 1, KNIGHT = 2, BISHOP = 3, QUEEN = 4, KING = 5 };

constexpr Color invert(Color c) { return Color(!c); }

// Piece values in centipawns; the king counts 0.
inline Score value(Kind k) {
  KV_ASSERT(k >= PAWN && k <= KING);
  static constexpr Score values[6] = {100, 500, 325, 325, 975, 0};
  return values[k];
}

// Scores of the search, from the side to move's point of view: a mate delivered at ply p is
// worth MATE_SCORE - p, and a larger magnitude than MATE_BOUND marks a mate.
constexpr Score MATE_SCORE = 20000;
constexpr Score MATE_BOUND = 19744;  // 20000 - 256: a larger magnitude is a mate score
constexpr Score INFINITE_SCORE = 30000;

constexpr int file_of(Coord sq) { return sq & 7; }
constexpr int rank_of(Coord sq) { return sq >> 3; }
constexpr Coord make_coord(int rank, int file) { return Coord(rank * 8 + file); }

// The square as its owner sees the board, far rank first: the entry of the piece-square
// and outpost tables for a piece of colour c on square s (White mirrored vertically).
constexpr int relative_entry(Color c, Coord s) { return c == WHITE ? s ^ 56 : s; }

constexpr bitboard NOT_FILE_A = 0xfefefefefefefefeULL;
constexpr bitboard NOT_FILE_H = 0x7f7f7f7f7f7f7f7fULL;

// The squares beside those of b on the same rank.
constexpr bitboard beside(bitboard b) { return ((b << 1) & NOT_FILE_A) | ((b >> 1) & NOT_FILE_H); }
// The squares of b and every square beyond them on their files: toward rank 8 (fill_up) or
// toward rank 1 (fill_down).
constexpr bitboard fill_up(bitboard b) {
  b |= b << 8;
  b |= b << 16;
  return b | b << 32;
}
constexpr bitboard fill_down(bitboard b) {
  b |= b >> 8;
  b |= b >> 16;
  return b | b >> 32;
}

// Letter of a kind ("?" for NULL_KIND); throws "Failure in to_char" for any other value.
char to_char(Kind k);
// Kind of a piece letter of either case; throws "Failure in to_kind" for any other letter.
Kind to_kind(char c);

std::ostream& operator<<(std::ostream& os, Color c);
std::ostream& operator<<(std::ostream& os, Kind k);

// Zobrist keys, drawn once by init_tables() (board/gentables.h) and read-only afterwards.
// Piece keys are indexed by zobrist_piece_index: Black's come first.
extern hash_t zobrist_side_key;
extern hash_t zobrist_piece_keys[2 * 6 * 64];
extern hash_t zobrist_en_passant_keys[64];  // entry 0 stays zero: no en-passant square
extern hash_t zobrist_castling_keys[4];     // by castling right index 0 to 3

// The piece key of colour c, kind k on square s: ((c == WHITE ? 1 : 0) * 6 + k) * 64 + s.
constexpr int zobrist_piece_index(Color c, Kind k, Coord s) {
  return ((c == WHITE ? 1 : 0) * 6 + k) * 64 + s;
}

inline hash_t get_zobrist_piece_key(Color c, Kind k, Coord idx) {
  KV_ASSERT(c != NULL_COLOR);
  KV_ASSERT(k != NULL_KIND);
  KV_ASSERT(idx < 64);
  KV_ASSERT(zobrist_piece_index(c, k, idx) < 2 * 6 * 64);
  return zobrist_piece_keys[zobrist_piece_index(c, k, idx)];
}
