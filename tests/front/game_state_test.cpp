// The game state through the session's commands: the repetitions that count after SETBOARD
// and REMOVE, the moves to the next time control given back by takebacks, and positions no
// game can reach refused by every reader of positions with the game kept as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front/session.h"
#include "notation/notation.h"
#include "search/search_engine.h"

namespace {

struct Output {
  std::string out, err;
};

// Runs command lines, then, when asked, one step of engine work, with both of the session's
// streams captured.
Output run(const std::vector<std::string>& lines, bool work = false) {
  std::ostream* saved_out = Session::out;
  std::ostream* saved_err = Session::err;
  std::ostringstream out, err;
  Session::out = &out;
  Session::err = &err;
  for (const std::string& line : lines) {
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    EXPECT_TRUE(Session::execute(writable.data())) << line;
  }
  if (work) Session::work();
  Session::out = saved_out;
  Session::err = saved_err;
  return {out.str(), err.str()};
}

std::vector<std::string> usermoves(const std::vector<std::string>& moves) {
  std::vector<std::string> lines;
  for (const std::string& m : moves) lines.push_back("usermove " + m);
  return lines;
}

class Game_State_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Session::engine) Session::engine = std::make_unique<Search_Engine>();
    saved_protocol = Session::protocol;
    Session::protocol = PROTOCOL_XBOARD;
    Session::ponder = false;
    run({"new", "post"});
  }
  void TearDown() override {
    Session::protocol = saved_protocol;
    Session::running = false;
    run({"new"});
  }
  Protocol saved_protocol;
};

const char* const DRAW = "1/2-1/2 {Draw}\n";

