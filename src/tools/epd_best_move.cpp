// The "bm" operation of an EPD line: the engine searches the position for a fixed second
// and passes when its first move is the expected one.
#include <cstdio>
#include <iostream>

#include "front/session.h"
#include "search/search_engine.h"
#include "tools/perft.h"

namespace {
constexpr int32 BEST_MOVE_TIME_MS = 1000;
constexpr int BEST_MOVE_DEPTH = 100;
}  // namespace

void run_best_move_test(const Board& position, const std::string& fen, const std::string& word) {
  Move expected = position.from_san(word);
  std::string san = position.to_san(expected);
  std::cout << "Trying " << fen << " bm " << san << "\n";
  Search_Engine& engine = *Session::engine;
  engine.reset();
  engine.set_fixed_time(BEST_MOVE_TIME_MS);
  Move_Vector pv;
  // Lines waiting on standard input (the rest of a suite) must not shorten the search.
  Session::prepare_search();
  engine.settings.watch_input = false;
  engine.compute_pv(position, BEST_MOVE_DEPTH, pv);
  Session::running = false;  // the engine is left frozen
  std::cout << (pv.count > 0 && pv[0] == expected ? "PASS: " : "FAIL: ") << fen << " bm " << san
            << "\n\n";
}
