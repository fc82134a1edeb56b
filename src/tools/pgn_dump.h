// The PGN dump: runs the PGN reader over a file and reports each game read.
#pragma once

#include <iosfwd>
#include <string>

// Writes "Reading a game..." before every read, then the Event tag of the game read in the
// pass before, "Finished a game." after each game, and "Null game." at the end.
void dump_pgn(const std::string& path, std::ostream& os);
