// Move generation and attack queries beyond the Board members: legal-move counting and the
// bitboard grid used by diagnostics. The generators themselves are Board members
// (gen_moves, gen_captures, gen_promotions, least_valuable_capture; board/board.h).
#pragma once

#include <string>

#include "board/board.h"

// Number of legal moves of the side to move (0 in mate and in stalemate); each move is made
// on a copy with Board::apply_leaf.
int count_legal_moves(const Board& b);

// The set as eight rows of "X " / ". ", rank 8 first, each ended by a newline, then an
// empty line.
std::string bitboard_text(bitboard x);
