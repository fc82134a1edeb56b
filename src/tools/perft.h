// perft and divide. perft counts the leaf nodes of the legal-move tree below a position;
// every node is made by copying the board and applying the move to the copy, so it measures
// generation and move making together. The last ply is made with apply_leaf, which moves the
// pieces and tests the king but leaves the hashes and evaluation sums that no leaf reads.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/board.h"
#include "tools/stop.h"

std::uint64_t perft(const Board& board, int depth);
// The same count, asking stop between subtrees (it throws Tool_Stopped when told to).
std::uint64_t perft(const Board& board, int depth, const Stop_Test& stop);

// For every legal move, in generation order: the move in coordinate notation, a blank and
// the perft count below it, one line each on out. Nothing for a depth below 1.
void divide(const Board& board, int depth, std::ostream& out, const Stop_Test& stop);
