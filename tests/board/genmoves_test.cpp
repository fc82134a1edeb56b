// Move generation in its fixed order, the capture and promotion generators, the cheapest
// capture, attack queries and legal-move counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "board/genmoves.h"
#include "board_checks.h"
#include "notation/notation.h"

namespace {

using board_checks::all_moves;
using board_checks::names;
using board_checks::play;

Board fen(const std::string& text) { return Board::from_fen(text, false); }

TEST(GenMovesTest, InitialPositionOrder) {
  const std::vector<std::string> expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                             "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                             "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
  const Board b;
  const Move_Vector list(b);
  EXPECT_EQ(names(list), expected);
  for (int i = 0; i < list.count; i++) {
    EXPECT_EQ(list.moves[i].color, WHITE);
    EXPECT_EQ(list.moves[i].capture, NULL_KIND);
    EXPECT_EQ(list.moves[i].promote, NULL_KIND);
    EXPECT_EQ(list.moves[i].kind, i < 16 ? PAWN : KNIGHT);
  }
  Board black = b;
  black.set_color(BLACK);
  EXPECT_EQ(all_moves(black),
            (std::vector<std::string>{"a7a5", "a7a6", "b7b5", "b7b6", "c7c5", "c7c6", "d7d5",
                                      "d7d6", "e7e5", "e7e6", "f7f5", "f7f6", "g7g5", "g7g6",
                                      "h7h5", "h7h6", "b8a6", "b8c6", "g8f6", "g8h6"}));
}

// Piece order rooks, knights, bishops, queens, king, castling; targets ascending.
TEST(GenMovesTest, PieceOrderAndFields) {
  const Board b = fen("4k3/8/8/8/8/8/1p6/R3K2N w Q - 0 1");
  const Move_Vector list(b);
  EXPECT_EQ(names(list),
            (std::vector<std::string>{"a1b1", "a1c1", "a1d1", "a1a2", "a1a3", "a1a4", "a1a5",
                                      "a1a6", "a1a7", "a1a8", "h1f2", "h1g3", "e1d1", "e1f1",
                                      "e1d2", "e1e2", "e1f2", "e1c1"}));
  EXPECT_EQ(list.moves[0].kind, ROOK);
  EXPECT_EQ(list.moves[10].kind, KNIGHT);
  EXPECT_EQ(list.moves[17].kind, KING);
  EXPECT_EQ(list.moves[17].capture, NULL_KIND);
  // The bishop's seven moves come before the queen's, each list ascending.
  const std::vector<std::string> q = all_moves(fen("4k3/8/8/8/8/8/8/B2QK3 w - - 0 1"));
  ASSERT_GE(q.size(), 9u);
  EXPECT_EQ(q[0], "a1b2");
  EXPECT_EQ(q[6], "a1h8");
  EXPECT_EQ(q[7], "d1b1");
  EXPECT_EQ(q[8], "d1c1");
  EXPECT_EQ(q[9], "d1c2");
}

TEST(GenMovesTest, Promotions) {
  const Board b = fen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const Move_Vector list(b);
  ASSERT_GE(list.count, 8);
  const std::vector<std::string> n = names(list);
  EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 8),
            (std::vector<std::string>{"a7a8r", "a7a8n", "a7a8b", "a7a8q", "a7b8r", "a7b8n", "a7b8b",
                                      "a7b8q"}));
  for (int i = 0; i < 4; i++) EXPECT_EQ(list.moves[i].capture, NULL_KIND);
  for (int i = 4; i < 8; i++) EXPECT_EQ(list.moves[i].capture, ROOK);

  // Black promotes on the first rank, and the capture generator gives the same four.
  const Board black = fen("4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1");
  Move_Vector captures;
  black.gen_captures(captures);
  EXPECT_EQ(names(captures), (std::vector<std::string>{"a2b1r", "a2b1n", "a2b1b", "a2b1q"}));
  Move_Vector promotions;
  black.gen_promotions(promotions);
  EXPECT_EQ(names(promotions), (std::vector<std::string>{"a2a1q"}));
  EXPECT_EQ(promotions.moves[0].capture, NULL_KIND);
}

