// The static evaluation on hand-worked positions: each term on its own where its value is
// known, and whole evaluations.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "eval/pawns.h"

namespace {

Board fen(const std::string& text) { return Board::from_fen(text, false); }

Score evaluate(const Board& b) { return Eval(b).evaluate(); }

// A table of positions with the value of one term for each colour.
struct Term_Case {
  const char* fen;
  int white, black;
};

template <size_t N, class Term>
void expect_term(const Term_Case (&cases)[N], Term term) {
  for (const Term_Case& c : cases) {
    const Board b = fen(c.fen);
    Eval e(b);
    EXPECT_EQ(term(e, WHITE), c.white) << c.fen;
    EXPECT_EQ(term(e, BLACK), c.black) << c.fen;
  }
}

struct Total_Case {
  const char* fen;
  int expected;  // for the side to move
};

TEST(EvalTest, WholeEvaluations) {
  const Total_Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
      // King and rook against king and knight: 175 material, blend 20, +10000 for the side
      // that can mate, rook mobility 10 squares (50) against the knight's 3 (18).
      {"1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1", 10227},
      {"1n2k3/8/8/8/8/8/8/R3K3 b - - 0 1", -10227},
      // Bishops on both square colours: 650 material, blend (50 * 7500) / 8150 = 46,
      // +10000, two bishops of 7 squares each (112).
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 10808},
      {"4k3/8/8/8/8/8/8/2B1KB2 b - - 0 1", -10808},
      // Knight outpost d5 defended from c4: 425 material, blend (35 * 425) / 8150 = 1,
      // +10000, knight mobility 48, outpost 3 * 8, pawn c4 passed and isolated 30.
      {"4k3/8/8/3N4/2P5/8/8/4K3 w - - 0 1", 10528},
      {"4k3/8/8/3N4/2P5/8/8/4K3 b - - 0 1", -10528},
  };
  for (const Total_Case& c : cases) EXPECT_EQ(evaluate(fen(c.fen)), c.expected) << c.fen;
}

