// Static exchange evaluation and the quiescence search.
#include <algorithm>
#include <bit>
#include <vector>

#include "../eval/test_positions.h"
#include "eval/eval.h"
#include "search/exchange.h"
#include "search_fixture.h"
#include "see_reference.h"

namespace {

using namespace search_test;

struct See_Case {
  const char* name;
  const char* fen;
  const char* move;
  int expected;
};

class Exchange : public Search_Test {};

TEST_F(Exchange, ValuesOfCaptures) {
  const See_Case cases[] = {
      {"pawn takes a defended queen", "4k3/8/4p3/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 875},
      {"queen takes a pawn defended by a pawn", "4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -875},
      {"rook takes a knight defended by a pawn", "4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", "d1d5",
       -175},
      {"rook takes an undefended knight", "4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", 325},
      {"knight takes a knight defended once", "4k3/8/4p3/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 0},
      {"bishop takes a knight defended by a pawn", "4k3/8/4p3/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5",
       0},
      // The rook behind the first one joins in once the first has gone: the rotated
      // occupancies follow the exchange.
      {"doubled rooks against a defending rook", "3rk3/8/8/3n4/8/8/3R4/3RK3 w - - 0 1", "d2d5",
       325},
      {"bishop behind a queen on the diagonal", "4k3/8/2p5/3n4/4Q3/5B2/8/4K3 w - - 0 1", "e4d5",
       -550},
      {"en passant is worth a pawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
      {"a quiet move is worth nothing", "4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d2", 0},
  };
  for (const See_Case& c : cases) {
    const Board b = position(c.fen);
    const Move m = move_of(b, c.move);
    EXPECT_EQ(see(b, m), c.expected) << c.name;
    // The exchange works on a copy: the board is untouched.
    EXPECT_EQ(b.to_fen(), position(c.fen).to_fen()) << c.name;
  }
}

TEST_F(Exchange, AgreesWithTheCaptureByCaptureReference) {
  // Every capture of every position of the suites, and of the positions one move further
  // on, valued as the plain recursion over a scratch board values it.
  std::vector<Board> boards;
  for (const char* name : {"perftsuite.epd", "wac.epd"})
    for (const Board& b : eval_test::epd_positions(name)) {
      boards.push_back(b);
      const Move_Vector moves(b);
      for (int i = 0; i < moves.count; ++i) {
        Board after = b;
        if (after.apply(moves.moves[i]) && std::popcount(after.kings()) == 2)
          boards.push_back(after);
      }
    }
  ASSERT_GT(boards.size(), 5000u);
  long captures = 0;
  for (const Board& b : boards) {
    Move_Vector moves;
    b.gen_captures(moves);
    for (int i = 0; i < moves.count; ++i) {
      const Move m = moves.moves[i];
      const int expected = see_reference::see(b, m);
      ASSERT_EQ(see(b, m), expected) << b.to_fen() << " " << b.to_calg(m);
      // Clamped to a window, as the searches ask for it: the window of the sign, and windows
      // around, at and beside the value, where the exchange may stop early.
      for (const int lo : {-1, expected - 100, expected - 1, expected, expected + 25, -2000}) {
        const int hi = lo == -1 ? INFINITE_SCORE : lo + (lo == -2000 ? 4000 : 1);
        ASSERT_EQ(see_within(b, m, lo, hi), std::clamp(expected, lo, hi))
            << b.to_fen() << " " << b.to_calg(m) << " [" << lo << ", " << hi << "]";
      }
      ++captures;
    }
  }
  EXPECT_GT(captures, 40000);
}

class Quiescence : public Search_Test {};

TEST_F(Quiescence, DeltaPruningMargin) {
  const Board b = position("r3k3/8/8/8/8/8/8/4K2R w - - 0 1");
  const Score e = Eval(b).evaluate();
  struct Case {
    int below;
    bool pruned;
  } cases[] = {{976, true}, {975, false}, {2000, true}};
  for (const Case& c : cases) {
    record().dlt = 0;
    const Score alpha = Score(e + c.below);
    const Score s = parts().quiesce(b, alpha, Score(alpha + 50));
    EXPECT_EQ(record().dlt, c.pruned ? 1u : 0u) << c.below;
    EXPECT_EQ(s, alpha) << c.below;  // nothing reaches alpha either way
  }
}

TEST_F(Quiescence, StandPatAndCaptures) {
  // A quiet position returns its stand-pat score, or alpha when that is higher.
  const Board quiet = position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Score e = Eval(quiet).evaluate();
  EXPECT_EQ(parts().quiesce(quiet, -30000, 30000), e);
  EXPECT_EQ(parts().quiesce(quiet, Score(e + 10), Score(e + 20)), e + 10);
  // A stand pat at or above beta is returned as it is, above beta.
  record().qnodes = 0;
  EXPECT_EQ(parts().quiesce(quiet, Score(e - 100), Score(e - 50)), e);
  EXPECT_EQ(record().qnodes, 1u);

  // A hanging queen is taken; a queen guarded by a pawn is not taken by the queen.
  const Board hanging = position("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1");
  const Score win = parts().quiesce(hanging, -30000, 30000);
  EXPECT_GT(win, Eval(hanging).evaluate() + 800);
  const Board guarded = position("4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1");
  record().qnodes = 0;
  EXPECT_EQ(parts().quiesce(guarded, -30000, 30000), Eval(guarded).evaluate());
  EXPECT_EQ(record().qnodes, 1u);  // the losing capture is never searched
}

TEST_F(Quiescence, QuietQueenPromotionIsTried) {
  const Board b = position("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  record().qnodes = 0;
  const Score s = parts().quiesce(b, -30000, 30000);
  EXPECT_GT(s, Eval(b).evaluate() + 700);
  EXPECT_EQ(record().qnodes, 2u);
}

TEST_F(Quiescence, InCheckTheTunedRulesSearchEvasions) {
  // Mated at the node: the classic rules stand pat on the material, the tuned ones score the
  // mate at the ply of the node (as the main search does), whatever the window.
  const Board mated = position("7k/6Q1/5K2/8/8/8/8/8 b - - 0 1");
  const Score stand_pat = Eval(mated).evaluate();
  EXPECT_EQ(parts().quiesce(mated, -30000, 30000), stand_pat);
  parts().rules() = rule_set(RULES_TUNED).search;
  for (const int ply : {0, 5}) {
    record().quiescence_ply = ply;
    EXPECT_EQ(parts().quiesce(mated, -30000, 30000), ply - MATE_SCORE) << ply;
    EXPECT_EQ(parts().quiesce(mated, Score(ply - MATE_SCORE), 30000), ply - MATE_SCORE) << ply;
  }
  record().quiescence_ply = 0;
  // Not mated: the king takes the checking queen, and two bare kings are a draw.
  const Board escape = position("7k/6Q1/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(parts().quiesce(escape, -30000, 30000), 0);
}

}  // namespace
