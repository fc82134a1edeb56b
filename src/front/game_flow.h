// The game flow: whether the session's game is over, reading the opponent's move against
// the legal moves of the position.
#pragma once

#include <string>

#include "board/board.h"
#include "search/game_status.h"

// The state of the game on b, with the session's engine holding the game's positions.
Status game_status(const Board& b);

// Finds the legal move of b that the coordinate text denotes (from, to and, for a pawn, the
// promotion letter): true and the generated move in m, or false when the text is no legal
// move of b (too short, not a square pair, an empty origin, an illegal or missing promotion,
// a move the board refuses).
bool find_legal_move(const Board& b, const std::string& text, Move& m);

// Whether a word has the form of a move, legal or not: coordinate text (e2e4, e7e8q), or
// standard algebraic notation (e4, Nbd7, exd5, e8=Q, O-O, with a check sign or not) as a
// whole (the SAN reader itself passes over what follows a move it has read).
bool reads_as_coordinates(const std::string& word);
bool reads_as_san(const std::string& word);

// Finds the legal moves, one or two in a row, that lead from the position from to the
// position to: the same pieces, side to move, castling rights, clocks and en-passant
// capture (an en-passant square where no pawn can take counts as none, as front ends write
// it either way). Returns how many (the moves in path), 0 when no such moves exist.
int moves_between(const Board& from, const Board& to, Move path[2]);
