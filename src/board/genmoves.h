// Move generation and attack queries beyond the Board members: legal-move counting and the
// bitboard grid used by diagnostics. The generators themselves are Board members
// (gen_moves, gen_captures, gen_promotions, least_valuable_capture; board/board.h).
#pragma once

#include "board/board.h"

// Number of legal moves of the side to move (0 in mate and in stalemate).
int count_legal_moves(const Board& b);

// Writes the set as eight rows of "X " / ". ", rank 8 first, then an empty line, to
// standard error.
void print_bitboard(bitboard x);
