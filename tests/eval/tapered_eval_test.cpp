// The tapered form of the evaluation and its trace: the trace's counts weighed by the record
// are the evaluation, for the classic weights moved into the tapered form and for arbitrary
// ones; a mirrored position scores the same; the classic weights in that form score as the
// classic evaluation but for the rounding of the blend; every weight's count is that of a
// square-by-square second count; the attack terms count what the pieces attack; the table of
// fields covers the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "eval/trace.h"
#include "reference_trace.h"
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

TEST(TaperedEvalTest, TraceCountsAreThoseOfTheSquareBySquareCount) {
  // With the test above, the evaluation is the second count weighed: a term counted on the
  // wrong colour, square or kind shows here by its field's name.
  const Term_Weights& w = tuned_eval_weights().terms;
  Own_Pawn_Table pawns;
  for (const Board& b : positions()) {
    Eval_Trace traced(w), counted(w);
    Eval(b, pawns.table, tuned_eval_weights()).trace(traced);
    reference::tapered_counts(b, w, counted);
    for (const Weight_Field& f : TERM_WEIGHT_FIELDS)
      for (int i = f.index; i < f.index + f.count; ++i)
        ASSERT_EQ(traced.counts[i], counted.counts[i])
            << f.name << "[" << i - f.index << "] in " << b.to_fen();
  }
}

// One weight's count in the trace of a position: White's count less Black's.
int traced_count(const std::string& fen, const std::string& field, int offset) {
  const Eval_Weights& w = tuned_eval_weights();
  Own_Pawn_Table pawns;
  Eval_Trace trace(w.terms);
  Eval(Board::from_fen(fen, false), pawns.table, w).trace(trace);
  for (const Weight_Field& f : TERM_WEIGHT_FIELDS)
    if (f.name == field) return trace.counts[f.index + offset];
  ADD_FAILURE() << "no field " << field;
  return 0;
}

TEST(TaperedEvalTest, AttackTermsCountWhatThePiecesAttack) {
  // Kinds: knight, bishop, rook, queen for the attacks, checks and mobility; pawn first for
  // the threats.
  struct Case {
    const char* fen;
    const char* field;
    int offset, count;
  } const cases[] = {
      // The rook attacks the knight, which nothing defends; a pawn defending it makes it safe.
      {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "hanging", 1, 1},
      {"4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", "hanging", 1, 0},
      // The pawn attacks the knight: a pawn threat, and the knight hangs.
      {"4k3/8/8/2n5/1P6/8/8/4K3 w - - 0 1", "pawn_threat", 1, 1},
      {"4k3/8/8/2n5/1P6/8/8/4K3 w - - 0 1", "hanging", 1, 1},
      // The knight attacks the pawn on c3 and steps onto d2, which that pawn attacks.
      {"4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", "minor_threat", 0, 1},
      {"4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", "unsafe_mobility", 0, 1},
      {"4k3/8/8/8/8/2p5/8/1N2K3 w - - 0 1", "knight_mobility", 0, 3},
      // Ra8+ is safe until a bishop guards a8; Kg1 is never a check square of its own rook.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "safe_checks", 2, 1},
      {"4k3/8/8/3b4/8/8/8/R3K3 w - - 0 1", "safe_checks", 2, 0},
      // The knight on f5 checks from e7 and h6, neither guarded, and attacks g7 of the
      // king's zone; Black has no piece near White's king.
      {"6k1/8/8/5N2/8/8/8/6K1 w - - 0 1", "safe_checks", 0, 2},
      {"6k1/8/8/5N2/8/8/8/6K1 w - - 0 1", "king_zone_attacks", 0, 1},
      {"6k1/8/8/5N2/8/8/8/6K1 w - - 0 1", "king_attackers", 1, 1},
      {"6k1/8/8/5N2/8/8/8/6K1 w - - 0 1", "king_attackers", 0, -1},
      // A queen and a rook on the zone of the king on g8: two attackers.
      {"6k1/8/8/8/8/8/7Q/5RK1 w - - 0 1", "king_attackers", 2, 1},
      {"6k1/8/8/8/8/8/7Q/5RK1 w - - 0 1", "king_zone_attacks", 2, 2},
      {"6k1/8/8/8/8/8/7Q/5RK1 w - - 0 1", "king_zone_attacks", 3, 2},
      // The bishop on c1 stands on the dark squares with the pawn on b2, not the one on a2.
      {"4k3/8/8/8/8/8/PP6/2B1K3 w - - 0 1", "bishop_own_pawns", 0, 1},
      // No own pawn on h for the king on g1; none on d, e or f for the king on e8.
      {"4k3/8/8/8/8/8/5PP1/6K1 w - - 0 1", "king_open_files", 0, -2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(traced_count(c.fen, c.field, c.offset), c.count)
        << c.fen << " " << c.field << "[" << c.offset << "]";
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
