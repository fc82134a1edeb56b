// perft, divide and the hash test on small trees whose counts are known by hand or are
// fixed by each other (the divide lines must add up to perft).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "board/board.h"
#include "tools/diagnostics.h"
#include "tools/perft.h"

namespace {

Board position(const std::string& fen) { return Board::from_fen(fen, false); }

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Perft_Case {
  const char* fen;
  int depth;
  std::uint64_t count;
};

TEST(PerftTest, SmallTrees) {
  const Perft_Case cases[] = {
      {START, 0, 1},
      {START, -3, 1},  // a depth below 1 is a leaf, never an endless recursion
      {START, 1, 20},
      {START, 3, 8902},
      {"R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", 1, 0},  // mated
      {"R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", 0, 1},
      {"k7/8/1Q6/8/8/8/8/4K3 b - - 0 1", 1, 0},  // stalemated
      // Kings only: 5 moves for the king on e1, 5 replies for the one on e8.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, 5},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, 25},
      // Four promotions on g8 and three king moves; the capture of the king on h8 (four
      // more promotions) is generated but refused.
      {"7k/6P1/8/8/8/8/8/K7 w - - 0 1", 1, 4 + 3},
  };
  for (const Perft_Case& c : cases)
    EXPECT_EQ(perft(position(c.fen), c.depth), c.count) << c.fen << " depth " << c.depth;
}

// The divide lines: every legal move once, in coordinate notation, with a count that the
// lines add up to perft of the next depth.
TEST(PerftTest, DivideListsEveryLegalMoveWithItsCount) {
  const char* fens[] = {START,
                        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                        "4k3/8/8/b7/8/8/3N3N/4K3 w - - 0 1"};
  for (const char* fen : fens) {
    Board b = position(fen);
    std::ostringstream out;
    divide(b, 2, out, nullptr);
    std::istringstream lines(out.str());
    std::string calg;
    std::uint64_t count, sum = 0;
    int moves = 0;
    while (lines >> calg >> count) {
      Board after = b;
      EXPECT_TRUE(after.apply(b.from_calg(calg))) << fen << " " << calg;
      EXPECT_EQ(count, perft(after, 1)) << fen << " " << calg;
      sum += count;
      moves++;
    }
    EXPECT_TRUE(lines.eof()) << "unreadable divide line in " << fen;
    EXPECT_EQ(std::uint64_t(moves), perft(b, 1)) << fen;
    EXPECT_EQ(sum, perft(b, 2)) << fen;
  }
}

TEST(PerftTest, DivideBelowDepthOneWritesNothing) {
  Board start = position(START);
  for (int depth : {0, -1}) {
    std::ostringstream out;
    divide(start, depth, out, nullptr);
    EXPECT_EQ(out.str(), "") << depth;
  }
}

TEST(HashTestTest, CountsEveryPositionOfTheTree) {
  std::ostringstream out;
  std::uint64_t n = test_hashing(position(START), 3, out, nullptr);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(n, 1u + 20 + 400 + 8902);
}

// A wrong key at the root is carried into every position below it by the incremental
// updates: every node reports, interior nodes count nothing and leaves still count one.
TEST(HashTestTest, ReportsEveryNodeWhoseKeyDiffers) {
  Board b = position(START);
  b.hash ^= 1;
  std::ostringstream capture;
  std::uint64_t n = test_hashing(b, 2, capture, nullptr);
  std::string out = capture.str();
  EXPECT_EQ(n, 400u);
  std::string expected = "FAIL at depth: 2\n";
  for (int i = 0; i < 20; i++) {
    expected += "FAIL at depth: 1\n";
    for (int j = 0; j < 20; j++) expected += "FAIL at depth: 0\n";
  }
  EXPECT_EQ(out, expected);
}

TEST(AttackMapTest, ShowsTheSideNotToMove) {
  struct {
    const char* fen;
    const char* map;
  } cases[] = {
      // White to move: Black's attacks, own squares left out, so only the sixth rank.
      {START,
       ". . . . . . . . \n. . . . . . . . \nX X X X X X X X \n. . . . . . . . \n"
       ". . . . . . . . \n. . . . . . . . \n. . . . . . . . \n. . . . . . . . \n\n"},
      // Black to move: the White rook's rank and file up to the pieces it meets (enemy
      // squares stay in), and the king's squares.
      {"4k3/8/8/8/p7/8/8/R3K3 b - - 0 1",
       ". . . . . . . . \n. . . . . . . . \n. . . . . . . . \n. . . . . . . . \n"
       "X . . . . . . . \nX . . . . . . . \nX . . X X X . . \n. X X X . X . . \n\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(attack_map(position(c.fen)), c.map) << c.fen;
  }
}

// A stop test that says stop on its n-th question: the tool unwinds with Tool_Stopped, and
// a test that never says stop leaves the count as it is.
TEST(StoppableToolsTest, StopWhenTheTestSaysSo) {
  const Board start = position(START);
  int asked = 0;
  const Stop_Test third = [&asked] { return ++asked == 3; };
  EXPECT_THROW(perft(start, 5, third), Tool_Stopped);
  EXPECT_EQ(asked, 3);
  asked = 0;
  std::ostringstream out;
  EXPECT_THROW(test_hashing(start, 4, out, third), Tool_Stopped);
  asked = 0;
  EXPECT_THROW(divide(start, 5, out, third), Tool_Stopped);
  const Stop_Test never = [] { return false; };
  EXPECT_EQ(perft(start, 4, never), 197281u);
  EXPECT_EQ(test_hashing(start, 4, out, never), 1u + 20 + 400 + 8902 + 197281);
}

}  // namespace
