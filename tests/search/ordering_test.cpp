// Move ordering scores, the killer tables and the history tables.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "search_fixture.h"

namespace {

using namespace search_test;

class Ordering : public Search_Test {
 protected:
  Ordering_Tables& tables() { return parts().ordering(); }
  int32 score_of(const Board& b, int ply, const std::string& calg) {
    const Move_Vector moves(b);
    int32 scores[256];
    parts().score_moves(b, ply, moves, scores);
    for (int i = 0; i < moves.count; ++i)
      if (b.to_calg(moves.moves[i]) == calg) return scores[i];
    ADD_FAILURE() << "no move " << calg;
    return 0;
  }
  void store_table_move(const Board& b, const std::string& calg) {
    parts().tt_update(b, 1, 0, Move_Vector(move_of(b, calg)), 0, -1, 1);
  }
};

// White: Ke1 Ra1 Rh1 Qd1 Nc3 Pa7; Black: Ke8 Qb4 Nd5 Pe6: every scoring rule has a move
// to apply to (the ordering works on pseudo-legal moves, so the pinned knight counts).
const char* const MIXED = "4k3/P7/4p3/3n4/1q6/2N5/8/R2QK2R w KQ - 0 1";

TEST_F(Ordering, ScoresOfTheRules) {
  const Board b = position(MIXED);
  struct Case {
    const char* move;
    int ply;
    int32 expected;
  } cases[] = {
      {"c3d5", 0, 100 + 100000},  // N takes N, e6 takes back, the queen takes again
      {"c3b1", 0, 0},             // quiet, no history
      {"a7a8q", 0, 75000},        // quiet queen promotion
      {"a7a8n", 0, 0},            // under-promotion is a quiet move
      {"e1g1", 0, 5000},          // castling
      {"d1d5", 0, -550},          // losing capture (325 - 975 + 100): SEE, then quiet bonuses
  };
  for (const Case& c : cases) EXPECT_EQ(score_of(b, c.ply, c.move), c.expected) << c.move;
}

TEST_F(Ordering, TableMoveKillersAndRecapture) {
  const Board b = position(MIXED);
  const Move quiet = move_of(b, "c3b1"), other = move_of(b, "h1h2"), losing = move_of(b, "d1d5");
  // The table move scores 150000 even when it is a losing capture or a killer.
  store_table_move(b, "d1d5");
  tables().killers[3] = losing;
  EXPECT_EQ(score_of(b, 3, "d1d5"), 150000);
  engine->reset();
  EXPECT_EQ(parts().tt_move(b), NULL_MOVE);

  tables().killers[5] = quiet;
  tables().killers[3] = other;
  tables().killers2[5] = other;
  EXPECT_EQ(score_of(b, 5, "c3b1"), 25000);
  EXPECT_EQ(score_of(b, 5, "h1h2"), 24999);  // killers two plies up before killers2
  tables().killers[3] = NULL_MOVE;
  EXPECT_EQ(score_of(b, 5, "h1h2"), 10000);
  tables().killers2[5] = NULL_MOVE;
  tables().killers2[3] = other;
  EXPECT_EQ(score_of(b, 5, "h1h2"), 9999);
  // Plies 0 and 1 never look two plies up.
  tables().killers[0] = other;
  EXPECT_EQ(score_of(b, 2, "h1h2"), 24999);
  EXPECT_EQ(score_of(b, 1, "h1h2"), 0);

  // A losing capture that is a killer scores its SEE plus the killer bonus.
  tables().killers[4] = losing;
  EXPECT_EQ(score_of(b, 4, "d1d5"), -550 + 25000);

  // Mate killers of this ply and two plies up.
  tables().mate_killers[6] = quiet;
  tables().mate_killers[4] = other;
  EXPECT_EQ(score_of(b, 6, "c3b1"), 125000);
  EXPECT_EQ(score_of(b, 6, "h1h2"), 124999);

  // A capture onto the square the previous move went to: SEE + 50000, even when that
  // move was no capture and the SEE is negative.
  parts().current_move()[7] = Move(60, 35, BLACK, KING);  // any move ending on d5
  EXPECT_EQ(score_of(b, 8, "d1d5"), -550 + 50000);
  EXPECT_EQ(score_of(b, 8, "c3d5"), 100 + 50000);
  // Captures elsewhere: SEE + 100000 when winning, 50000 when even.
  const Board win = position("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(score_of(win, 0, "d1d5"), 975 + 100000);
  const Board even = position("4k3/8/4p3/3n4/8/4N3/8/4K3 w - - 0 1");
  EXPECT_EQ(score_of(even, 0, "e3d5"), 50000);
}

TEST_F(Ordering, HistoryScaleAndStableOrder) {
  const Board b = position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  // With all history zero the generation order stays.
  Move_Vector generated(b), ordered(b);
  parts().order_moves(b, 0, ordered);
  ASSERT_EQ(generated.count, ordered.count);
  for (int i = 0; i < generated.count; ++i) EXPECT_EQ(generated.moves[i], ordered.moves[i]);

  const Move a1a5 = move_of(b, "a1a5"), a1a3 = move_of(b, "a1a3");
  tables().history_update(3, 0, a1a5, 0);  // +8
  tables().history_update(1, 0, a1a3, 0);  // +2
  EXPECT_EQ(tables().history[0][32].moves, 8u);
  EXPECT_EQ(tables().history_max, 8u);
  EXPECT_EQ(score_of(b, 0, "a1a5"), 100);
  EXPECT_EQ(score_of(b, 0, "a1a3"), 25);
  parts().order_moves(b, 0, ordered);
  EXPECT_EQ(ordered.moves[0], a1a5);
  EXPECT_EQ(ordered.moves[1], a1a3);
  // The moves of equal score follow in generation order.
  int k = 2;
  for (int i = 0; i < generated.count; ++i)
    if (generated.moves[i] != a1a5 && generated.moves[i] != a1a3) {
      EXPECT_EQ(ordered.moves[k++], generated.moves[i]);
    }
}

TEST_F(Ordering, MovesChosenOneByOneFollowTheSortedOrder) {
  // Scores with many ties, so that a choice that does not keep generation order among
  // equal scores shows; list lengths around the number of moves chosen one by one.
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 7; };
  for (int n : {0, 1, 2, 3, 4, 5, 9, 40}) {
    for (int trial = 0; trial < 50; ++trial) {
      Move_Vector sorted, picked;
      int32 sorted_scores[256], picked_scores[256];
      for (int i = 0; i < n; ++i) {
        const Move m(Coord(i), Coord(63 - i), WHITE, ROOK);
        sorted.push(m);
        picked.push(m);
        sorted_scores[i] = picked_scores[i] = int32(next()) - 3;
      }
      sort_by_score(sorted, sorted_scores);
      for (int i = 0; i < n; ++i) {
        const Move m = next_best(picked, picked_scores, i);
        ASSERT_EQ(m.word(), sorted.moves[i].word()) << n << " moves, index " << i;
        ASSERT_EQ(picked_scores[i], sorted_scores[i]) << n << " moves, index " << i;
      }
    }
  }
}

TEST(Invariant_Divisor, QuotientsAreExact) {
  // Powers of two and their neighbours, small and huge divisors, and dividends at the
  // edges: a multiplier or shift off by one shows on one of them.
  std::vector<std::uint64_t> divisors = {1, 2, 3, 5, 7, 10, 100, 641, 1000003};
  for (int k = 1; k < 64; ++k) {
    const std::uint64_t p = std::uint64_t(1) << k;
    for (std::uint64_t d : {p - 1, p, p + 1}) divisors.push_back(d);
  }
  divisors.push_back(~std::uint64_t(0));
  std::uint64_t seed = 88172645463325252ull;
  const auto random = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 200; ++i) divisors.push_back(random() >> (random() & 63));
  for (const std::uint64_t d : divisors) {
    if (d == 0) continue;
    Invariant_Divisor divisor;
    divisor.set(d);
    std::vector<std::uint64_t> dividends = {
        0, 1, d - 1, d, d + 1, 2 * d - 1, 2 * d, ~std::uint64_t(0), ~std::uint64_t(0) - d};
    for (int i = 0; i < 200; ++i) dividends.push_back(random() >> (random() & 63));
    for (const std::uint64_t n : dividends) ASSERT_EQ(divisor.divide(n), n / d) << n << " / " << d;
  }
}

