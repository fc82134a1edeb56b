// Board construction, the empty board, hashing from scratch and the missing-king report.
#include "board/board.h"

#include <iostream>

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// from_fen must not build its board with this constructor, or the two would call each other
// without end.
Board::Board() { *this = from_fen(std::string(START_FEN), false); }

void Board::clear() {
  // A Board made during static initialisation may come before the tables: build them now.
  if (masks_0[63] == 0) init_tables();
  *this = Board(ZEROED);
  to_move = WHITE;
  castling_flags = ALL_CASTLING_RIGHTS;
  // The side key is in both hashes while White is to move; each full make of a move XORs it in or
  // out.
  hash = zobrist_side_key;
  for (hash_t key : zobrist_castling_keys) hash ^= key;
  pawn_hash = zobrist_side_key;
}

// Works from the squares and state alone, without reading the hash that moves update step by step.
hash_t Board::compute_hash() const {
  hash_t h = to_move == WHITE ? zobrist_side_key : 0;
  for (int i = 0; i < 4; i++)
    if (has_castling_right(i)) h ^= zobrist_castling_keys[i];
  h ^= zobrist_en_passant_keys[en_passant_square & 63];
  for (int sq = 0; sq < 64; sq++) {
    const Kind k = get_kind(Coord(sq));
    const Color c = get_color(Coord(sq));
    if (k != NULL_KIND && c != NULL_COLOR) h ^= get_zobrist_piece_key(c, k, Coord(sq));
  }
  return h;
}

std::ostream& operator<<(std::ostream& os, const Board& b) { return os << b.to_string(); }

// The result is false in every case, which a caller can pass on as "not in check".
bool board_detail::report_missing_king(const Board& b, Color c) {
  // std::hex stays set on the stream, so std::dec has to follow the bitboard.
  std::cerr << "in_check: no king of " << (c == WHITE ? "White" : "Black") << " in " << b.to_fen()
            << " (kings " << std::hex << "0x" << b.kings() << std::dec << ")" << std::endl;
  return false;
}