TEST(GenMovesTest, PawnStepsAndOrder) {
  // White: capture towards a, single step, capture towards h, double step.
  EXPECT_EQ(all_moves(fen("4k3/8/8/8/8/3n1n2/4P3/K7 w - - 0 1")),
            (std::vector<std::string>{"e2d3", "e2e3", "e2f3", "e2e4", "a1b1", "a1a2", "a1b2"}));
  // Black: double step, capture towards a, single step, capture towards h.
  EXPECT_EQ(all_moves(fen("k7/4p3/3N1N2/8/8/8/8/4K3 b - - 0 1")),
            (std::vector<std::string>{"e7e5", "e7d6", "e7e6", "e7f6", "a8a7", "a8b7", "a8b8"}));
  // Blocked on the third rank: neither step; blocked on the fourth: single step only.
  EXPECT_EQ(all_moves(fen("4k3/8/8/8/8/4n3/4P3/K7 w - - 0 1")),
            (std::vector<std::string>{"a1b1", "a1a2", "a1b2"}));
  EXPECT_EQ(all_moves(fen("4k3/8/8/8/4n3/8/4P3/K7 w - - 0 1")),
            (std::vector<std::string>{"e2e3", "a1b1", "a1a2", "a1b2"}));
}

TEST(GenMovesTest, EnPassant) {
  Board b = fen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  play(b, "e2e4");
  const Move_Vector list(b);
  ASSERT_GE(list.count, 2);
  const Move ep = list.moves[1];  // after the single step d4-d3
  EXPECT_EQ(names(list)[0], "d4d3");
  EXPECT_EQ(names(list)[1], "d4e3ep");
  EXPECT_EQ(ep.capture, PAWN);
  EXPECT_EQ(ep.en_passant, 1u);
  EXPECT_EQ(ep.kind, PAWN);
  Move_Vector captures;
  b.gen_captures(captures);
  EXPECT_EQ(names(captures), (std::vector<std::string>{"d4e3ep"}));

  // Not from the wrong rank, and not when the square names no capturable pawn.
  Board far = fen("4k3/8/8/3p4/8/8/4P3/4K3 w - - 0 1");
  play(far, "e2e4");
  for (const std::string& m : all_moves(far)) EXPECT_EQ(m.find("ep"), std::string::npos) << m;
  // The FEN reader refuses such a square; the generator is shown it directly.
  Board no_pawn = fen("4k3/8/8/8/3p4/8/8/4K3 b - - 0 1");
  no_pawn.set_en_passant_square(20);
  for (const std::string& m : all_moves(no_pawn)) EXPECT_EQ(m.find("ep"), std::string::npos) << m;
}

