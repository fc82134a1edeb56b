// The learning tools: the piece-square table text and values, the material statistics with
// their smoothing, on small hand-checked files and on the real collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../notation/pgn_fixture.h"
#include "notation/pgn.h"
#include "tools/material_stats.h"
#include "tools/psq_learning.h"

namespace {

const char* const KIND_NAMES[6] = {"PAWN", "ROOK", "KNIGHT", "BISHOP", "QUEEN", "KING"};

// Rows of one block, relative rank 7 first, each eight values as the table writes them.
typedef std::vector<std::vector<std::string>> Block_Rows;

Block_Rows zero_rows() { return Block_Rows(8, std::vector<std::string>(8, "0")); }

// The complete table text for the given blocks, assembled line by line.
std::string table_text(const std::vector<Block_Rows>& blocks) {
  std::string text = "const int Eval::piece_square_table[6][64] =\n{\n";
  for (int k = 0; k < 6; ++k) {
    text += std::string("  // ") + KIND_NAMES[k] + "\n  { \n";
    for (int row = 0; row < 8; ++row) {
      text += "  ";
      for (int file = 0; file < 8; ++file) {
        std::string v = blocks[k][row][file];
        if (v.size() < 5) text += std::string(5 - v.size(), ' ');
        text += v;
        if (row < 7 || file < 7) text += ",";
      }
      text += "\n";
    }
    text += k == 5 ? "  }\n" : "  },\n\n";
  }
  return text + "};\n";
}

// What a learning tool writes for a file holding the text.
std::string run_tool(void (*tool)(const std::string&, std::ostream&), const std::string& pgn) {
  Temp_PGN file(pgn);
  std::ostringstream out;
  Capture_Stderr err;
  tool(file.path(), out);
  return out.str();
}

std::string run_psq(const std::string& pgn) { return run_tool(gen_psq, pgn); }
std::string run_mstats(const std::string& pgn) { return run_tool(gen_material_stats, pgn); }

// Splits the table text back into its 6 x 8 x 8 value fields (blanks removed).
std::vector<Block_Rows> parse_table(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Block_Rows> blocks;
  for (int k = 0; k < 6; ++k) {
    Block_Rows rows;
    for (int row = 0; row < 8; ++row) {
      std::string line = lines.at(2 + 12 * k + 2 + row);
      std::vector<std::string> values;
      std::istringstream fields(line);
      for (std::string v; std::getline(fields, v, ',');) {
        v.erase(0, v.find_first_not_of(' '));
        if (!v.empty()) values.push_back(v);
      }
      rows.push_back(values);
    }
    blocks.push_back(rows);
  }
  return blocks;
}

const char* const FOOLS_MATE = "[Event \"F\"]\n1. f3 e5 2. g4 Qh4# 0-1\n";

TEST(LearningPsq, EmptyAndAllDrawnFilesWriteOnlyZeros) {
  const std::string zeros = table_text(std::vector<Block_Rows>(6, zero_rows()));
  EXPECT_EQ(run_psq(""), zeros);
  // Draws alone: the win part is 0 / 0 and counts 0; the draw odds are even everywhere.
  EXPECT_EQ(run_psq("1. e4 e5 2. Nf3 Nc6 1/2-1/2\n\n1. d4 d5 1/2-1/2\n"), zeros);
  // Games without a result are skipped, so they add nothing either.
  EXPECT_EQ(run_psq("1. e4 e5 2. Nf3\n"), zeros);
}

TEST(LearningPsq, DecisiveGameAgainstHandCheckedValues) {
  // Four sampled positions (before each move of the mate); Black, the winner, adds 48 to
  // "won", White 8 to "lost", total 56. A cell seen in the winners' and losers' pieces alike
  // 4 + 4 times is 2/3 * logit(7/24) = -50.
  std::vector<Block_Rows> blocks(6, zero_rows());
  blocks[PAWN][4] = {"0", "-inf", "0", "19", "19", "0", "-inf", "0"};
  blocks[PAWN][5] = {"0", "0", "-inf", "0", "0", "-inf", "0", "0"};
  blocks[PAWN][6] = {"-50", "-45", "-33", "-62", "-62", "-33", "-45", "-50"};
  blocks[ROOK][7] = {"-50", "0", "0", "0", "0", "0", "0", "-50"};
  blocks[KNIGHT][7] = {"0", "-50", "0", "0", "0", "0", "-50", "0"};
  blocks[BISHOP][7] = {"0", "0", "-50", "0", "0", "-50", "0", "0"};
  blocks[QUEEN][7] = {"0", "0", "0", "-50", "-50", "0", "0", "0"};
  blocks[KING][7] = {"0", "0", "0", "-50", "-50", "0", "0", "0"};
  EXPECT_EQ(run_psq(FOOLS_MATE), table_text(blocks));
}

TEST(LearningPsq, GamesWithoutResultAreSkipped) {
  const std::string alone = run_psq(FOOLS_MATE);
  EXPECT_EQ(run_psq(std::string("1. e4 e5 2. Nf3 Nc6 *\n\n") + FOOLS_MATE +
                    "\n1. d4 d5 2. Ke3 1-0\n\n[Event \"cut\"]\n1. c4 c5"),
            alone);
}

TEST(LearningPsq, FenGameIsReplayedFromTheInitialPosition) {
  // Its first move does not fit the initial position: only that position is sampled, as
  // for a one-move game from the start.
  EXPECT_EQ(run_psq("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n1. Kd2 Kd7 0-1\n"),
            run_psq("1. e4 0-1\n"));
  EXPECT_NE(run_psq("1. e4 0-1\n"), run_psq("1. e4 1-0\n"));
}

TEST(LearningPsq, ValuesOfSingleCells) {
  PSQ_Statistics stats;
  EXPECT_EQ(stats.value(PAWN, 12), 0.0);  // never sampled: 0 / 0
  EXPECT_NEAR(psq_logit(0.75), std::log(3.0) * 84.60236886632825, 1e-9);
  EXPECT_EQ(psq_logit(0.5), 0.0);
  Board board;
  stats.sample(board, WHITE);
  EXPECT_EQ(stats.total, 14);
  EXPECT_EQ(stats.won, 2);
  EXPECT_EQ(stats.lost, 12);
  EXPECT_EQ(stats.drawn, 0);
  // b1 and g1 knights both land on relative squares 1 and 6, for either colour.
  EXPECT_EQ(stats.counts[KNIGHT][1], 4);
  EXPECT_EQ(stats.counts[KNIGHT][6], 4);
  EXPECT_EQ(stats.won_counts[KNIGHT][1], 2);
  EXPECT_EQ(stats.lost_counts[KING][3], 1);
  EXPECT_EQ(stats.lost_counts[KING][4], 1);
}

TEST(LearningPsq, RealCollectionIsSymmetricAndWellFormed) {
  std::ostringstream out;
  Capture_Stderr err;
  gen_psq(std::string(KORVANE_DATA_DIR) + "/lichess-blitz-438.pgn", out);
  EXPECT_EQ(err.text(), "");
  const std::string text = out.str();
  EXPECT_EQ(text.find("nan"), std::string::npos);
  std::vector<Block_Rows> blocks = parse_table(text);
  EXPECT_EQ(table_text(blocks), text);  // the layout is exactly the table's
  int nonzero = 0;
  for (int k = 0; k < 6; ++k) {
    for (int row = 0; row < 8; ++row) {
      ASSERT_EQ(blocks[k][row].size(), 8u);
      for (int file = 0; file < 8; ++file) {
        const std::string& v = blocks[k][row][file];
        EXPECT_EQ(v, blocks[k][row][7 - file]) << KIND_NAMES[k] << " row " << row;
        if (v != "-inf") {
          char* end = nullptr;
          std::strtol(v.c_str(), &end, 10);
          EXPECT_EQ(*end, 0) << v;
        }
        if (v != "0") ++nonzero;
      }
    }
  }
  // A pawn is never on its owner's first or last rank.
  EXPECT_EQ(blocks[PAWN][0], zero_rows()[0]);
  EXPECT_EQ(blocks[PAWN][7], zero_rows()[0]);
  EXPECT_GT(nonzero, 100);
}

// A path the reader refuses, or a file whose reads fail, leaves the tools with no game: the
// table of zeros and no statistics, after the reader's one line on standard error.
TEST(LearningTools, PathsThatCannotBeReadGiveWhatNoGameGives) {
  const std::string zeros = run_psq("");
  const std::string paths[] = {std::filesystem::temp_directory_path().string(), "/dev/zero",
                               "/proc/self/mem"};
  for (const std::string& path : paths) {
    std::ostringstream psq, mstats;
    Capture_Stderr err;
    gen_psq(path, psq);
    gen_material_stats(path, mstats);
    EXPECT_EQ(psq.str(), zeros) << path;
    EXPECT_EQ(mstats.str(), "") << path;
    const std::string text = err.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find(path + ": "), std::string::npos) << text;
  }
}