TEST(EvalTest, StaysBelowTheMateScores) {
  // Material, the 10000 against the side that cannot mate and mobility add up past the
  // mate bound (20626 for the first position, past 32767 for the 31 queens); the
  // evaluation stops one short of the bound, so no search reads it as a mate.
  const Total_Case cases[] = {
      {"6nk/8/8/8/8/8/Q1QQQQQN/RQQQKBN1 w - - 0 1", 19743},
      {"6nk/8/8/8/8/8/Q1QQQQQN/RQQQKBN1 b - - 0 1", -19743},
      {"rqqqkbn1/q1qqqqqn/8/8/8/8/8/6NK w - - 0 1", -19743},
      {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQkQQQ/8/8/8/4K3 w - - 0 1", 19743},
      {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQkQQQ/8/8/8/4K3 b - - 0 1", -19743},
  };
  for (const Total_Case& c : cases) EXPECT_EQ(evaluate(fen(c.fen)), c.expected) << c.fen;
}

TEST(EvalTest, SidesThatCannotMate) {
  struct Case {
    const char* fen;
    bool white_cannot_mate, black_cannot_mate;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true, true},     // knight
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true, true},     // bishop
      {"4k3/8/8/8/8/8/8/3NKB2 w - - 0 1", true, true},    // one knight, whatever bishops
      {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", true, true},  // bishops c1, e3: both dark
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false, true},  // c1 dark, f1 light
      {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", false, true},  // two knights
      {"4k3/8/8/8/8/8/8/2BNKB2 w - - 0 1", true, true},   // one knight and both colours
      {"1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, true},  // rook
      {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", true, false},    // a pawn can mate
      {"4kq2/8/8/8/8/8/8/4K3 b - - 0 1", true, false},    // queen
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, true},      // bare kings
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, false},
  };
  for (const Case& c : cases) {
    const Board b = fen(c.fen);
    Eval e(b);
    EXPECT_EQ(e.cannot_mate(WHITE), c.white_cannot_mate) << c.fen;
    EXPECT_EQ(e.cannot_mate(BLACK), c.black_cannot_mate) << c.fen;
    if (c.white_cannot_mate && c.black_cannot_mate) {
      EXPECT_EQ(evaluate(b), 0) << c.fen;
    }
  }
}

TEST(EvalTest, CannotMateAdjustmentFavoursTheOtherSide) {
  // One side cannot mate: the other side is more than 10000 ahead, whoever is to move.
  const char* const white_ahead[] = {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",
                                     "4k3/8/8/8/8/8/8/1NN1K3 b - - 0 1",
                                     "1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1"};
  for (const char* f : white_ahead) {
    const Board b = fen(f);
    const int white_view = b.to_move == WHITE ? evaluate(b) : -evaluate(b);
    EXPECT_GT(white_view, 10000) << f;
  }
  // A lone White knight against Black's rook: Black's side gains the 10000.
  const Board b = fen("4k2r/8/8/8/8/8/8/4KN2 b - - 0 1");
  EXPECT_GT(evaluate(b), 10000);
}

TEST(EvalTest, MobilityWeights) {
  const Term_Case cases[] = {
      // Rook a1: b1-d1 and a2-a8, 10 squares; the own king on e1 stops the rank.
      {"1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1", 50, 18},
      // Knight d4: 8 squares; the own pawn on e6 takes one of them away.
      {"4k3/8/4P3/8/3N4/8/8/4K3 w - - 0 1", 42, 0},
      // Bishop d4 on an open board: 13 squares; a Black pawn on f6 still counts, g7 and
      // h8 behind it do not.
      {"4k3/8/5p2/8/3B4/8/8/4K3 w - - 0 1", 88, 0},
      // Queen d4: 27 squares on an open board.
      {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", 108, 0},
      // Black rook h8 blocked by its own king on e8 and pawn h7: f8 and g8.
      {"4k2r/7p/8/8/8/8/8/4K3 b - - 0 1", 0, 10},
      // Kings and pawns have no mobility; in the initial position only the knights move.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 24, 24},
  };
  expect_term(cases, [](const Eval& e, Color c) { return e.mobility(c); });
}

TEST(EvalTest, KingShelter) {
  struct Case {
    const char* fen;
    Color color;
    int uncastled, castled;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/7P/5PP1/6K1 w - - 0 1", WHITE, 25, 60},    // f2 g2 h3
      {"4k3/8/8/8/8/8/3PPP2/4K3 w - - 0 1", WHITE, 0, 35},     // king on e1
      {"4k3/8/8/8/8/8/PPP5/3K4 w - - 0 1", WHITE, 0, 35},      // king on d1
      {"4k3/8/8/8/8/P7/1PP5/1K6 w - - 0 1", WHITE, 25, 60},    // a3 b2 c2
      {"1k6/p7/1pp5/8/8/8/8/4K3 b - - 0 1", BLACK, 20, 55},    // a7 b6 c6
      {"4k3/8/8/8/8/8/5PPP/5K2 w - - 0 1", WHITE, 30, 65},     // full cover from f1
      {"4k3/8/8/8/8/5PPP/8/7K w - - 0 1", WHITE, 15, 50},      // third rank only
      {"4k3/8/8/8/5PPP/8/8/6K1 w - - 0 1", WHITE, 0, 35},      // pawns too far up
      {"4k3/8/8/8/8/8/PPP2PPP/6K1 w - - 0 1", WHITE, 30, 65},  // the a-c pawns do not count
      {"4k3/8/8/8/8/6K1/5PPP/8 w - - 0 1", WHITE, 0, 35},      // king off its home rank
      {"6k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", BLACK, 30, 65},
      {"4k3/8/8/8/8/8/5ppp/6K1 w - - 0 1", WHITE, 0, 35},  // enemy pawns give nothing
  };
  for (const Case& c : cases) {
    Board b = fen(c.fen);
    EXPECT_EQ(Eval(b).king_shelter(c.color), c.uncastled) << c.fen;
    for (int side = 0; side < 2; side++) {
      Board castled = b;
      if (c.color == WHITE)
        castled.castling_flags |= side ? WHITE_CASTLED_QUEEN_SIDE : WHITE_CASTLED_KING_SIDE;
      else
        castled.castling_flags |= side ? BLACK_CASTLED_QUEEN_SIDE : BLACK_CASTLED_KING_SIDE;
      EXPECT_EQ(Eval(castled).king_shelter(c.color), c.castled) << c.fen;
      EXPECT_EQ(Eval(castled).king_shelter(invert(c.color)), Eval(b).king_shelter(invert(c.color)))
          << "the other side's castling plays no part: " << c.fen;
    }
  }
  // A side without a king has only the castled bonus.
  Board kingless = fen("4k3/8/8/8/8/8/5PPP/6K1 w - - 0 1");
  kingless.clear_piece(KING, WHITE, 6);
  EXPECT_EQ(Eval(kingless).king_shelter(WHITE), 0);
  kingless.castling_flags |= WHITE_CASTLED_KING_SIDE;
  EXPECT_EQ(Eval(kingless).king_shelter(WHITE), 35);
}

TEST(EvalTest, KnightOutposts) {
  const Term_Case cases[] = {
      {"4k3/8/4N3/3P4/8/8/8/4K3 w - - 0 1", 4, 0},         // e6 defended from d5: entry 20
      {"4k3/3p4/4N3/3P4/8/8/8/4K3 w - - 0 1", 0, 0},       // d7 attacks e6
      {"4k3/5p2/4N3/3P4/8/8/8/4K3 w - - 0 1", 0, 0},       // f7 attacks e6
      {"4k3/8/8/4p3/3n4/8/8/4K3 b - - 0 1", 0, 8},         // d4 defended from e5: entry 27
      {"4k3/8/8/4p3/3n4/2P5/8/4K3 b - - 0 1", 0, 0},       // c3 attacks d4
      {"4k3/8/8/3N4/2P5/8/8/4K3 w - - 0 1", 8, 0},         // d5 defended from c4
      {"4k3/8/8/3N4/4P3/8/8/4K3 w - - 0 1", 8, 0},         // d5 defended from e4
      {"4k3/8/2p5/3N4/4P3/8/8/4K3 w - - 0 1", 0, 0},       // c6 attacks d5
      {"4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", 0, 0},           // not defended
      {"4k3/8/8/8/8/2N5/1P6/4K3 w - - 0 1", 0, 0},         // c3 is outside the outpost rows
      {"4k3/8/8/N7/1P6/8/8/4K3 w - - 0 1", 0, 0},          // the a file is worth nothing
      {"4k3/8/8/1N3N2/P1P1P1P1/8/8/4K3 w - - 0 1", 8, 0},  // b5 (2) and f5 (6)
  };
  expect_term(cases, [](const Eval& e, Color c) { return e.outposts(c); });
}

TEST(EvalTest, PawnStructure) {
  const Term_Case cases[] = {
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 30, 0},           // passed 50, isolated
      {"4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", 120, 0},         // phalanx: 60 each
      {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", -10, 0},        // e3: 20 - 20, e2: 10 - 20
      {"4k3/8/4p3/3P4/2P5/8/8/4K3 w - - 0 1", 95, -20},     // c4 60 via d5 ahead, d5 35
      {"4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1", 0, -20},      // d3 backward, e4 blocked
      {"4k3/8/6P1/8/8/8/8/4K3 w - - 0 1", 105, 0},          // passed 125, isolated
      {"4k3/8/8/8/4P3/8/4P3/4K3 w - - 0 1", 20, 0},         // isolated and doubled: -20 once
      {"4k3/8/8/4p3/4P3/3P4/3P4/4K3 w - - 0 1", -20, -20},  // d3 backward and doubled
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
      {"4k3/6p1/8/8/8/8/8/4K3 w - - 0 1", 0, 0 + 10 - 20},  // g7: relative rank 1
      {"4k3/8/8/8/8/6p1/8/4K3 w - - 0 1", 0, 125 - 20},     // g3: relative rank 5
      {"4k3/8/8/8/8/8/6p1/4K3 w - - 0 1", 0, 150 - 20},     // g2: relative rank 6
  };
  for (const Term_Case& c : cases) {
    for (const char* side : {" w ", " b "}) {
      std::string text = c.fen;
      text.replace(text.find(" w "), 3, side);
      const Board b = fen(text);
      pawn_table[pawn_slot(b.pawn_hash)].key = 0;  // computed here, not borrowed from the table
      Eval e(b);
      EXPECT_EQ(e.pawn_structure(WHITE), c.white) << text;
      EXPECT_EQ(e.pawn_structure(BLACK), c.black) << text;
      EXPECT_EQ(e.pawn_score(), c.white - c.black) << text;
    }
  }
}

TEST(EvalTest, PhaseBlend) {
  // A White pawn on e4 against the bare Black king: O = 20, E = -5, total 100, so the
  // blend is (2000 - 40250) / 8150 = -4.69, truncated toward zero to -4 (not -5). With
  // material 100, +10000 (Black cannot mate) and the pawn's 30.
  const Board pawn = fen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(pawn.psq_sums[WHITE][0] - pawn.psq_sums[BLACK][0], 20);
  EXPECT_EQ(pawn.psq_sums[WHITE][1] - pawn.psq_sums[BLACK][1], -5);
  EXPECT_EQ(evaluate(pawn), 100 - 4 + 10000 + 30);

  // An extra White knight on a6 over the initial material (8475 in all): O = -10, E = -35,
  // and the endgame weight is 8150 - 8475 = -325, giving (-84750 + 11375) / 8150 = -9.
  // Clamping the material to 8150 would give -10. Material 325, knight a6 mobility 24
  // (b8 and c7 hold enemy pieces and count).
  const Board extra = fen("rnbqkbnr/pppppppp/N7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(evaluate(extra), 325 - 9 + 24);
  Board black_to_move = extra;
  black_to_move.set_color(BLACK);
  EXPECT_EQ(evaluate(black_to_move), -(325 - 9 + 24));
}

}  // namespace