TEST(GenMovesTest, CastlingIsGeneratedWithoutAttackTests) {
  // In check from the rook on e8, and f1 attacked: both castlings are still listed.
  const Board b = fen("4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  const std::vector<std::string> moves = all_moves(b);
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[moves.size() - 2], "e1g1");
  EXPECT_EQ(moves.back(), "e1c1");
  // A blocker, a missing right, a missing rook: no castling.
  for (const char* text : {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1",
                           "4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", "4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1"})
    for (const std::string& m : all_moves(fen(text)))
      EXPECT_TRUE(m != "e1g1" && m != "e1c1") << text << " gives " << m;
  const std::vector<std::string> black = all_moves(fen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1"));
  EXPECT_EQ(black[black.size() - 2], "e8g8");
  EXPECT_EQ(black.back(), "e8c8");
}

TEST(GenMovesTest, KingCaptureIsGeneratedAndRefused) {
  Board open = fen("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1");
  const Move_Vector list(open);
  bool found = false;
  for (int i = 0; i < list.count; i++) {
    if (list.moves[i].capture != KING) continue;
    found = true;
    Board copy = open;
    EXPECT_FALSE(copy.apply(list.moves[i]));
    EXPECT_EQ(std::memcmp(&copy, &open, sizeof copy), 0) << "a king capture changes nothing";
  }
  EXPECT_TRUE(found);
}

TEST(GenMovesTest, LeastValuableCapture) {
  const struct {
    const char* fen;
    Coord to;
    Kind kind;
    Coord from;
    Kind capture;
  } cases[] = {
      // d5 attacked by every kind; each line removes the cheapest attacker of the line before.
      {"B3k3/8/8/3p3Q/2P1K3/2N5/8/3R4 w - - 0 1", 35, PAWN, 26, PAWN},
      {"B3k3/8/8/3p3Q/4K3/2N5/8/3R4 w - - 0 1", 35, KNIGHT, 18, PAWN},  // knight before bishop
      {"B3k3/8/8/3p3Q/4K3/8/8/3R4 w - - 0 1", 35, BISHOP, 56, PAWN},
      {"4k3/8/8/3p3Q/4K3/8/8/3R4 w - - 0 1", 35, ROOK, 3, PAWN},
      {"4k3/8/8/3p3Q/4K3/8/8/8 w - - 0 1", 35, QUEEN, 39, PAWN},
      {"4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", 35, KING, 28, PAWN},
      {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", 35, PAWN, 28, PAWN},    // White: to - 7 first
      {"4k3/8/8/8/2p1p3/3P4/8/4K3 b - - 0 1", 19, PAWN, 26, PAWN},    // Black: to + 7 first
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 18, KNIGHT, 1, NULL_KIND},  // empty square
      {"4k3/8/8/8/4p3/3P4/8/4K3 b - - 0 1", 19, PAWN, 28, PAWN},      // Black, from to + 9
      {"4k3/8/8/8/2p5/3P4/8/4K3 b - - 0 1", 19, PAWN, 26, PAWN},      // Black, from to + 7
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 56, PAWN, 49, NULL_KIND},   // reaching the last rank
  };
  for (const auto& c : cases) {
    const Move got = fen(c.fen).least_valuable_capture(c.to);
    EXPECT_EQ(got.kind, c.kind) << c.fen;
    EXPECT_EQ(got.from, c.from) << c.fen;
    EXPECT_EQ(got.to, c.to) << c.fen;
    EXPECT_EQ(got.capture, c.capture) << c.fen;
    EXPECT_EQ(got.promote, NULL_KIND) << c.fen;
  }
  EXPECT_EQ(fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1").least_valuable_capture(35), NULL_MOVE);
  // Never an en-passant capture: onto the passed square it is a plain move with no capture.
  Board ep = fen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  play(ep, "e2e4");
  const Move onto = ep.least_valuable_capture(20);
  EXPECT_EQ(onto.from, 27u);
  EXPECT_EQ(onto.en_passant, 0u);
  EXPECT_EQ(onto.capture, NULL_KIND);
}

TEST(GenMovesTest, AttackSets) {
  const Board b;
  EXPECT_EQ(b.attack_set(WHITE), 0x0000000000FF0000ULL);
  EXPECT_EQ(b.attack_set(BLACK), 0x0000FF0000000000ULL);
  EXPECT_EQ(b.get_pawn_attacks(WHITE), 0x0000000000FF0000ULL);
  const Board edge = fen("4k3/8/8/8/8/8/P6P/4K3 w - - 0 1");
  EXPECT_EQ(edge.get_pawn_attacks(WHITE), (1ull << 17) | (1ull << 22));
  // Enemy pieces stay in the set; own pieces are removed.
  const Board r = fen("4k3/8/8/8/8/8/8/R1n1K3 w - - 0 1");
  EXPECT_EQ(r.attack_set(WHITE) & 0xFF, (1ull << 1) | (1ull << 2) | (1ull << 3) | (1ull << 5));
  EXPECT_TRUE(r.is_attacked(2, WHITE));
  EXPECT_FALSE(r.is_attacked(3, BLACK));
  EXPECT_TRUE(r.is_attacked(3, WHITE));
}

TEST(GenMovesTest, InCheck) {
  const struct {
    const char* fen;
    bool white, black;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false},
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", true, false},  // rank
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false, false},
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false, true},   // file
      {"4k3/8/8/b7/8/8/8/4K3 w - - 0 1", true, false},    // diagonal
      {"4k3/8/8/8/8/3n4/8/4K3 w - - 0 1", true, false},   // knight
      {"4k3/3P4/8/8/8/8/8/4K3 w - - 0 1", false, true},   // White pawn
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", true, false},   // Black pawn
      {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", false, false},  // a pawn in front does not check
  };
  for (const auto& c : cases) {
    const Board b = fen(c.fen);
    EXPECT_EQ(b.in_check(WHITE), c.white) << c.fen;
    EXPECT_EQ(b.in_check(BLACK), c.black) << c.fen;
  }
}

