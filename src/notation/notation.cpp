// Positions as text: the FEN/EPD reader with its refusal of malformed positions, the FEN
// writer, the diagram text, EPD field splitting and square names.
#include "notation/notation.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <ostream>

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

namespace {

// The largest move counter read: far beyond any game, and with room for play to count on
// from it without leaving the 16-bit fields.
constexpr std::uint32_t MAX_COUNTER = 32767;

// A move counter: a field of decimal digits only, from low to MAX_COUNTER, is its value; a
// number outside that range is refused, never wrapped; any other field leaves value alone.
void read_counter(const std::string& field, std::uint32_t low, const char* name,
                  std::uint16_t& value) {
  std::uint32_t v = 0;
  for (char ch : field) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return;
    if (v <= MAX_COUNTER) v = v * 10 + std::uint32_t(digit_value(ch));
  }
  if (v < low || v > MAX_COUNTER)
    throw std::string("Bad FEN: the ") + name + " is out of range (" + std::to_string(low) +
        " to " + std::to_string(MAX_COUNTER) + ")";
  value = std::uint16_t(v);
}

struct Placed_Piece {
  Kind kind = NULL_KIND;
  Color color = NULL_COLOR;
};

// Reads the placement field into a grid and refuses what no board can hold: a rank running
// past the h-file, more than eight ranks, pawns on the first or last rank. Squares only ever
// move forward while reading, so none is filled twice. The number of kings is not the
// reader's business (an empty placement is a valid board); check_kings and check_playable
// are, for the callers that need a playable position.
void read_placement(const std::string& field, Placed_Piece (&grid)[64]) {
  int rank = 7, file = 0;
  for (char ch : field) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (std::isalpha(u)) {
      const Kind k = to_kind(ch);
      if (file > 7) throw std::string("Bad FEN: a rank holds more than eight squares");
      grid[make_coord(rank, file)] = {k, std::isupper(u) ? WHITE : BLACK};
      file++;
    } else if (std::isdigit(u)) {
      file += digit_value(ch);
      if (file > 8) throw std::string("Bad FEN: a rank holds more than eight squares");
    } else if (ch == '/') {
      if (--rank < 0) throw std::string("Bad FEN: more than eight ranks");
      file = 0;
    }
  }
  for (int sq = 0; sq < 64; sq++) {
    const Placed_Piece& p = grid[sq];
    if (p.kind == PAWN && (rank_of(Coord(sq)) == 0 || rank_of(Coord(sq)) == 7))
      throw std::string("Bad FEN: a pawn on the first or last rank");
  }
}

// The en-passant field: "-" (or anything starting with it) for none, else a square name.
Coord read_en_passant(const std::string& field) {
  if (field[0] == '-') return 0;
  if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
    throw std::string("Bad FEN: the en-passant field is neither - nor a square");
  return Coord((field[0] - 'a') + 8 * (field[1] - '1'));
}

// The en-passant square of a position read: a pawn of the side not to move stands just in
// front of it, having passed over it from the square behind, and both squares it passed
// are empty. Any other square is no position that play can reach (a capture there would
// take a piece that is not there, or land on one).
void check_en_passant(const Board& b) {
  const int sq = b.en_passant_square;
  if (sq == 0) return;
  const bool white_to_move = b.to_move == WHITE;
  const int pawn = white_to_move ? sq - 8 : sq + 8, from = white_to_move ? sq + 8 : sq - 8;
  const bitboard their_pawns = b.pawns() & (white_to_move ? b.black_pieces() : b.white_pieces());
  if (rank_of(Coord(sq)) != (white_to_move ? 5 : 2) || !(their_pawns >> pawn & 1) ||
      (b.occupied >> sq & 1) || (b.occupied >> from & 1))
    throw std::string("Bad FEN: no pawn has just passed over the en-passant square");
}

void write_castling(std::string& text, const Board& b) {
  const std::size_t before = text.size();
  if (b.has_castling_right(WHITE_KING_SIDE)) text += 'K';
  if (b.has_castling_right(WHITE_QUEEN_SIDE)) text += 'Q';
  if (b.has_castling_right(BLACK_KING_SIDE)) text += 'k';
  if (b.has_castling_right(BLACK_QUEEN_SIDE)) text += 'q';
  if (text.size() == before) text += '-';
}

