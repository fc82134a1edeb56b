// The EPD test line: node-count checks ("D<digit> <count>") and the best-move test ("bm
// <move>") on the position of the line's first four words.
#pragma once

#include <iosfwd>

#include "notation/util.h"
#include "search/search_engine.h"
#include "tools/stop.h"

// Runs the operations of one EPD line (the words after the command word) in order; any
// other operation ends the line. Bad operations throw an error text. A best-move test resets
// the engine and searches for a fixed second without looking at the input (the rest of a
// suite waiting there must not shorten it). Results go to out; stop is asked during the
// counts. searched is set as soon as a best-move test starts (also when a later operation
// of the line then throws).
void run_epd(const string_vector& words, Search_Engine& engine, std::ostream& out,
             const Stop_Test& stop, bool& searched);
