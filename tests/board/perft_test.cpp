// Leaf counts of the legal-move tree against the published counts of the perft positions:
// generation, move making and the legality test checked together.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "notation/notation.h"
#include "tools/perft.h"

namespace {

struct Perft_Line {
  std::string fen;                                    // the four position fields
  std::vector<std::pair<int, std::uint64_t>> counts;  // depth, leaves
};

std::vector<Perft_Line> read_suite(const std::string& name) {
  std::ifstream in(std::string(KORVANE_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in) << "cannot open " << name;
  std::vector<Perft_Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    const string_vector fields = tokenize(text);
    if (fields.size() < 4) continue;
    Perft_Line line;
    line.fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
    for (size_t i = 4; i + 1 < fields.size(); i++) {
      const std::string& op = fields[i];
      if (op.size() == 2 && op[0] == 'D' && std::isdigit(static_cast<unsigned char>(op[1])))
        line.counts.push_back({op[1] - '0', std::stoull(fields[i + 1])});
    }
    lines.push_back(line);
  }
  return lines;
}

// Every count of the file up to the depth limit, and up to leaf_limit leaves.
void check_suite(const std::string& name, int max_depth, std::uint64_t leaf_limit) {
  const std::vector<Perft_Line> lines = read_suite(name);
  ASSERT_FALSE(lines.empty());
  for (const Perft_Line& line : lines) {
    const Board b = Board::from_fen(line.fen, true);
    for (const auto& [depth, expected] : line.counts) {
      if (depth <= max_depth && expected <= leaf_limit) {
        EXPECT_EQ(perft(b, depth), expected) << line.fen << " depth " << depth;
      }
    }
  }
}

TEST(PerftTest, StandardPositionsShallow) { check_suite("perft.epd", 4, 5000000); }

TEST(PerftTest, SuiteShallow) { check_suite("perftsuite.epd", 3, 200000); }

TEST(PerftTest, DepthZeroIsOneNode) { EXPECT_EQ(perft(Board(), 0), 1u); }

TEST(SlowPerftTest, StartPositionDepthSix) { EXPECT_EQ(perft(Board(), 6), 119060324u); }

TEST(SlowPerftTest, KiwipeteDepthFive) {
  const Board b = Board::from_fen(
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false);
  EXPECT_EQ(perft(b, 5), 193690690u);
}

TEST(SlowPerftTest, SuiteDepthFive) { check_suite("perftsuite.epd", 5, 20000000); }

}  // namespace
