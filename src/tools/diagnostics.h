// Diagnostics on a position: the attack map and the incremental-hashing test.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "board/board.h"
#include "tools/stop.h"

// Compares the incrementally kept hash with the one recomputed from scratch at every node
// of the tree to the given depth, writing "FAIL at depth: <depth>" to out for each node
// that differs. Returns the number of positions of the tree (all depths), less one for
// every position above the last ply whose hash differed. stop is asked between subtrees.
std::uint64_t test_hashing(const Board& board, int depth, std::ostream& out, const Stop_Test& stop);

// The squares attacked by the side not to move, as rows of "X " / ". " from rank 8 down,
// then an empty line.
std::string attack_map(const Board& board);
