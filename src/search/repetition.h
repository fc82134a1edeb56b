// Repetition_Table: the positions that count for repetitions in a search, those of the game
// (pushed in the order played, the last one being the position the game stands in) and
// those of the line being searched. The game's have no limit, so that a long game without
// NEW never stops the engine; the line is a plain stack beside them, so that searching
// allocates nothing. Each has a filter by the low bits of the hash that tells at once that a
// position is not in it, as nearly every node's is, so that neither the line's scan nor the
// game's lookup is paid for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <boost/unordered_map.hpp>

#include "board/board.h"
#include "search/limits.h"

class Repetition_Table {
 public:
  // The game's positions.
  void clear();
  void push(const Board& b);
  // How many different positions the game has had.
  std::size_t positions() const { return game.size(); }
  bool same_game(const Repetition_Table& other) const {
    return game == other.game && game_position == other.game_position;
  }

  // The line being searched. A line holds at most two positions a ply (a node and its
  // null-move child) below MAX_SEARCH_PLY.
  void line_push(const Board& b) {
    KV_ASSERT(line_length < MAX_LINE);
    line[line_length++] = b.hash;
    ++line_filter[slot(b.hash)];
  }
  void line_pop() { --line_filter[slot(line[--line_length])]; }
  void clear_line() {
    line_length = 0;
    std::memset(line_filter, 0, sizeof line_filter);
  }

  // The occurrences of b in the game and on the line.
  int count(const Board& b) const {
    int n = 0;
    // The node search asks with its own position last on the line: alone in its slot, it
    // is the line's only occurrence.
    const int in_slot = line_filter[slot(b.hash)];
    if (in_slot == 1 && line[line_length - 1] == b.hash)
      n = 1;
    else if (in_slot != 0)
      for (int i = 0; i < line_length; ++i) n += line[i] == b.hash;
    if (!(game_filter[slot(b.hash) / 64] & game_bit(b.hash))) return n;
    auto i = game.find(b.hash);
    return i == game.end() ? n : n + i->second;
  }
  // count as the node search judges a node at this ply: the root, when it is the game's
  // position, is counted in the game's positions and on the line, once for the same
  // occurrence; that entry is no earlier occurrence and is left out.
  int count(const Board& b, int ply) const {
    return count(b) - (ply == 0 && b.hash == game_position ? 1 : 0);
  }
  // Three or more occurrences: moves entered in force mode after a threefold repetition can
  // raise a count beyond 3, and that position is no less a draw.
  bool is_triple(const Board& b) const;

 private:
  static constexpr int MAX_LINE = 2 * MAX_PLY;
  // The filters' slots: a hash falls in the slot of its low bits; in the game's filter, a
  // slot is a bit of the word slot / 64.
  static constexpr hash_t FILTER_MASK = 4095;
  static std::size_t slot(hash_t h) { return std::size_t(h & FILTER_MASK); }
  static std::uint64_t game_bit(hash_t h) { return std::uint64_t(1) << (h & 63); }
  // Position hash to occurrence count over the game; a key is present while its count is
  // at least 1.
  boost::unordered_map<hash_t, int32> game;
  // The key of the last game position pushed (0 when there is none).
  hash_t game_position = 0;
  // A bit per slot that some game position falls in.
  std::uint64_t game_filter[(FILTER_MASK + 1) / 64] = {};
  hash_t line[MAX_LINE];
  int line_length = 0;
  // How many positions of the line fall in each slot.
  std::uint16_t line_filter[FILTER_MASK + 1] = {};
};