TEST_F(Ordering, HistoryWeightsForDeepSearches) {
  const Move m(12, 28, WHITE, PAWN);
  struct Case {
    int depth;
    Search_Engine::counter weight;
  } cases[] = {{0, 1}, {1, 2}, {10, 1024}, {30, 1u << 30}, {31, 1u << 30}, {200, 1u << 30}};
  for (const Case& c : cases) {
    engine->reset();
    tables().history_update(c.depth, 0, m, 0);
    EXPECT_EQ(tables().history[12][28].moves, c.weight) << c.depth;
    EXPECT_EQ(tables().history_max, c.weight) << c.depth;
  }
}

TEST_F(Ordering, CutOffsAndKillers) {
  const Move quiet1(1, 18, WHITE, KNIGHT), quiet2(6, 21, WHITE, KNIGHT);
  const Move capture(12, 21, WHITE, PAWN, KNIGHT), promotion(48, 56, WHITE, PAWN, NULL_KIND, QUEEN);
  // The first move of the list changes nothing.
  tables().collect_fail_high(3, quiet1, 100, 0);
  EXPECT_EQ(tables().killers[3].word(), 0u);
  // Captures and queen promotions are no killers.
  tables().collect_fail_high(3, capture, 100, 2);
  tables().collect_fail_high(3, promotion, 100, 2);
  EXPECT_EQ(tables().killers[3].word(), 0u);
  tables().collect_fail_high(3, quiet1, 100, 2);
  EXPECT_EQ(tables().killers[3], quiet1);
  tables().collect_fail_high(3, quiet1, 100, 2);  // the same killer again: nothing moves
  EXPECT_EQ(tables().killers2[3].word(), 0u);
  tables().collect_fail_high(3, quiet2, 100, 5);
  EXPECT_EQ(tables().killers[3], quiet2);
  EXPECT_EQ(tables().killers2[3], quiet1);
  // A winning mate score sets the mate killer; a capture there changes nothing else.
  tables().collect_fail_high(4, capture, 19990, 1);
  EXPECT_EQ(tables().mate_killers[4], capture);
  EXPECT_EQ(tables().killers[4].word(), 0u);
  // The same mate killer again goes on to the killer rule.
  tables().collect_fail_high(4, quiet1, 19990, 1);
  tables().collect_fail_high(4, quiet1, 19990, 1);
  EXPECT_EQ(tables().mate_killers[4], quiet1);
  EXPECT_EQ(tables().killers[4], quiet1);
}

