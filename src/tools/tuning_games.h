// Self-play games for the evaluation tuner (tools/tuner.h): their quiet positions, each
// labelled with the game's result, one line per position.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <random>

#include "board/board.h"
#include "search/search_engine.h"
#include "tools/stop.h"

struct Tuning_Games_Settings {
  long games = 100;
  // The seed of the random opening moves: the same seed, node count and engine give the
  // same games.
  std::uint64_t seed = 1;
  // Each game starts with this many random legal moves from the initial position, then the
  // engine plays both sides searching this many nodes a move.
  int random_plies = 8;
  std::uint64_t nodes = 20000;
};

// Whether a position is quiet enough for the tuner: the side to move is not in check and no
// capture or promotion wins material by the exchange rule.
bool quiet_for_tuning(const Board& b);

// Plays the games (settings.games of them), writing every quiet position after the random
// moves with the game's result, one line each: the FEN, ';', the result for White (1, 0.5
// or 0). A game ends by mate, stalemate, the fifty-move rule, the
// third repetition or neither side able to mate; it is adjudicated once the side to move
// has scored a rook or more ahead, or behind, for eight plies in a row, and drawn after
// 400 plies. A game whose first search scores more than two pawns for either side is
// replayed with the next random moves. The engine searches with its settings' rule set.
// Asks stop before every move; returns the number of positions written.
std::uint64_t play_tuning_games(Search_Engine& engine, const Tuning_Games_Settings& settings,
                                std::ostream& out, const Stop_Test& stop);