TEST(LearningMstats, GoodTuringSmoothing) {
  struct Case {
    Histogram counts;
    std::vector<double> smoothed;  // in key order
  };
  const Case cases[] = {
      // Two classes, Z = (4, 1): slope -2, x becomes x^2 / (x + 1).
      {{{0, 1}, {25, 1}, {50, 1}, {75, 1}, {100, 2}}, {0.5, 0.5, 0.5, 0.5, 4.0 / 3}},
      // Two classes with Z = (1, 1): slope 0, x becomes x + 1.
      {{{-100, 3}, {0, 2}}, {4, 3}},
      // Three classes, Z = (2, 0.5, 1/3).
      {{{-25, 1}, {0, 2}, {25, 5}, {50, 1}},
       {0.9472327883363129, 1.9375729434509452, 4.929209903558944, 0.9472327883363129}},
  };
  for (const Case& c : cases) {
    Histogram h = c.counts;
    good_turing_smooth(h);
    ASSERT_EQ(h.size(), c.smoothed.size());
    int i = 0;
    for (const auto& entry : h) EXPECT_NEAR(entry.second, c.smoothed[i++], 1e-12) << entry.first;
  }
  // One class: the slope is 0 / 0 and every count becomes not a number.
  Histogram single = {{0, 3}, {100, 3}};
  good_turing_smooth(single);
  for (const auto& entry : single) EXPECT_TRUE(std::isnan(entry.second));
  Histogram empty;
  good_turing_smooth(empty);
  EXPECT_TRUE(empty.empty());
}