void write_state(std::string& text, const Board& b) {
  text += b.to_move == WHITE ? "w " : "b ";
  write_castling(text, b);
  text += ' ';
  text += b.en_passant_square ? square_name(b.en_passant_square) : std::string("-");
  text += ' ';
  text += std::to_string(b.half_move_clock);
  text += ' ';
  text += std::to_string(b.full_move_number);
}

char piece_letter(const Board& b, Coord sq) {
  const char letter = to_char(b.get_kind(sq));
  return b.get_color(sq) == WHITE ? letter : char(std::tolower(static_cast<unsigned char>(letter)));
}

}  // namespace

void check_kings(const Board& b) {
  if (std::popcount(b.kings() & b.white_pieces()) != 1 ||
      std::popcount(b.kings() & b.black_pieces()) != 1)
    throw std::string("Bad FEN: each side needs exactly one king");
}

void check_playable(const Board& b) {
  check_kings(b);
  const Coord white_king = Coord(std::countr_zero(b.kings() & b.white_pieces()));
  if (king_attacks[white_king] & b.kings() & b.black_pieces())
    throw std::string("Bad FEN: the kings stand next to each other");
  if (b.in_check(invert(b.to_move))) throw std::string("Bad FEN: the side not to move is in check");
}

std::string square_name(Coord sq) {
  return std::string{char('a' + file_of(sq)), char('1' + rank_of(sq) % 8)};
}

Board Board::from_fen(const string_vector& fields, bool epd) {
  // The full-move number starts at 1 where the text gives none.
  if (fields.empty()) {
    Board empty(ZEROED);
    empty.clear();
    empty.full_move_number = 1;
    return empty;
  }
  // Everything is read and checked before the first piece is placed.
  Placed_Piece grid[64];
  read_placement(fields[0], grid);
  const Coord en_passant = fields.size() > 3 ? read_en_passant(fields[3]) : 0;

  Board b(ZEROED);
  b.clear();
  b.full_move_number = 1;
  for (int sq = 0; sq < 64; sq++)
    if (grid[sq].kind != NULL_KIND) b.set_piece(grid[sq].kind, grid[sq].color, Coord(sq));
  if (fields.size() == 1) return b;

  b.set_color(std::tolower(static_cast<unsigned char>(fields[1][0])) == 'w' ? WHITE : BLACK);
  for (int i = 0; i < 4; i++) b.set_castling_right(i, false);
  if (fields.size() == 2) return b;

  for (char ch : fields[2]) {
    switch (ch) {
      case 'Q': b.set_castling_right(WHITE_QUEEN_SIDE, true); break;
      case 'K': b.set_castling_right(WHITE_KING_SIDE, true); break;
      case 'q': b.set_castling_right(BLACK_QUEEN_SIDE, true); break;
      case 'k': b.set_castling_right(BLACK_KING_SIDE, true); break;
      default: break;
    }
  }
  b.set_en_passant_square(en_passant);
  check_en_passant(b);
  if (epd) return b;

  if (fields.size() > 4) read_counter(fields[4], 0, "half-move clock", b.half_move_clock);
  if (fields.size() > 5) read_counter(fields[5], 1, "full-move number", b.full_move_number);
  return b;
}

Board Board::from_fen(const std::string& text, bool epd) { return from_fen(tokenize(text), epd); }

std::string Board::to_fen() const {
  std::string text;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const Coord sq = make_coord(rank, file);
      if (get_kind(sq) == NULL_KIND) {
        empty++;
        continue;
      }
      if (empty) text += char('0' + empty);
      empty = 0;
      text += piece_letter(*this, sq);
    }
    if (empty) text += char('0' + empty);
    if (rank > 0) text += '/';
  }
  text += ' ';
  write_state(text, *this);
  return text;
}

std::ostream& operator<<(std::ostream& os, const Board& b) { return os << b.to_string(); }

std::string Board::to_string() const {
  std::string text;
  write_state(text, *this);
  text += '\n';
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) {
      const Coord sq = make_coord(rank, file);
      if (file) text += ' ';
      text += get_kind(sq) == NULL_KIND ? '.' : piece_letter(*this, sq);
    }
    if (rank > 0) text += '\n';
  }
  return text;
}
