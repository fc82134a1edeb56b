// Shared helpers of the search tests: positions from FEN, an engine that never waits on
// standard input, and capture of the thinking output.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "board/board.h"
#include "front/session.h"
#include "search/search_engine.h"
#include "search_parts.h"

namespace search_test {

inline Board position(const std::string& fen) { return Board::from_fen(fen, false); }

// The move of b written in coordinate notation, e.g. "e2e4".
inline Move move_of(const Board& b, const std::string& calg) {
  Move_Vector moves(b);
  for (int i = 0; i < moves.count; ++i)
    if (b.to_calg(moves.moves[i]) == calg) return moves.moves[i];
  ADD_FAILURE() << "no move " << calg << " in " << b.to_fen();
  return NULL_MOVE;
}

struct Captured_Stream {
  std::ostream& stream;
  std::ostringstream text;
  std::streambuf* saved;
  explicit Captured_Stream(std::ostream& s) : stream(s), saved(s.rdbuf(text.rdbuf())) {}
  ~Captured_Stream() { stream.rdbuf(saved); }
};

// A fresh engine with a generous fixed time, searching without watching standard input.
class Search_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Search_Engine>();
    engine->set_fixed_time(1000000);
  }

  // A fixed-depth search with its output captured.
  Score search_to(const Board& b, int depth, Move_Vector& pv) {
    Captured_Stream out(std::cout), err(std::cerr);
    const Score s = engine->compute_pv(b, depth, pv);
    thinking = out.text.str();
    return s;
  }

  // The engine's settings, changed by change, for the searches to come.
  template <typename Change>
  void change_settings(Change change) {
    Search_Settings settings = engine->settings();
    change(settings);
    engine->configure(settings);
  }

  Search_Parts parts() { return Search_Parts{*engine}; }
  Search_Record& record() { return parts().record(); }

  std::unique_ptr<Search_Engine> engine;
  std::string thinking;
};

}  // namespace search_test
