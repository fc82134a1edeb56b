// Text forms of colours and kinds.
#include "board/common.h"

#include <cctype>
#include <ostream>
#include <string>

// Converts kinds to and from single letters and prints colours and kinds by name; a value without
// a case throws a std::string.
char to_char(Kind k) {
  switch (k) {
    case PAWN: return 'P';
    case ROOK: return 'R';
    case KNIGHT: return 'N';
    case BISHOP: return 'B';
    case QUEEN: return 'Q';
    case KING: return 'K';
    // One-way: to_kind has no case for '?', so reading this letter back throws.
    case NULL_KIND: return '?';
  }
  throw std::string("Failure in to_char");
}

Kind to_kind(char c) {
  // toupper needs an unsigned char value or EOF, so the cast keeps negative chars out.
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'P': return PAWN;
    case 'R': return ROOK;
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'Q': return QUEEN;
    case 'K': return KING;
  }
  throw std::string("Failure in to_kind");
}

std::ostream& operator<<(std::ostream& os, Color c) {
  switch (c) {
    case WHITE: return os << "WHITE";
    case BLACK: return os << "BLACK";
    // NULL_COLOR (-1) lands here and throws, whereas the Kind overload prints NULL_KIND.
    default: break;
  }
  throw std::string("Failure in operator<< (Color c)");
}

std::ostream& operator<<(std::ostream& os, Kind k) {
  switch (k) {
    case PAWN: return os << "PAWN";
    case ROOK: return os << "ROOK";
    case KNIGHT: return os << "KNIGHT";
    case BISHOP: return os << "BISHOP";
    case QUEEN: return os << "QUEEN";
    case KING: return os << "KING";
    case NULL_KIND: return os << "NULL_KIND";
  }
  throw std::string("Failure in operator<< (Kind k)");
}
