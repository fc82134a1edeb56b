// The repetition table's game positions.
#include "search/repetition.h"

void Repetition_Table::clear() {
  game.clear();
  game_position = 0;
  std::memset(game_filter, 0, sizeof game_filter);
}

void Repetition_Table::push(const Board& b) {
  ++game[b.hash];
  game_position = b.hash;
  game_filter[(b.hash & FILTER_MASK) / 64] |= std::uint64_t(1) << (b.hash & 63);
}

bool Repetition_Table::is_triple(const Board& b) const {
  const int count = Repetition_Table::count(b);
  KV_ASSERT(count >= 0);
  return count >= 3;
}
