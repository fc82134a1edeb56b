// Extensions, the null move's conditions and late-move reductions.
#include "search_fixture.h"

namespace {

using namespace search_test;

class Node_Rules : public Search_Test {};

TEST_F(Node_Rules, ExtensionsAddUp) {
  // White in check from the bishop on b4; the pawn on c6 can take the bishop on d7 (to the
  // seventh rank) or push to c7.
  const Board b = position("4k3/3b4/2P5/8/1b6/8/8/4K3 w - - 0 1");
  const Board quiet = position("4k3/3b4/2P5/8/8/8/8/4K3 w - - 0 1");
  const Move capture_on_d7(60, 51, BLACK, KING, BISHOP);  // any capture that ended on d7
  const Move other_square(60, 52, BLACK, KING, BISHOP);
  struct Case {
    const Board* board;
    const char* move;
    int ply;
    Move previous;
    int extension;
  } cases[] = {
      {&quiet, "e1e2", 1, other_square, 0},
      {&quiet, "c6c7", 1, other_square, 1},               // pawn to the seventh rank
      {&quiet, "c6d7", 1, capture_on_d7, 2},              // and a recapture on d7
      {&quiet, "c6d7", 0, capture_on_d7, 1},              // the root has no previous move
      {&quiet, "c6d7", 1, Move(60, 51, BLACK, KING), 1},  // the previous move was no capture
      {&b, "e1e2", 1, other_square, 1},                   // out of check
      {&b, "c6d7", 1, capture_on_d7, 3},                  // all three
  };
  for (const Case& c : cases) {
    parts().current_move()[c.ply > 0 ? c.ply - 1 : 0] = c.previous;
    record().ext = 0;
    EXPECT_EQ(parts().compute_extension(*c.board, move_of(*c.board, c.move), c.ply), c.extension)
        << c.move << " at ply " << c.ply;
    EXPECT_EQ(record().ext, Search_Engine::counter(c.extension));
  }
}

TEST_F(Node_Rules, NullMoveNeedsTwelvePiecesAndNoCheck) {
  // White is far ahead and the window far below its score, so a null move at the node cuts
  // off at once. Whether the node tried one shows in its node count compared with the same
  // search with null moves forbidden at the node (its children may try them either way).
  struct Case {
    const char* fen;
    bool tried;
  } cases[] = {
      {"4k3/ppp5/8/8/8/8/PPPPPPQ1/4K3 w - - 0 1", true},      // 12 pieces
      {"4k3/pp6/8/8/8/8/PPPPPPQ1/4K3 w - - 0 1", false},      // 11 pieces
      {"4k3/pppp4/8/8/1b6/8/PPP1PPQ1/4K3 w - - 0 1", false},  // in check
  };
  for (const Case& c : cases) {
    Search_Engine::counter nodes[2];
    Score scores[2];
    for (int null_ok = 0; null_ok < 2; ++null_ok) {
      engine->reset();
      Move_Vector pv;
      scores[null_ok] = parts().search(position(c.fen), 4, 1, pv, -200, -199, null_ok == 1);
      nodes[null_ok] = record().nodes + record().qnodes;
    }
    EXPECT_EQ(nodes[1] < nodes[0], c.tried) << c.fen << ": " << nodes[1] << " " << nodes[0];
    if (!c.tried) {
      EXPECT_EQ(nodes[1], nodes[0]) << c.fen;
    }
    EXPECT_GE(scores[1], -199) << c.fen;
  }
}

TEST_F(Node_Rules, LateQuietMovesAreReduced) {
  // A quiet middlegame position searched at depth 3 with a window the late moves fail
  // low against: some are settled by the reduced search alone.
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  Move_Vector pv;
  parts().search(b, 3, 1, pv, 20, 21, false);
  EXPECT_GT(record().lmr, 0u);
  // At depth 2 nothing is reduced.
  engine->reset();
  pv.count = 0;
  parts().search(b, 2, 1, pv, 20, 21, false);
  EXPECT_EQ(record().lmr, 0u);
}

TEST_F(Node_Rules, TunedReductionsGrowWithDepthAndMoveNumber) {
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  const Move quiet = move_of(b, "d2d3"), other = move_of(b, "b1c3"), capture = move_of(b, "f3e5");
  const auto reduction = [&](int depth, int i, const Move& m, bool pv_node) {
    return parts().late_move_reduction(depth, i, m, 1, pv_node);
  };
  // The classic rules reduce every late move by one ply, at any depth.
  for (const int depth : {3, 10, 40})
    for (const int i : {4, 20, 60}) EXPECT_EQ(reduction(depth, i, quiet, false), 1) << depth;

  // The tuned table is filled when a search takes the rules.
  change_settings([](Search_Settings& s) { s.rules = RULES_TUNED; });
  Move_Vector pv;
  search_to(b, 2, pv);
  Ordering_Tables& o = parts().ordering();
  o.clear();
  o.killers[1] = other;
  o.history[other.from][other.to].moves = 1;
  o.history[quiet.from][quiet.to].moves = 100;
  o.history_max = 100;
  const Move never = move_of(b, "a2a3");
  for (int depth = 3; depth < 64; ++depth) {
    for (int i = 4; i < 64; ++i) {
      const int r = reduction(depth, i, never, false);
      // The reduced search keeps at least one ply, and reduces no less deeper or later.
      EXPECT_GE(r, 0);
      EXPECT_LE(r, depth - 2) << depth << " " << i;
      if (depth > 3) {
        EXPECT_GE(r, reduction(depth - 1, i, never, false)) << depth << " " << i;
      }
      if (i > 4) {
        EXPECT_GE(r, reduction(depth, i - 1, never, false)) << depth << " " << i;
      }
      // Less in the principal variation; a capture keeps the one ply.
      EXPECT_LE(reduction(depth, i, never, true), r);
      EXPECT_EQ(reduction(depth, i, capture, false), 1);
    }
  }
  EXPECT_GE(reduction(20, 40, quiet, false), 3);
  EXPECT_LT(reduction(20, 40, quiet, true), reduction(20, 40, quiet, false));
  // The cut-off history sets the reduction: a quarter of its limit or more one ply less, a
  // quarter below zero or less one more; the best moves' history no longer counts.
  const int limit = Ordering_Tables::CUTOFF_HISTORY_MAX;
  const Move bad = move_of(b, "h2h3");
  o.cutoff_history[WHITE][quiet.from][quiet.to] = std::int16_t(limit / 4);
  o.cutoff_history[WHITE][bad.from][bad.to] = std::int16_t(-limit / 4);
  o.cutoff_history[WHITE][never.from][never.to] = std::int16_t(limit / 4 - 1);
  EXPECT_EQ(reduction(20, 40, quiet, false), reduction(20, 40, never, false) - 1);
  EXPECT_EQ(reduction(20, 40, bad, false), reduction(20, 40, never, false) + 1);
  o.cutoff_history[BLACK][quiet.from][quiet.to] = std::int16_t(-limit);  // the other side's
  EXPECT_EQ(reduction(20, 40, quiet, false), reduction(20, 40, never, false) - 1);
  o.cutoff_history[WHITE][quiet.from][quiet.to] = 0;
  o.cutoff_history[WHITE][never.from][never.to] = 0;
  EXPECT_EQ(reduction(20, 40, quiet, false), reduction(20, 40, never, false));

  // Without it, the best moves' history: a move that was never best is reduced more than
  // one that often was, a killer less.
  parts().rules().cutoff_history = false;
  EXPECT_EQ(reduction(20, 40, never, false), reduction(20, 40, quiet, false) + 2);
  o.history[other.from][other.to].moves = 0;
  EXPECT_EQ(reduction(20, 40, other, false), reduction(20, 40, never, false) - 1);
}

TEST_F(Node_Rules, OnlyTheTunedSearchKeepsTheCutOffAndContinuationHistories) {
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  const auto count = [](std::int16_t h, int& positive, int& negative) {
    positive += h > 0;
    negative += h < 0;
  };
  const auto entries = [&](int& positive, int& negative) {
    positive = negative = 0;
    for (const auto& side : parts().ordering().cutoff_history)
      for (const auto& row : side)
        for (const std::int16_t h : row) count(h, positive, negative);
  };
  const auto continuation_entries = [&](int& positive, int& negative) {
    positive = negative = 0;
    for (int k = 0; k < Ordering_Tables::CONTINUATION_SIZE; ++k)
      count(parts().ordering().continuation[k], positive, negative);
  };
  for (const Rule_Set_Id id : {RULES_CLASSIC, RULES_TUNED}) {
    engine->reset();
    change_settings([&](Search_Settings& s) { s.rules = id; });
    Move_Vector pv;
    search_to(b, 6, pv);
    int positive, negative, continued, discontinued;
    entries(positive, negative);
    continuation_entries(continued, discontinued);
    if (id == RULES_CLASSIC) {
      EXPECT_EQ(positive + negative, 0);
      EXPECT_EQ(continued + discontinued, 0);
    } else {
      // Quiet moves cut off at many nodes, and others were searched there before them.
      EXPECT_GT(positive, 10);
      EXPECT_GT(negative, 10);
      EXPECT_GT(continued, 10);
      EXPECT_GT(discontinued, 10);
    }
  }
}

TEST_F(Node_Rules, TunedNodesWithoutATableMoveSearchAPlyShallower) {
  // The node's table entry shows the depth it was searched to: a ply less under the tuned
  // rules from depth 4 on when the table had no move for it, the full depth once it has one.
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  struct Case {
    Rule_Set_Id rules;
    int depth;
    int first, second;  // the depths stored by a first search and by one more after it
  } cases[] = {
      {RULES_CLASSIC, 5, 5, 5},
      {RULES_TUNED, 3, 3, 3},
      {RULES_TUNED, 4, 3, 4},
      {RULES_TUNED, 6, 5, 6},
  };
  for (const Case& c : cases) {
    engine->reset();
    parts().rules() = rule_set(c.rules).search;
    for (const int expected : {c.first, c.second}) {
      Move_Vector pv;
      parts().search_with_memory(b, c.depth, 1, pv, Score(-INFINITE_SCORE), INFINITE_SCORE,
                                 false);
      const TT_Entry e = parts().tt_slot(b).load();
      ASSERT_EQ(e.key, b.hash);
      EXPECT_EQ(int(e.depth), expected) << rule_set(c.rules).name << " at depth " << c.depth;
      EXPECT_NE(e.best_move, NULL_MOVE);
    }
  }
}

}  // namespace
