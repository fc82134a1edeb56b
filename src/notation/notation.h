// Text forms of positions and moves: FEN reading and writing, the diagram text, EPD field
// splitting (here) and the square names shared with move notation. The readers and writers
// themselves are Board members (board/board.h).
#pragma once

#include <iosfwd>
#include <string>

#include "board/board.h"
#include "notation/util.h"

extern const char* const START_FEN;

// The board's state line and diagram (Board::to_string).
std::ostream& operator<<(std::ostream& os, const Board& b);

// Refuses (with an error text) a position the game cannot be played from: anything but
// exactly one king of each colour. The FEN reader accepts such placements.
void check_kings(const Board& b);

// Refuses (with an error text) a position that play cannot have reached: check_kings, then
// the side not to move in check (its king could be taken), of which kings standing next to
// each other are a case with their own text. The commands that set a position to play or
// search call this.
void check_playable(const Board& b);

// File letter and rank digit of a square, e.g. 28 is "e4".
std::string square_name(Coord sq);
