// Repetition_Table: the positions that count for repetitions in a search, those of the game
// (pushed in the order played, the last one being the position the game stands in) and
// those of the line being searched. The game's have no limit, so that a long game without
// NEW never stops the engine; the line is a plain stack beside them, so that searching
// allocates nothing.
#pragma once

#include <cstddef>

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
  }
  void line_pop() { --line_length; }
  void clear_line() { line_length = 0; }

  // The occurrences of b in the game and on the line.
  int count(const Board& b) const {
    int n = 0;
    for (int i = 0; i < line_length; ++i) n += line[i] == b.hash;
    if (game.empty()) return n;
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
  // Position hash to occurrence count over the game; a key is present while its count is
  // at least 1.
  boost::unordered_map<hash_t, int32> game;
  // The key of the last game position pushed (0 when there is none).
  hash_t game_position = 0;
  hash_t line[MAX_LINE];
  int line_length = 0;
};
