// The EPD best-move test: the state its search starts from.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/board.h"
#include "notation/notation.h"
#include "search/search_engine.h"
#include "tools/epd.h"

namespace {

// The test searches its position as the engine's game position, as SETBOARD leaves it: a
// line that comes back to the position is then a repetition in every root search, so the
// test judges the lines a front end's search of the same position judges. The game's
// earlier positions are gone with the reset.
TEST(EpdTest, BestMoveTestSearchesItsPositionAsTheGamePosition) {
  const string_vector words = {"3r3k/1r3p1p/p1pB1p2/8/p1qNP1Q1/P6P/1P4P1/3R3K", "w", "-", "-",
                               "bm", "Qf4"};
  const Board position = Board::from_fen(words[0] + " w - -", true);
  Search_Engine engine;
  engine.add_game_position(Board::from_fen(START_FEN, false));
  std::ostringstream out;
  bool searched = false;
  run_epd(words, engine, out, [] { return false; }, searched);
  EXPECT_TRUE(searched);
  const std::string fen = words[0] + " w - -";
  EXPECT_EQ(out.str().rfind("Trying " + fen + " bm Qf4\n", 0), 0u) << out.str();
  EXPECT_TRUE(out.str().find("PASS: " + fen) != std::string::npos ||
              out.str().find("FAIL: " + fen) != std::string::npos)
      << out.str();
  const Repetition_Table& seen = engine.repetitions();
  EXPECT_EQ(seen.positions(), 1u);
  EXPECT_EQ(seen.count(position), 1);
  EXPECT_EQ(seen.count(Board::from_fen(START_FEN, false)), 0);
}

}  // namespace