// A position set with SETBOARD starts a new count: the old game's positions, which the
// knights' dance would bring back a third time, no longer count. Taken back with REMOVE,
// the positions removed count no more either, while the first position still does.
TEST_F(Game_State_Test, OnlyTheGamesOwnPositionsCount) {
  run({"new", "force"});
  run(usermoves({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}));
  // The position after g1f3 again, with other counters: no move leads there, a new start.
  run({"setboard rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"});
  EXPECT_EQ(run(usermoves({"g8f6", "f3g1", "f6g8", "g1f3"})).out, "");
  EXPECT_EQ(run(usermoves({"g8f6", "f3g1", "f6g8"})).out, "");
  EXPECT_EQ(run(usermoves({"g1f3"})).out, DRAW);

  run({"new", "force"});
  run(usermoves({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"}));
  // Back to the initial position, seen twice; the knights' second trip out is forgotten.
  EXPECT_EQ(run({"remove"}).out, "");
  EXPECT_EQ(run(usermoves({"g1f3", "g8f6", "f3g1"})).out, "");
  EXPECT_EQ(run(usermoves({"f6g8"})).out, DRAW);
}

// The positions the game went through count in the engine's search: White, a queen down and
// in check, steps back to a position of the game, which scores a draw. Set up without those
// moves, the same position is lost, and the step back finds nothing better than a loss.
TEST_F(Game_State_Test, TheSearchCountsThePositionsTheGameWentThrough) {
  const std::string seen = "7k/8/8/8/3q4/8/K7/8 b - - 0 1";
  const std::string root = "7k/8/8/8/3q4/8/8/K7 w - - 3 3";
  struct Case {
    const char* name;
    Protocol protocol;
    std::vector<std::string> lines;  // the last one starts the search
    const char* move;                // the engine's answer
    bool draw;                       // whether its score is the draw's
  };
  const Case cases[] = {
      {"xboard, by moves",
       PROTOCOL_XBOARD,
       {"force", "setboard " + seen, "usermove d4e4", "usermove a2a1", "usermove e4d4", "sd 3",
        "go"},
       "move a1a2\n",
       true},
      {"uci, by moves",
       PROTOCOL_UCI,
       {"position fen " + seen + " moves d4e4 a2a1 e4d4", "go depth 3"},
       "bestmove a1a2",
       true},
      {"xboard, set up", PROTOCOL_XBOARD, {"force", "setboard " + root, "sd 3", "go"}, "", false},
      {"uci, set up", PROTOCOL_UCI, {"position fen " + root, "go depth 3"}, "", false},
  };
  for (const Case& c : cases) {
    run({"new"});
    Session::protocol = c.protocol;
    const Output o = run(c.lines, true);
    EXPECT_NE(o.out.find(c.move), std::string::npos) << c.name << "\n" << o.out;
    // The score of the last iteration line: "info depth ... score cp N" or "  D   N ...".
    const std::regex line(c.protocol == PROTOCOL_UCI ? "info depth [0-9]+ .*score cp (-?[0-9]+) .*"
                                                     : " *[0-9]+ +(-?[0-9]+) .*");
    std::istringstream in(o.out);
    std::string text, score;
    std::smatch m;
    while (std::getline(in, text))
      if (std::regex_match(text, m, line)) score = m[1];
    ASSERT_FALSE(score.empty()) << c.name << "\n" << o.out;
    const bool draw = score == "0";
    EXPECT_EQ(draw, c.draw) << c.name << "\n" << o.out;
    Session::protocol = PROTOCOL_XBOARD;
  }
}

// Under a conventional control each of the engine's moves counts toward the next control;
// a takeback gives the count back as it was before the moves taken back.
TEST_F(Game_State_Test, TakebacksGiveBackTheMovesToTheControl) {
  struct Case {
    const char* name;
    std::vector<std::string> setup;
    std::vector<std::vector<std::string>> rounds;  // each ends with one search by the engine
    std::vector<std::string> takeback;
    int expected;  // moves_remaining after the takeback
  };
  const Case cases[] = {
      // The engine plays White's first move and it is taken back, 39 times over.
      {"undo",
       {"force", "go"},
       std::vector<std::vector<std::string>>(38, {"force", "undo", "go"}),
       {"force", "undo"},
       40},
      // Three moves of the engine, then the last one or two taken back.
      {"remove", {"force", "go"}, {{"usermove e7e5"}, {"usermove b8c6"}}, {"remove"}, 38},
      {"remove twice",
       {"force", "go"},
       {{"usermove e7e5"}, {"usermove b8c6"}},
       {"remove", "remove"},
       39},
      // A move the engine did not search for counts for nothing.
      {"undo of the opponent's move", {"force", "go"}, {}, {"force", "usermove e7e5", "undo"}, 39},
  };
  for (const Case& c : cases) {
    run({"new", "level 40 2 0", "sd 1"});
    run(c.setup, true);
    for (const auto& lines : c.rounds) run(lines, true);
    run(c.takeback);
    EXPECT_EQ(Session::engine->controls().moves_remaining, c.expected) << c.name;
  }
  // The next search shares the clock among the moves given back.
  run({"new", "level 40 2 0", "sd 1", "force", "go"}, true);
  for (int i = 0; i < 39; ++i) run({"force", "undo", "go"}, true);
  run({"force", "undo"});
  const Output next = run({"go"}, true);
  EXPECT_NE(next.err.find("moves_remaining: 40\n"), std::string::npos) << next.err;
  EXPECT_LE(Session::engine->record().allocated_time, 120000 / 45);
}

// An en-passant square that no double step can have left, and move counters outside their
// range, are refused by each reader of positions with an error, and the game goes on from
// the position it had.
TEST_F(Game_State_Test, UnreachablePositionsAreRefusedByEveryReader) {
  const std::string en_passant = "Bad FEN: no pawn has just passed over the en-passant square";
  const struct {
    const char* fen;
    std::string error;
  } positions[] = {
      {"4k3/8/1n6/Pp6/8/8/8/4K3 w - b6 0 1", en_passant},
      {"4k3/8/8/Pp6/8/8/8/4K3 b - b6 0 1", en_passant},
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", en_passant},
      {"4k3/8/8/8/8/8/8/4K3 w - - 65636 1",
       "Bad FEN: the half-move clock is out of range (0 to 32767)"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 4294967396 1",
       "Bad FEN: the half-move clock is out of range (0 to 32767)"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 0",
       "Bad FEN: the full-move number is out of range (1 to 32767)"},
  };
  const std::string pgn_path = testing::TempDir() + "game_state_test.pgn";
  for (const auto& p : positions) {
    const std::string fen = p.fen;
    const std::string reported = "Caught exception at top level: " + p.error + "\n";
    run({"new", "force", "usermove e2e4", "usermove e7e5"});
    const std::string before = Session::board.to_fen();
    const std::size_t history = Session::history.size();
    // xboard's SETBOARD, the EPD test line (which reads no counters), UCI's POSITION, and
    // the FEN tag of a PGN game read by a learning tool.
    EXPECT_EQ(run({"setboard " + fen}).err, reported) << fen;
    if (p.error == en_passant) {
      EXPECT_EQ(run({"epd " + fen + " ;D1 7"}).err, reported) << fen;
      std::ofstream(pgn_path) << "[Event \"e\"]\n[FEN \"" << fen << "\"]\n[Result \"1-0\"]\n\n"
                              << "1. Kd2 1-0\n\n";
      // The reader reports the game it skips.
      testing::internal::CaptureStderr();
      run({"genpsq " + pgn_path});
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parse error reading PGN:" + p.error + "\n")
          << fen;
    }
    EXPECT_EQ(run({"position fen " + fen}).out,
              "info string position: " + p.error + "; the position is unchanged\n")
        << fen;
    EXPECT_EQ(Session::board.to_fen(), before) << fen;
    EXPECT_EQ(Session::history.size(), history) << fen;
    EXPECT_EQ(run({"undo", "undo", "fen"}).out, std::string(START_FEN) + "\n") << fen;
  }
  std::remove(pgn_path.c_str());
}

}  // namespace