// Two quiet samples at equal material, a capture, then three quiet samples a pawn up for
// the winner.
const char* const PAWN_UP =
    "1. Nf3 Nf6 2. Ng1 Ng8 3. e4 d5 4. exd5 Nf6 5. Nf3 Ng8 6. Ng1 Nf6 7. Nf3 Ng8 ";

TEST(LearningMstats, SmallFilesAgainstHandCheckedOutput) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {std::string(PAWN_UP) + "1/2-1/2\n", ""},  // draws are skipped
      {std::string(PAWN_UP), ""},                // no result: skipped
      // won {0: 2, 100: 3} smooths to {0: 3, 100: 4}; lost mirrors it.
      {std::string(PAWN_UP) + "1-0\n", "         0    0.5000\n       100    1.0000\n"},
      {std::string(PAWN_UP) + "0-1\n", "      -100    1.0000\n         0    0.5000\n"},
      // Four moves give no sample; the first sample is taken at the fifth quiet move.
      {std::string("1. Nf3 Nf6 2. Ng1 Ng8 1-0\n\n") + PAWN_UP + "1-0\n",
       "         0    0.5000\n       100    1.0000\n"},
      // Every count equal (one frequency class): nothing is written.
      {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 1-0\n", ""},
  };
  for (const auto& [pgn, expected] : cases) EXPECT_EQ(run_mstats(pgn), expected) << pgn;
}

TEST(LearningMstats, CapturesResetTheQuietCount) {
  Material_Statistics stats;
  Temp_PGN file("1. e4 d5 2. exd5 Qxd5 3. Nc3 Qa5 4. Nf3 Nf6 5. d4 c6 6. Bc4 Bf5 1-0\n");
  PGN_Reader reader;
  reader.open(file.path());
  PGN_Game game;
  reader.read_game(game);
  ASSERT_TRUE(game.has_result);
  stats.add_game(game.moves, game.result);
  // Quiet again from 3. Nc3 on: the fifth quiet move is 5. d4, so the positions before
  // d4, c6, Bc4 and Bf5 are sampled, all at equal material.
  EXPECT_EQ(stats.won, (Histogram{{0, 4}}));
  EXPECT_EQ(stats.lost, (Histogram{{0, 4}}));
}

TEST(LearningMstats, RealCollectionRatiosComplementEachOther) {
  std::ostringstream out;
  Capture_Stderr err;
  gen_material_stats(std::string(KORVANE_DATA_DIR) + "/lichess-blitz-438.pgn", out);
  EXPECT_EQ(err.text(), "");
  std::map<int, double> ratio;
  std::istringstream in(out.str());
  int previous = -201;
  for (std::string line; std::getline(in, line);) {
    ASSERT_EQ(line.size(), 20u) << line;
    int d = std::stoi(line.substr(0, 10));
    double r = std::stod(line.substr(10));
    EXPECT_GT(d, previous);
    EXPECT_LE(d, 200);
    EXPECT_EQ(d % 25, 0);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GT(r, 0);
    EXPECT_LE(r, 1);
    EXPECT_EQ(line.substr(10).find('.'), 5u) << line;  // 4 decimals
    ratio[d] = r;
    previous = d;
  }
  EXPECT_GE(ratio.size(), 5u);
  ASSERT_TRUE(ratio.count(0));
  EXPECT_DOUBLE_EQ(ratio[0], 0.5);
  int pairs = 0;
  for (const auto& [d, r] : ratio) {
    auto mirror = ratio.find(-d);
    if (mirror == ratio.end()) {
      // Only the winners ever had this difference, so the losers' side has no line.
      EXPECT_EQ(r, 1.0) << d;
    } else {
      EXPECT_NEAR(r + mirror->second, 1.0, 1.5e-4) << d;
      ++pairs;
    }
  }
  EXPECT_GE(pairs, 5);
}

}  // namespace
