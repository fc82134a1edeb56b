// Whether a game is over: a draw at exactly 100 plies without capture or pawn move or at
// the third occurrence of the position (in the engine's repetition table), a win when the
// side to move is mated, a draw when it is stalemated; and the result line announcing it.
#pragma once

#include "board/board.h"

class Search_Engine;

enum Status : int { GAME_IN_PROGRESS = 0, GAME_WIN_WHITE = 1, GAME_WIN_BLACK = 2, GAME_DRAW = 3 };

Status game_status(const Board& b, const Search_Engine& engine);

// "1-0 {White mates}", "0-1 {Black mates}" or "1/2-1/2 {Draw}" (every kind of draw), without
// the newline. Asserts that the game is over.
const char* result_line(Status status);
