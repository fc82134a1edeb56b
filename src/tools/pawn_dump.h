// The pawn-structure dump: self-play games whose pawn placements are written to a file for
// later study.
#pragma once

#include <iosfwd>

#include "board/board.h"

// One line of the file: for squares a1 to h8 "1 " where a White pawn stands and "0 "
// elsewhere, then the same 64 entries for the Black pawns, then a newline.
void write_pawn_line(std::ostream& os, const Board& board);

// Plays games of the engine against itself on the session's board from the initial
// position, under the time controls in force, writing every position's pawns to the file
// "pawn_struct" and every position and result to standard output. games < 0: for ever.
void dump_pawns(long games);