TEST(GenMovesTest, InCheckWithoutAKingLooksNowhereElse) {
  Board b(Board::ZEROED);
  b.clear();
  b.set_piece(KING, BLACK, 60);
  b.set_piece(ROOK, BLACK, 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(b.in_check(WHITE));
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("no king of White"), std::string::npos) << report;
  EXPECT_NE(report.find("(White 0x0, Black 0x1000000000000001, kings 0x1000000000000000)"),
            std::string::npos)
      << report;
}

TEST(GenMovesTest, CountLegalMoves) {
  EXPECT_EQ(count_legal_moves(Board()), 20);
  EXPECT_EQ(count_legal_moves(fen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3")),
            0);
  EXPECT_EQ(count_legal_moves(fen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")), 0);  // stalemate
  EXPECT_EQ(count_legal_moves(
                fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")),
            48);
}

// A position text may hold more pieces than a game can; the list then fills up to its
// 255 moves and stops there instead of wrapping its count or writing past its slots.
TEST(GenMovesTest, OverfullListStopsAtItsLastSlot) {
  const Board b = fen("Q1QQQQQk/Q6Q/1Q5Q/Q3Q3/Q6Q/3Q1Q1Q/QQ5Q/K1Q1Q1Q1 w - - 0 1");
  Move_Vector list(b);
  EXPECT_EQ(list.count, 255);
  b.gen_captures(list);
  b.gen_promotions(list);
  EXPECT_EQ(list.count, 255);
  for (int i = 0; i < list.count; i++) EXPECT_EQ(b.get_color(Coord(list.moves[i].from)), WHITE);
}

// Generation appends to what a list holds: whatever the list holds already, the new moves
// follow in generation order, and a list that fills up stops at its 255 moves.
TEST(GenMovesTest, AppendsAfterWhatTheListHolds) {
  for (const char* text : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                           "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                           "3Q4/1Q4Q1/4Q3/2Q4R/Q4Q2/3Q4/1Q4Rp/1K1BBNNk w - - 0 1"}) {
    const Board b = fen(text);
    const Move_Vector alone(b);
    Move_Vector captures;
    b.gen_captures(captures);
    for (int held = 0; held <= 255; held++) {
      for (const bool all : {true, false}) {
        const Move_Vector& expected = all ? alone : captures;
        Move_Vector list;
        for (int i = 0; i < held; i++) list.push(Move(0, 1, BLACK, ROOK));
        if (all)
          b.gen_moves(list);
        else
          b.gen_captures(list);
        const int room = 255 - held;
        ASSERT_EQ(list.count, held + std::min<int>(expected.count, room)) << text << " " << held;
        for (int i = 0; i < held; i++) ASSERT_EQ(list.moves[i].color, BLACK);
        for (int i = held; i < list.count; i++)
          ASSERT_EQ(list.moves[i].word(), expected.moves[i - held].word()) << text << " " << held;
      }
    }
  }
}

TEST(GenMovesTest, BitboardText) {
  EXPECT_EQ(bitboard_text((1ull << 63) | 1ull),
            ". . . . . . . X \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            "X . . . . . . . \n\n");
}

}  // namespace
