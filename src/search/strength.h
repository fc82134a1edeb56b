// Play at a chosen strength: what a level lets the search see (nodes, depth) and how it
// chooses its move among the best few lines, with errors whose size and frequency depend on
// the level; the random choices are a function of the seed and the position, so that a
// game can be repeated.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "platform/platform.h"

class Search_Engine;

// The strength options: whether the engine plays at a level, the level on the scale of
// ratings, and the seed of its random choices.
struct Strength {
  static constexpr int MIN_ELO = 800;
  static constexpr int MAX_ELO = 2200;
  static constexpr int DEFAULT_ELO = 1500;
  static constexpr std::int32_t MAX_SEED = 2147483647;
  bool limited = false;
  int elo = DEFAULT_ELO;
  std::uint32_t seed = 0;
};

// What a level does to a move search.
struct Level {
  std::uint64_t nodes;  // the move's search ends after this many nodes
  int depth;            // and after this many plies
  int lines;            // the best lines it finds, the move being chosen among them
  int error_permille;   // how often the move is chosen among the lines at all
  int noise;            // the size of an error: centipawns of random bonus per line
  clock_ms_t delay_ms;  // the least time a move takes (what the budget allows of it)
};

// The level of a rating from MIN_ELO to MAX_ELO (clamped), between the table's rows.
Level level_of(int elo);

// The random numbers of one move: a stream drawn from the seed and the position's key.
class Level_Random {
 public:
  Level_Random(std::uint32_t seed, hash_t key);
  // A number from 0 to n - 1.
  std::uint32_t below(std::uint32_t n);

 private:
  std::uint64_t state;
};

// The index of the line to play among count lines with these scores (best first).
int choose_line(const Level& level, const Score* scores, int count, Level_Random& random);

// The least time the move takes at this level, given the search's budget in milliseconds
// (negative: none): the level's delay, never more than a quarter of the budget.
clock_ms_t level_delay(const Level& level, clock_ms_t budget);

// The engine's move search of b to depth at most, at the strength's level: the search
// limited as the level says (within the settings' own node limit), on the main thread
// alone, the move chosen among its lines; pv receives the line played and the result is its
// score. The engine's settings (lines, node limit, helpers) are given back as they were.
Score search_at_level(Search_Engine& engine, const Board& b, int depth, const Strength& strength,
                      Move_Vector& pv);