TEST_F(Ordering, CutOffHistoryBonusMalusAndLimit) {
  const Move cut(1, 18, WHITE, KNIGHT), tried1(6, 21, WHITE, KNIGHT), tried2(12, 20, WHITE, PAWN);
  const Move tried[] = {tried1, tried2};
  const auto h = [&](const Move& m) { return tables().cutoff_history_of(m); };
  const int limit = Ordering_Tables::CUTOFF_HISTORY_MAX;
  // The bonus is 32 a ply squared up to 2048, less its share of the entry.
  tables().cutoff_history_update(3, cut, tried, 2);
  EXPECT_EQ(h(cut), 288);
  EXPECT_EQ(h(tried1), -288);
  EXPECT_EQ(h(tried2), -288);
  tables().cutoff_history_update(3, cut, tried, 1);
  EXPECT_EQ(h(cut), 288 + 288 - 288 * 288 / limit);
  EXPECT_EQ(h(tried2), -288);
  // The same squares for the other side are another entry.
  EXPECT_EQ(tables().cutoff_history[BLACK][1][18], 0);
  // However often and deep, an entry stays within the limit on either side.
  for (int k = 0; k < 1000; ++k) tables().cutoff_history_update(40, cut, tried, 2);
  EXPECT_GT(h(cut), limit * 9 / 10);
  EXPECT_LE(h(cut), limit);
  EXPECT_LT(h(tried1), -limit * 9 / 10);
  EXPECT_GE(h(tried1), -limit);
  // Ageing halves it, clearing empties it.
  const int before = h(cut);
  tables().age();
  EXPECT_EQ(h(cut), before / 2);
  tables().clear();
  EXPECT_EQ(h(cut), 0);
  EXPECT_EQ(h(tried1), 0);
}

TEST_F(Ordering, CutOffHistoryOrdersQuietMovesUnderItsRule) {
  const Board b = position(MIXED);
  const Move quiet = move_of(b, "c3b1");
  tables().cutoff_history[WHITE][quiet.from][quiet.to] = 4000;
  EXPECT_EQ(score_of(b, 0, "c3b1"), 0);  // the classic rules do not read it
  parts().rules().cutoff_history = true;
  EXPECT_EQ(score_of(b, 0, "c3b1"), 1000);
  tables().cutoff_history[WHITE][quiet.from][quiet.to] = -4000;
  EXPECT_EQ(score_of(b, 0, "c3b1"), -1000);
  // A killer keeps its place above any history.
  tables().killers[0] = quiet;
  EXPECT_EQ(score_of(b, 0, "c3b1"), 25000);
}

