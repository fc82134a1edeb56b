// perft: the number of leaf nodes of the legal-move tree below a position. Every node is made
// by copying the board and applying the move to the copy, the last ply included, so it
// measures generation and move making together. Shared by the PERFT, DIV and EPD commands
// and by the tests.
#pragma once

#include <cstdint>

#include "board/board.h"

std::uint64_t perft(const Board& board, int depth);
