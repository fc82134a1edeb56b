// The pawn-structure dump: self-play games whose pawn placements are written to a file for
// later study.
#pragma once

#include <iosfwd>

#include "board/board.h"
#include "search/search_engine.h"
#include "tools/stop.h"

// One line of the file: for squares a1 to h8 "1 " where a White pawn stands and "0 "
// elsewhere, then the same 64 entries for the Black pawns, then a newline.
void write_pawn_line(std::ostream& os, const Board& board);

// Plays games of the engine against itself on board, each from the initial position,
// under the engine's time controls, writing every position's pawns to the file
// "pawn_struct" and every position and result line to out. games < 0: until stop says
// so (it is asked before every move). When the file cannot be created, or a write fails,
// throws an error text that says why; after a failed write the file is cut back to its
// complete lines (removed when there are none) and the text says how many it holds.
void dump_pawns(Board& board, Search_Engine& engine, long games, std::ostream& out,
                const Stop_Test& stop);
