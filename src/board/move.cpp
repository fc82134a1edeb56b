// The bracketed diagnostic text of moves and move lists.
#include "board/move.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const Move& m) {
  os << "[Move from " << int(m.from) << " => " << int(m.to) << " ";
  os << m.color << " " << m.kind << " " << m.capture << " " << m.promote << " " << int(m.en_passant)
     << "]";
  return os;
}

std::ostream& operator<<(std::ostream& os, const Move_Vector& v) {
  for (int i = 0; i < v.count; i++) os << v.moves[i] << std::endl;
  return os;
}