// An entry by the opponent's move before and the move's own kind and square reached: the
// same bonus and malus as the cut-off history's, halved by ageing, emptied by clearing.
TEST_F(Ordering, ContinuationHistoryByTheMoveBefore) {
  const Move before(57, 42, BLACK, KNIGHT);  // b8c6
  const Move same_reach(49, 42, BLACK, PAWN), other_start(51, 42, BLACK, PAWN);
  const Move cut(6, 21, WHITE, KNIGHT), tried1(12, 28, WHITE, PAWN);
  const Move tried[] = {tried1};
  const auto c = [&](const Move& previous, const Move& m) {
    return int(tables().continuation_of(previous, m));
  };
  tables().continuation_update(3, before, cut, tried, 1);
  EXPECT_EQ(c(before, cut), 288);
  EXPECT_EQ(c(before, tried1), -288);
  // Another kind of piece before, to the same square: another entry; the square a move
  // starts from is not part of it.
  EXPECT_EQ(c(same_reach, cut), 0);
  EXPECT_EQ(c(same_reach, tried1), 0);
  tables().continuation_update(3, same_reach, cut, tried, 0);
  EXPECT_EQ(c(other_start, cut), 288);
  EXPECT_EQ(c(before, cut), 288);
  EXPECT_EQ(tables().cutoff_history_of(cut), 0);  // a table of its own
  const int limit = Ordering_Tables::CUTOFF_HISTORY_MAX;
  for (int k = 0; k < 1000; ++k) tables().continuation_update(40, before, cut, tried, 1);
  EXPECT_GT(c(before, cut), limit * 9 / 10);
  EXPECT_LE(c(before, cut), limit);
  EXPECT_GE(c(before, tried1), -limit);
  const int entry = c(before, cut);
  tables().age();
  EXPECT_EQ(c(before, cut), entry / 2);
  tables().clear();
  EXPECT_EQ(c(before, cut), 0);
  EXPECT_EQ(c(before, tried1), 0);
}

// Under its rule a quiet move's score has a quarter of its entry after the opponent's move
// that led to the node; at the root, and after a null move (the move before is the side's
// own), there is none.
TEST_F(Ordering, ContinuationHistoryOrdersQuietMovesAfterTheOpponentsMove) {
  const Board b = position(MIXED);
  const Move quiet = move_of(b, "c3b1");
  const Move before(35, 28, BLACK, KNIGHT), own(4, 5, WHITE, KING);
  tables().continuation_of(before, quiet) = 4000;
  tables().continuation_of(own, quiet) = 4000;
  parts().current_move()[0] = before;
  EXPECT_EQ(score_of(b, 1, "c3b1"), 0);  // the classic rules do not read it
  parts().rules().continuation_history = true;
  EXPECT_EQ(score_of(b, 1, "c3b1"), 1000);
  EXPECT_EQ(score_of(b, 0, "c3b1"), 0);
  parts().current_move()[0] = own;
  EXPECT_EQ(score_of(b, 1, "c3b1"), 0);
  parts().current_move()[0] = before;
  tables().continuation_of(before, quiet) = -4000;
  parts().rules().cutoff_history = true;
  tables().cutoff_history[WHITE][quiet.from][quiet.to] = 2000;
  EXPECT_EQ(score_of(b, 1, "c3b1"), 500 - 1000);
}

TEST_F(Ordering, AgeingAndClearing) {
  const Move m1(1, 18, WHITE, KNIGHT), m2(6, 21, WHITE, KNIGHT);
  tables().history_update(4, 0, m1, 0);
  tables().killers[2] = m1;
  tables().killers2[3] = m2;
  tables().mate_killers[255] = m2;
  tables().age();
  EXPECT_EQ(tables().history[1][18].moves, 4u);
  EXPECT_EQ(tables().history_max, 4u);
  EXPECT_EQ(tables().killers[0], m1);
  EXPECT_EQ(tables().killers2[1], m2);
  EXPECT_EQ(tables().mate_killers[253], m2);
  EXPECT_EQ(tables().mate_killers[255], NULL_MOVE);
  tables().clear();
  EXPECT_EQ(tables().history[1][18].moves, 0u);
  EXPECT_EQ(tables().history_max, 0u);
  EXPECT_EQ(tables().killers[0].word(), 0u);
}

}  // namespace
