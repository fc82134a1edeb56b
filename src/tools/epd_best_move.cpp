// The "bm" operation of an EPD line: the engine searches the position for a fixed second
// and passes when its first move is the expected one.
#include <cstdio>
#include <iostream>

#include "tools/perft.h"

void run_best_move_test(const Board& position, const std::string& fen, const std::string& word) {
  Move expected = position.from_san(word);
  std::string san = position.to_san(expected);
  std::cout << "Trying " << fen << " bm " << san << "\n";
  // The search itself (engine reset, 1,000 ms per move, compute_pv to depth 100, then the
  // PASS:/FAIL: line) comes with the search engine; until it is built the test cannot run.
  throw std::string("EPD: bm needs the search engine, which this build does not have yet");
}
