// The repetition table's game positions.
#include "search/repetition.h"

// Leaves the searched line as it is; clear_line empties that.
void Repetition_Table::clear() {
  game.clear();
  game_position = 0;
  std::memset(game_filter, 0, sizeof game_filter);
}

// Without the filter bit, count would never look the position up in game.
void Repetition_Table::push(const Board& b) {
  ++game[b.hash];
  game_position = b.hash;
  game_filter[slot(b.hash) / 64] |= game_bit(b.hash);
}

// Line entries count too: two in the game and one there make three.
bool Repetition_Table::is_triple(const Board& b) const {
  const int count = Repetition_Table::count(b);
  KV_ASSERT(count >= 0);
  return count >= 3;
}
