// The evaluation tuner and its self-play data: the data file's lines read and left out, the
// fit on a small real sample lowering the error the same way on every run, the weights'
// program text read back, and the self-play games repeated by their seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "eval/trace.h"
#include "search/search_engine.h"
#include "tools/tuner.h"
#include "tools/tuning_games.h"

namespace {

std::string sample_path() {
  const char* env = std::getenv("KORVANE_DATA_DIR");
  return std::string(env && *env ? env : KORVANE_DATA_DIR) + "/tuning-sample.txt";
}

std::string scratch_file(const std::string& name, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path) << text;
  return path;
}

TEST(TunerTest, LinesReadAndLeftOut) {
  const std::string path = scratch_file("korvane-tuner-lines.txt",
                                        // Read: with and without a score.
                                        "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1;1\n"
                                        "4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1;0.5;35\n"
                                        // Left out: unreadable lines.
                                        "no position here\n"
                                        "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1;2\n"
                                        "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1;1;x\n"
                                        "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1\n"
                                        "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1;1;2;3\n"
                                        // Left out: in check, and a side that cannot mate.
                                        "4k3/4p3/8/8/8/8/4P3/R3K2r w - - 0 1;0\n"
                                        "4k3/8/8/8/8/8/4P3/4KN2 w - - 0 1;1\n"
                                        "4kn2/8/8/8/8/8/4P3/4K3 w - - 0 1;1\n");
  Tuning_Settings settings;
  settings.result_weight = 0.25;
  const Tuning_Data data = read_tuning_data(path, classic_weights_tapered(), settings);
  EXPECT_EQ(data.skipped, 8u);
  ASSERT_EQ(data.fit.positions.size(), 2u);
  EXPECT_TRUE(data.check.positions.empty());
  const Tuning_Position& unscored = data.fit.positions[0];
  EXPECT_EQ(unscored.target, 1.0f) << "without a score the label is the result";
  // With one scored line, a draw, the score's scale that fits it best is the smallest one
  // tried, whose share is just above 0.5: the label is a quarter of the result and three
  // quarters of that share.
  const Tuning_Position& scored = data.fit.positions[1];
  EXPECT_EQ(scored.result, 0.5f);
  EXPECT_GT(scored.target, 0.5f);
  EXPECT_LT(scored.target, 0.625f);
  // King and pawn each: 200 of 8150 on the board in the middle-game share.
  EXPECT_FLOAT_EQ(unscored.opening, 200.0f / 8150.0f);

  settings.limit = 3;
  EXPECT_EQ(read_tuning_data(path, classic_weights_tapered(), settings).fit.positions.size(), 2u);
  EXPECT_THROW(read_tuning_data(path + ".missing", classic_weights_tapered(), settings),
               std::string);
  std::filesystem::remove(path);
}

TEST(TunerTest, FitLowersTheErrorAndRepeats) {
  Tuning_Settings settings;
  settings.epochs = 60;
  settings.learning_rate = 2;
  const Eval_Weights start = classic_weights_tapered();
  const Tuning_Data data = read_tuning_data(sample_path(), start, settings);
  ASSERT_GT(data.fit.positions.size(), 300u);
  ASSERT_GT(data.check.positions.size(), 30u);
  std::ostringstream log;
  const Tuning_Result first = tune(data, start, settings, log);
  EXPECT_LT(first.fit_after, first.fit_before * 0.95) << log.str();
  EXPECT_NE(log.str().find("epoch 60: error "), std::string::npos) << log.str();
  EXPECT_FALSE(first.weights == start);
  EXPECT_TRUE(first.weights.tapered);
  // The left and right halves of each table take one value (the start's two averaged).
  for (int k = PAWN; k <= KING; ++k)
    for (int e = 0; e < 64; ++e)
      EXPECT_EQ(first.weights.terms.piece_square[k][e], first.weights.terms.piece_square[k][e ^ 7]);
  std::ostringstream again_log;
  const Tuning_Result again = tune(data, start, settings, again_log);
  EXPECT_TRUE(again.weights == first.weights);
  EXPECT_EQ(again.fit_after, first.fit_after);

  // Only the fields named move.
  settings.fields = {"passed", "rook_mobility"};
  const Tuning_Result some = tune(data, start, settings, log);
  for (const Weight_Field& field : TERM_WEIGHT_FIELDS) {
    const bool named =
        std::string(field.name) == "passed" || std::string(field.name) == "rook_mobility";
    bool moved = false;
    for (int i = field.index; i < field.index + field.count; ++i)
      moved |= weight_at(some.weights.terms, i) != weight_at(start.terms, i);
    EXPECT_EQ(moved, named) << field.name;
  }
  EXPECT_LT(some.fit_after, some.fit_before);

  EXPECT_THROW(tune(data, CLASSIC_EVAL_WEIGHTS, settings, log), std::string)
      << "the classic form has no weights of its own to fit";
}

TEST(TunerTest, WeightsTextReadsBack) {
  Eval_Weights w = classic_weights_tapered();
  for (int i = 0; i < TERM_WEIGHT_COUNT; ++i) weight_at(w.terms, i) = S(i - 300, -i);
  std::ostringstream text;
  write_term_weights(w.terms, text);
  const std::string s = text.str();
  std::regex pair(R"(S\((-?\d+), (-?\d+)\))");
  int i = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), pair); it != std::sregex_iterator();
       ++it, ++i) {
    ASSERT_LT(i, TERM_WEIGHT_COUNT);
    EXPECT_EQ(std::stoi((*it)[1]), i - 300);
    EXPECT_EQ(std::stoi((*it)[2]), -i);
  }
  EXPECT_EQ(i, TERM_WEIGHT_COUNT);
  for (const Weight_Field& field : TERM_WEIGHT_FIELDS)
    EXPECT_NE(s.find(std::string(".") + field.name + " = "), std::string::npos) << field.name;
}

std::string games(std::uint64_t seed) {
  Search_Engine engine;
  Tuning_Games_Settings settings;
  settings.games = 2;
  settings.seed = seed;
  settings.nodes = 3000;
  std::ostringstream out;
  const std::uint64_t written = play_tuning_games(engine, settings, out, nullptr);
  std::istringstream lines(out.str());
  std::uint64_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const std::size_t semicolon = line.find(';');
    EXPECT_NE(semicolon, std::string::npos) << line;
    const std::string result = line.substr(semicolon + 1);
    EXPECT_TRUE(result == "1" || result == "0.5" || result == "0") << line;
    const Board b = Board::from_fen(line.substr(0, semicolon), false);
    EXPECT_TRUE(quiet_for_tuning(b)) << line;
  }
  EXPECT_EQ(count, written);
  EXPECT_GT(written, 0u);
  return out.str();
}

TEST(TuningGamesTest, SeedRepeatsTheGames) {
  const std::string first = games(7);
  EXPECT_EQ(games(7), first);
  EXPECT_NE(games(8), first);
}

TEST(TuningGamesTest, QuietPositions) {
  const struct {
    const char* fen;
    bool quiet;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
      // An undefended knight to take; a defended one for a bishop is an even trade.
      {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", false},
      {"4k3/4p3/3n4/8/1B6/8/8/4K3 w - - 0 1", true},
      // In check; a pawn to promote.
      {"4k3/8/8/8/8/8/8/R3K2r w - - 0 1", false},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quiet_for_tuning(Board::from_fen(c.fen, false)), c.quiet) << c.fen;
}

}  // namespace
