// The tapered form of the evaluation and its trace: the trace's counts weighed by the record
// are the evaluation, for the classic weights moved into the tapered form and for arbitrary
// ones; a mirrored position scores the same; the classic weights in that form score as the
// classic evaluation but for the rounding of the blend; the table of fields covers the
// record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "eval/trace.h"
#include "test_positions.h"

namespace {

std::vector<Board> positions() {
  std::vector<Board> boards = eval_test::epd_positions("wac.epd");
  const std::vector<Board> games = eval_test::random_game_positions(20, 160, 20270103);
  boards.insert(boards.end(), games.begin(), games.end());
  const std::vector<Board> special = eval_test::special_positions();
  boards.insert(boards.end(), special.begin(), special.end());
  return boards;
}

// A pawn table of its own, empty: the main one holds scores of other weights.
struct Own_Pawn_Table {
  std::vector<Pawn_Entry> entries{PAWN_TABLE_SIZE};
  Pawn_Table table{entries.data()};
};

// Every pair of the record drawn at random, the piece-square values around the pieces'
// worth and the other terms small, so that no half leaves 16 bits.
Eval_Weights scrambled_weights(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> small(-40, 40), large(-400, 1200);
  Eval_Weights w;
  w.tapered = true;
  for (int i = 0; i < TERM_WEIGHT_COUNT; ++i) {
    const bool table = i < int(sizeof w.terms.piece_square / sizeof(Pair));
    weight_at(w.terms, i) =
        table ? S(large(random), large(random)) : S(small(random), small(random));
  }
  return w;
}

TEST(TaperedEvalTest, TraceWeighedByTheRecordIsTheEvaluation) {
  const std::vector<Board> boards = positions();
  for (const Eval_Weights& w :
       {classic_weights_tapered(), scrambled_weights(1), scrambled_weights(2)}) {
    Own_Pawn_Table pawns;
    int compared = 0;
    for (const Board& b : boards) {
      Eval eval(b, pawns.table, w);
      if (eval.cannot_mate(WHITE) || eval.cannot_mate(BLACK)) continue;
      Eval_Trace trace(w.terms);
      eval.trace(trace);
      Pair sum = 0;
      for (int i = 0; i < TERM_WEIGHT_COUNT; ++i)
        sum = Pair(std::uint32_t(sum) +
                   std::uint32_t(trace.counts[i]) * std::uint32_t(weight_at(w.terms, i)));
      const int white = std::clamp(eval.blend(sum), -int(MAX_EVALUATION), int(MAX_EVALUATION));
      // Twice: the second evaluation reads the pawn term from the table.
      for (int probe = 0; probe < 2; ++probe)
        ASSERT_EQ(Eval(b, pawns.table, w).evaluate(), b.to_move == WHITE ? white : -white)
            << b.to_fen();
      ++compared;
    }
    EXPECT_GT(compared, 1000);
  }
}

TEST(TaperedEvalTest, MirroredPositionScoresTheSame) {
  // Every term of the tapered form is the same for both colours: the position mirrored,
  // colours and side to move swapped, scores the same for the side to move.
  for (const Eval_Weights& w : {tuned_eval_weights(), scrambled_weights(3)}) {
    Own_Pawn_Table pawns;
    for (const Board& b : positions()) {
      const Board m = eval_test::mirrored(b);
      ASSERT_EQ(Eval(m, pawns.table, w).evaluate(), Eval(b, pawns.table, w).evaluate())
          << b.to_fen();
    }
  }
}

TEST(TaperedEvalTest, ClassicWeightsTaperedScoreAsTheClassicEvaluation) {
  const Eval_Weights tapered = classic_weights_tapered();
  Own_Pawn_Table pawns;
  for (const Board& b : positions()) {
    const int classic = Eval(b).evaluate();
    const int as_tapered = Eval(b, pawns.table, tapered).evaluate();
    // One blend of everything against the classic form's blend of the piece-square sums
    // alone: the integer divisions may round one apart.
    EXPECT_LE(std::abs(classic - as_tapered), 1) << b.to_fen();
  }
}

TEST(TaperedEvalTest, FieldsCoverTheRecordInOrder) {
  int next = 0;
  for (const Weight_Field& field : TERM_WEIGHT_FIELDS) {
    EXPECT_EQ(field.index, next) << field.name;
    EXPECT_EQ(field.count % field.row, 0) << field.name;
    next = field.index + field.count;
  }
  EXPECT_EQ(next, TERM_WEIGHT_COUNT);
}

TEST(TaperedEvalTest, PairsKeepBothHalves) {
  for (int mg : {-32768, -20000, -1, 0, 1, 975, 32767})
    for (int eg : {-32768, -300, -1, 0, 1, 4000, 32767}) {
      EXPECT_EQ(mg_of(S(mg, eg)), mg);
      EXPECT_EQ(eg_of(S(mg, eg)), eg);
    }
  Pair_Sum sum;
  sum.add(S(-7, 3), 5);
  sum.add(S(2, -9), -3);
  EXPECT_EQ(mg_of(sum.total), -41);
  EXPECT_EQ(eg_of(sum.total), 42);
}

}  // namespace
