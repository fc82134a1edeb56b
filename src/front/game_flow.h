// The game flow: whether a game is over, reading the opponent's move against the legal
// moves of the position.
#pragma once

#include <string>

#include "board/board.h"

enum Status : int { GAME_IN_PROGRESS = 0, GAME_WIN_WHITE = 1, GAME_WIN_BLACK = 2, GAME_DRAW = 3 };

// The state of the game on b: a draw at exactly 100 plies without capture or pawn move or
// at the third occurrence of the position (in the search engine's repetition table), a win
// when the side to move is mated, a draw when it is stalemated.
Status game_status(const Board& b);

// Finds the legal move of b that the coordinate text denotes (from, to and, for a pawn, the
// promotion letter): true and the generated move in m, or false when the text is no legal
// move of b (too short, not a square pair, an empty origin, an illegal or missing promotion,
// a move the board refuses).
bool find_legal_move(const Board& b, const std::string& text, Move& m);
