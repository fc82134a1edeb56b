// perft, divide and the EPD test line. perft counts the leaf nodes of the legal-move tree
// below a position; every node is made by copying the board and applying the move to the
// copy, the last ply included, so it measures generation and move making together.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "notation/util.h"

std::uint64_t perft(const Board& board, int depth);

// For every legal move, in generation order: the move in coordinate notation, a blank and
// the perft count below it, on standard error. Nothing for a depth below 1.
void divide(const Board& board, int depth);

// Runs the operations of one EPD line (the words after the command word) on the position
// of its first four words: "D<digit> <count>" compares a perft count, "bm <move>" tests the
// search's choice; any other operation ends the line. Bad operations throw an error text.
bool run_epd(const string_vector& words);

// The "bm" operation of an EPD line: position, its four FEN fields joined, and the
// expected move as written. Defined with the search (tools/epd_best_move.cpp).
void run_best_move_test(const Board& position, const std::string& fen, const std::string& san);
