// Board construction, the empty board, hashing from scratch and the missing-king report.
#include "board/board.h"

#include <iostream>

// Builds the starting position and the empty board, and recomputes the position hash from the
// board's state alone. The constructor must clear before it places pieces, since clearing fills
// the lookup tables if they are not built yet and would wipe pieces already set.
Board::Board() : Board(ZEROED) {
  clear();
  static constexpr Kind BACK_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (int file = 0; file < 8; file++) {
    set_piece(BACK_RANK[file], WHITE, 0, file);
    set_piece(PAWN, WHITE, 1, file);
    set_piece(PAWN, BLACK, 6, file);
    set_piece(BACK_RANK[file], BLACK, 7, file);
  }
  full_move_number = 1;
}

void Board::clear() {
  // A Board made during static initialisation may come before the tables: build them now.
  if (masks_0[63] == 0) init_tables();
  *this = Board(ZEROED);
  to_move = WHITE;
  castling_flags = ALL_CASTLING_RIGHTS;
  // The side key is in the hash while White is to move, so each move toggles it; the four castling
  // keys match the full rights set above.
  hash = zobrist_side_key;
  for (hash_t key : zobrist_castling_keys) hash ^= key;
  pawn_hash = zobrist_side_key;
}

hash_t Board::compute_hash() const {
  hash_t h = to_move == WHITE ? zobrist_side_key : 0;
  for (int i = 0; i < 4; i++)
    if (has_castling_right(i)) h ^= zobrist_castling_keys[i];
  // Square 0 means no en-passant square, yet its key is still XORed in: clear() adds none, so the
  // two agree only if that key is 0.
  h ^= zobrist_en_passant_keys[en_passant_square & 63];
  for (int sq = 0; sq < 64; sq++) {
    const Kind k = get_kind(Coord(sq));
    const Color c = get_color(Coord(sq));
    if (k != NULL_KIND && c != NULL_COLOR) h ^= get_zobrist_piece_key(c, k, Coord(sq));
  }
  return h;
}

bool board_detail::report_missing_king(const Board& b, Color c) {
  // Hex output is sticky on the stream, hence the switch back to decimal at the end.
  std::cerr << "in_check: no king of " << (c == WHITE ? "White" : "Black") << std::hex
            << " (White 0x" << b.white_pieces() << ", Black 0x" << b.black_pieces() << ", kings 0x"
            << b.kings() << ")" << std::dec << std::endl;
  return false;
}
