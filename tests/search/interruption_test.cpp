// Interrupted searches: with no time set an iteration stops once it has used its node
// budget, whatever kind of node reaches it; a search whose first iteration is cut still
// plays a legal move; a fixed time per move is kept even when every iteration is small.
#include <gtest/gtest.h>

#include <vector>

#include "board/genmoves.h"
#include "search_fixture.h"

namespace {

using search_test::Search_Test;

const char* const MIDDLE_GAMES[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

// Rook endings where the node that makes 65,536 is a quiescence node and the next one a
// full-width node.
const char* const ROOK_ENDINGS[] = {
    "r3k2r/8/8/8/8/8/8/1R2K2R w Kkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K1R1 w Qkq - 0 1",
    "r3k2r/8/8/8/8/8/8/2R1K2R b Kkq - 0 1",
    "R6r/8/8/2K5/5k2/8/8/r6R w - - 0 1",
};

// Queens on every other square: the quiescence search of the first iteration alone needs
// far more than 65,536 nodes.
const char* const QUEENS =
    "1q1q1q1k/q1q1q1q1/1Q1Q1Q1Q/Q1Q1Q1Q1/1q1q1q1q/q1q1q1q1/1Q1Q1Q1Q/K1Q1Q1Q1 w - - 0 1";

TEST_F(Search_Test, NoTimeSetStopsAtTheFirstIterationOverItsNodeBudget) {
  std::vector<const char*> fens(std::begin(MIDDLE_GAMES), std::end(MIDDLE_GAMES));
  fens.insert(fens.end(), std::begin(ROOK_ENDINGS), std::end(ROOK_ENDINGS));
  for (const char* fen : fens) {
    // No time control set: the first poll of the first iteration that reaches 65,536 nodes
    // stops the search.
    engine = std::make_unique<Search_Engine>();
    Move_Vector pv;
    search_to(search_test::position(fen), MAX_DEPTH, pv);
    EXPECT_TRUE(engine->record().interrupted) << fen;
    // The counters of the cut iteration stand where the poll threw.
    const Search_Engine::counter used = engine->record().nodes + engine->record().qnodes;
    EXPECT_GE(used, NO_TIME_NODE_BUDGET) << fen;
    EXPECT_LT(used, NO_TIME_NODE_BUDGET + POLL_INTERVAL) << fen;
  }
}

TEST_F(Search_Test, CutFirstIterationStillGivesALegalMove) {
  const Board b = search_test::position(QUEENS);
  for (bool clock : {false, true}) {
    engine = std::make_unique<Search_Engine>();
    if (clock) {
      engine->set_level(0, 300000, 0);
      engine->set_time_remaining(0);
    } else {
      engine->set_fixed_time(0);
    }
    Move_Vector pv;
    search_to(b, MAX_DEPTH, pv);  // the deadline passes long before the first iteration ends
    ASSERT_GT(pv.count, 0);
    Board copy = b;
    EXPECT_TRUE(copy.apply(pv.moves[0])) << b.to_calg(pv.moves[0]);
  }
}

TEST_F(Search_Test, EmptyClockStillSearchesTheFirstIteration) {
  // With no time left the budget is 0 and the deadline is the start itself; the first
  // iteration is never skipped, so there is always a move.
  for (const char* fen : MIDDLE_GAMES) {
    engine = std::make_unique<Search_Engine>();
    engine->set_level(0, 300000, 0);
    engine->set_time_remaining(0);
    Move_Vector pv;
    search_to(search_test::position(fen), MAX_DEPTH, pv);
    ASSERT_GT(pv.count, 0) << fen;
    EXPECT_GE(engine->record().iteration_nodes[1], Search_Engine::counter(1)) << fen;
  }
}

// A minimum depth: the iterations up to it run whatever the clock, the others not at all
// once the deadline has passed, in every time mode.
TEST_F(Search_Test, EmptyClockStillSearchesTheMinimumDepth) {
  const Board b = search_test::position(MIDDLE_GAMES[0]);
  for (const int min_depth : {1, 4}) {
    for (const bool fixed_time : {true, false}) {
      engine = std::make_unique<Search_Engine>();
      if (fixed_time) {
        engine->set_fixed_time(0);
      } else {
        engine->set_level(0, 300000, 0);
        engine->set_time_remaining(0);
      }
      change_settings([min_depth](Search_Settings& s) { s.min_depth = min_depth; });
      Move_Vector pv;
      search_to(b, MAX_DEPTH, pv);
      EXPECT_EQ(engine->record().completed_iterations, min_depth) << fixed_time;
      ASSERT_GT(pv.count, 0);
    }
  }
}

TEST_F(Search_Test, FixedTimeEndsARunOfSmallIterations) {
  // A mate in three found at depth 2: every later iteration is tiny; the search must still
  // stop at its deadline instead of running on to depth 256.
  const Board b = search_test::position("5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1");
  engine->set_fixed_time(20);
  Move_Vector pv;
  search_to(b, MAX_DEPTH, pv);
  // However slow the machine, 20 ms are not 256 iterations: the deadline ended the search.
  EXPECT_LT(engine->record().completed_iterations, MAX_DEPTH);
  EXPECT_TRUE(engine->record().interrupted);
  ASSERT_GT(pv.count, 0);
}

}  // namespace
