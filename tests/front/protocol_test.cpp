// The protocol handlers and the game flow, driven through Session::execute with the
// session's output stream captured: replies, the session state each command leaves, the
// opponent's moves (legal and refused) and the end-of-game test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "build_info.h"
#include "front/game_flow.h"
#include "front/session.h"
#include "notation/notation.h"
#include "search/search_engine.h"

namespace {

// Runs command lines with Session::out captured and returns what they wrote; then, when
// asked, one step of engine work.
std::string run(const std::vector<std::string>& lines, bool work = false) {
  std::ostream* saved = Session::out;
  std::ostringstream capture;
  Session::out = &capture;
  for (const std::string& line : lines) {
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    EXPECT_TRUE(Session::execute(writable.data())) << line;
  }
  if (work) Session::work();
  Session::out = saved;
  return capture.str();
}

class Protocol_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Session::engine) Session::engine = std::make_unique<Search_Engine>();
    saved_protocol = Session::protocol;
    saved_quiet = Session::quiet;
    Session::ponder = false;
    Session::hash_chosen = false;
    Session::threads_chosen = false;
    run({"new"});
  }
  void TearDown() override {
    Session::protocol = saved_protocol;
    Session::quiet = saved_quiet;
    Session::ponder = false;
    Session::running = false;
    Session::rules = RULES_CLASSIC;
  }

  Protocol saved_protocol;
  int saved_quiet;
};

// What a refused command must leave alone.
struct Snapshot {
  std::string fen = Session::board.to_fen();
  hash_t hash = Session::board.hash;
  std::size_t positions = Session::engine->repetitions().positions();
  Color engine_color = Session::engine_color;
  bool running = Session::running;
  bool ponder = Session::ponder;
  int pv_count = Session::pv.count;

  void expect_unchanged(const std::string& context) const {
    EXPECT_EQ(Session::board.to_fen(), fen) << context;
    EXPECT_EQ(Session::board.hash, hash) << context;
    EXPECT_EQ(Session::engine->repetitions().positions(), positions) << context;
    EXPECT_EQ(Session::engine_color, engine_color) << context;
    EXPECT_EQ(Session::running, running) << context;
    EXPECT_EQ(Session::ponder, ponder) << context;
    EXPECT_EQ(Session::pv.count, pv_count) << context;
  }
};

TEST_F(Protocol_Test, ProtoverAnnouncesTheFeaturesInOrder) {
  const std::string expected = std::string(
                                   "feature done=0\n"
                                   "feature ping=1\n"
                                   "feature setboard=1\n"
                                   "feature playother=1\n"
                                   "feature san=0\n"
                                   "feature usermove=1\n"
                                   "feature time=1\n"
                                   "feature draw=1\n"
                                   "feature sigint=0\n"
                                   "feature sigterm=1\n"
                                   "feature reuse=1\n"
                                   "feature analyze=1\n"
                                   "feature myname=\"Korvane the Chess Engine! v. ") +
                               KORVANE_BUILD_TAG +
                               "\"\n"
                               "feature colors=0\n"
                               "feature ics=1\n"
                               "feature name=1\n"
                               "feature pause=1\n"
                               "feature smp=1\n"
                               "feature memory=1\n"
                               "feature option=\"Hash -spin 16 1 4096\"\n"
                               "feature option=\"Clear Hash -button\"\n"
                               "feature option=\"Threads -spin 1 1 64\"\n"
                               "feature option=\"Rules -combo *Classic /// Tuned\"\n"
                               "feature option=\"UCI_LimitStrength -check 0\"\n"
                               "feature option=\"UCI_Elo -spin 1500 800 2200\"\n"
                               "feature option=\"Strength Seed -spin 0 0 2147483647\"\n"
                               "feature done=1\n";
  EXPECT_EQ(run({"protover 2"}), expected);
  EXPECT_EQ(run({"PROTOVER"}), expected);  // the version is not looked at
}

TEST_F(Protocol_Test, XboardGreetsAndSwitchesToProtocolMode) {
  Session::protocol = PROTOCOL_CONSOLE;
  Session::quiet = 0;
  const std::string greeting = std::string("tellicsnoalias set 1 Korvane the Chess Engine! v") +
                               KORVANE_BUILD_TAG + "\ntellicsnoalias kibitz Korvane! v" +
                               KORVANE_BUILD_TAG + " says hello!\n";
  EXPECT_EQ(run({"xboard"}), greeting);
  EXPECT_EQ(Session::protocol, PROTOCOL_XBOARD);
  EXPECT_EQ(Session::quiet, 1);
  EXPECT_EQ(run({"xboard"}), greeting);  // every time it is received
}

TEST_F(Protocol_Test, PingAnswersWithItsArgumentAsReceived) {
  EXPECT_EQ(run({"ping 17", "ping abc", "Ping -0", "ping \"a b\" c"}),
            "pong 17\npong abc\npong -0\npong a b\n");
  Snapshot before;
  EXPECT_EQ(run({"ping"}), "");
  before.expect_unchanged("ping without argument");
}

TEST_F(Protocol_Test, CommandsAcceptedWithoutEffect) {
  run({"hard", "usermove e2e4"});  // some state that the commands must not touch
  for (const char* line :
       {"?", "accepted ping", "bk", "computer", "draw", "edit", "ics host", "name Other Engine",
        "otim 500", "qmark", "random", "rating 2000 1800", "rejected ics",
        "result 1-0 {White mates}", "variant normal", "usermove", "move"}) {
    Snapshot before;
    const Time_Control controls = Session::engine->controls();
    EXPECT_EQ(run({line}), "") << line;
    before.expect_unchanged(line);
    EXPECT_EQ(Session::engine->controls().mode, controls.mode) << line;
    EXPECT_EQ(Session::engine->controls().time_remaining, controls.time_remaining) << line;
  }
}

TEST_F(Protocol_Test, SideAndModeCommands) {
  struct Case {
    std::vector<std::string> lines;
    Color to_move, engine_color;
    bool running, ponder;
  };
  const Case cases[] = {
      {{"new"}, WHITE, BLACK, true, false},
      {{"new", "white"}, WHITE, BLACK, true, false},
      {{"new", "black"}, BLACK, WHITE, true, false},
      {{"new", "force", "black"}, BLACK, WHITE, false, false},
      {{"new", "force", "white"}, WHITE, BLACK, false, false},
      {{"new", "playother"}, WHITE, WHITE, true, false},
      {{"new", "force", "playother", "playother"}, WHITE, BLACK, false, false},
      {{"new", "black", "go"}, BLACK, BLACK, true, false},
      {{"new", "force", "go"}, WHITE, WHITE, true, false},
      {{"new", "force", "usermove e2e4", "go"}, BLACK, BLACK, true, false},
      {{"new", "hard"}, WHITE, BLACK, true, true},
      {{"new", "hard", "new"}, WHITE, BLACK, true, true},  // NEW keeps the ponder setting
      {{"new", "hard", "easy"}, WHITE, BLACK, true, false},
  };
  for (const Case& c : cases) {
    Session::ponder = false;
    std::string context;
    for (const std::string& line : c.lines) context += line + "; ";
    EXPECT_EQ(run(c.lines), "") << context;
    EXPECT_EQ(Session::board.to_move, c.to_move) << context;
    EXPECT_EQ(Session::engine_color, c.engine_color) << context;
    EXPECT_EQ(Session::running, c.running) << context;
    EXPECT_EQ(Session::ponder, c.ponder) << context;
  }
}

// The side to move changes and nothing else, but for the en-passant square: it belongs to
// the side whose opponent has just made a double step, and goes with a change of side.
TEST_F(Protocol_Test, WhiteAndBlackChangeOnlyTheSideToMove) {
  const char* fen = "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 12";
  run({std::string("setboard ") + fen, "white"});
  EXPECT_EQ(Session::board.to_fen(), fen);
  run({"black"});
  EXPECT_EQ(Session::board.to_fen(), "r3k2r/8/8/3pP3/8/8/8/R3K2R b KQkq - 0 12");
  EXPECT_EQ(Session::board.hash, Session::board.compute_hash());
  run({"white"});
  EXPECT_EQ(Session::board.to_fen(), "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq - 0 12");
  EXPECT_EQ(Session::board.hash, Session::board.compute_hash());
  EXPECT_EQ(Board::from_fen(Session::board.to_fen(), false).hash, Session::board.hash);
}

TEST_F(Protocol_Test, NewForgetsTheGame) {
  run({"force", "usermove e2e4", "usermove e7e5", "level 40 5 0", "sd 4", "hard"});
  Session::pv = Move_Vector(Session::board.from_calg("g1f3"));
  ASSERT_EQ(Session::engine->repetitions().positions(), 3u);
  EXPECT_EQ(run({"new"}), "");
  EXPECT_EQ(Session::board.to_fen(), START_FEN);
  EXPECT_EQ(Session::engine->repetitions().positions(), 1u);  // the new game's first position
  EXPECT_EQ(Session::engine->repetitions().count(Session::board), 1);
  EXPECT_EQ(Session::pv.count, 0);
  EXPECT_EQ(Session::engine_color, BLACK);
  EXPECT_TRUE(Session::running);
  EXPECT_TRUE(Session::ponder);
  EXPECT_EQ(Session::engine->controls().mode, EXACT);
  EXPECT_EQ(Session::engine->controls().fixed_depth, -1);
  EXPECT_EQ(Session::engine->controls().time_remaining, -1);
}

// A number outside the 32-bit range, or one whose conversion to milliseconds leaves it, is
// refused with an error text and the command changes nothing: DTC shows the same controls,
// the board and the session are as they were.
TEST_F(Protocol_Test, OutOfRangeNumbersAreRefusedAndChangeNothing) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"time -2147483649", "TIME: -2147483649 is out of range"},
      {"time 4294967296", "TIME: 4294967296 is out of range"},
      {"time 214748365", "TIME: 214748365 is out of range"},  // x10 leaves the range
      {"time -214748365", "TIME: -214748365 is out of range"},
      {"time 2147483647", "TIME: 2147483647 is out of range"},
      {"st 2147483648", "ST: 2147483648 is out of range"},
      {"st 1000000000000000000", "ST: 1000000000000000000 is out of range"},
      {"st 2147484", "ST: 2147484 is out of range"},  // x1000 leaves the range
      {"st -2147484", "ST: -2147484 is out of range"},
      {"sd 1000000000000000000", "SD: 1000000000000000000 is out of range"},
      {"sd 2147483648", "SD: 2147483648 is out of range"},
      {"sd -2147483649", "SD: -2147483649 is out of range"},
      {"level 2147483648 5 0", "LEVEL: 2147483648 is out of range"},
      {"level 40 35792 0", "LEVEL: 35792 is out of range"},  // minutes x 60,000
      {"level 40 -35792 0", "LEVEL: -35792 is out of range"},
      {"level 40 0:2147484 0", "LEVEL: 0:2147484 is out of range"},
      {"level 40 35791:24 0", "LEVEL: 35791:24 is out of range"},
      {"level 40 2147483648:0 0", "LEVEL: 2147483648:0 is out of range"},
      {"level 40 :2147483648 0", "LEVEL: :2147483648 is out of range"},
      {"level 40 5 2147483648", "LEVEL: 2147483648 is out of range"},
      {"level 40 5 -2147483649", "LEVEL: -2147483649 is out of range"},
      {"perft 4294967297", "PERFT: 4294967297 is out of range"},
      {"perft -2147483649", "PERFT: -2147483649 is out of range"},
      {"perft 2147483647", "PERFT: depth 2147483647 is beyond 20"},
      {"div 4294967297", "DIV: 4294967297 is out of range"},
      {"Div -2147483649", "DIV: -2147483649 is out of range"},
      {"bench 2147483648", "BENCH: 2147483648 is out of range"},
  };
  run({"force", "usermove e2e4", "level 40 5 3", "sd 9", "time 12345"});
  for (const auto& c : cases) {
    const std::string controls = run({"dtc"});
    Snapshot before;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({c.line}), "") << c.line;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Caught exception at top level: ") + c.error + "\n");
    EXPECT_EQ(run({"dtc"}), controls) << c.line;
    before.expect_unchanged(c.line);
  }
}

// CORES sets the search threads from the next search on; a count the engine cannot use is
// refused and leaves the threads as they were.
TEST_F(Protocol_Test, CoresSetsTheThreadsAndRefusesCountsOutOfRange) {
  EXPECT_EQ(run({"cores 4"}), "");
  EXPECT_EQ(Session::engine->threads(), 4);
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"cores 0", "threads: 0 is out of range (1 to 64)"},
      {"cores abc", "threads: 0 is out of range (1 to 64)"},  // a word without digits is 0
      {"cores -3", "threads: -3 is out of range (1 to 64)"},
      {"cores 65", "threads: 65 is out of range (1 to 64)"},
      {"cores 4294967297", "CORES: 4294967297 is out of range"},
  };
  for (const auto& c : refused) {
    Snapshot before;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({c.line}), "") << c.line;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Caught exception at top level: ") + c.error + "\n");
    EXPECT_EQ(Session::engine->threads(), 4) << c.line;
    before.expect_unchanged(c.line);
  }
  EXPECT_EQ(run({"cores"}), "");  // no argument: nothing changes
  EXPECT_EQ(Session::engine->threads(), 4);
  run({"CORES 64"});
  EXPECT_EQ(Session::engine->threads(), 64);
  run({"cores 1"});
  EXPECT_EQ(Session::engine->threads(), 1);
}

TEST_F(Protocol_Test, NumbersAtTheEdgesOfTheRangeAreAccepted) {
  const struct {
    const char* line;
    int32 Time_Control::*field;
    int32 value;
  } cases[] = {
      {"time 214748364", &Time_Control::time_remaining, 2147483640},
      {"time -214748364", &Time_Control::time_remaining, -2147483640},
      {"time abc", &Time_Control::time_remaining, 0},  // a word without digits is 0
      {"st 2147483", &Time_Control::fixed_time, 2147483000},
      {"st -2147483", &Time_Control::fixed_time, -2147483000},
      {"sd 2147483647", &Time_Control::fixed_depth, INT32_MAX},
      {"sd -2147483648", &Time_Control::fixed_depth, INT32_MIN},
      {"level 2147483647 5 0", &Time_Control::moves_ptc, INT32_MAX},
      {"level 0 35791:23 0", &Time_Control::time_ptc, 2147483000},
      {"level 0 -35791:-23 0", &Time_Control::time_ptc, -2147483000},
      {"level 0 5 2147483647", &Time_Control::increment, INT32_MAX},
      {"level 0 5 -2147483648", &Time_Control::increment, INT32_MIN},
  };
  for (const auto& c : cases) {
    run({"new"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({c.line}), "") << c.line;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.line;
    EXPECT_EQ(Session::engine->controls().*c.field, c.value) << c.line;
  }
}

// A position in which the side not to move is in check cannot arise in play; SETBOARD
// refuses it and the game goes on from the position it had.
TEST_F(Protocol_Test, SetboardRefusesTheSideNotToMoveInCheck) {
  const struct {
    const char* fen;
    const char* error;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "Bad FEN: the side not to move is in check"},
      {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "Bad FEN: the side not to move is in check"},
      {"8/8/8/3kK3/8/8/8/8 w - - 0 1", "Bad FEN: the kings stand next to each other"},
      {"8/8/8/4K3/3k4/8/8/8 b - - 0 1", "Bad FEN: the kings stand next to each other"},
  };
  run({"force", "usermove e2e4", "usermove e7e5"});
  for (const auto& c : cases) {
    Snapshot before;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({std::string("setboard ") + c.fen}), "") << c.fen;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Caught exception at top level: ") + c.error + "\n");
    before.expect_unchanged(c.fen);
  }
  // The side to move may be in check.
  run({"setboard 4k3/8/8/8/8/8/8/4R1K1 b - - 0 1"});
  EXPECT_EQ(Session::board.to_fen(), "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1");
}

TEST_F(Protocol_Test, LegalMovesArePlayedAsGenerated) {
  struct Case {
    const char* fen;
    const char* word;
    const char* after;
  };
  const Case cases[] = {
      {START_FEN, "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {START_FEN, "g1f3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1"},
      // en passant: the word names only the squares; the pawn on d5 goes
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8Q", "Qr2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1r", "4k3/8/8/8/8/8/8/r3K3 w - - 0 2"},
      // a fifth character after a piece move is ignored, as the coordinate reader does
      {START_FEN, "b1c3q", "rnbqkbnr/pppppppp/8/8/8/2N5/PPPPPPPP/R1BQKBNR b KQkq - 1 1"},
  };
  for (const Case& c : cases) {
    run({"new", "force", std::string("setboard ") + c.fen});
    const std::size_t positions = Session::engine->repetitions().positions();
    EXPECT_EQ(run({std::string("usermove ") + c.word}), "") << c.fen << " " << c.word;
    EXPECT_EQ(Session::board.to_fen(), c.after) << c.fen << " " << c.word;
    EXPECT_EQ(Session::board.hash, Session::board.compute_hash()) << c.word;
    EXPECT_EQ(Session::engine->repetitions().positions(), positions + 1) << c.word;
    EXPECT_EQ(Session::engine->repetitions().count(Session::board), 1) << c.word;
  }
}

TEST_F(Protocol_Test, RefusedMovesLeaveEverythingUnchanged) {
  struct Case {
    const char* fen;
    const char* word;
  };
  const Case cases[] = {
      {START_FEN, "e2e5"},  // not a pawn move
      {START_FEN, "e2"},    // too short
      {START_FEN, "e2e"},
      {START_FEN, "e3e4"},  // empty origin
      {START_FEN, "e7e5"},  // the other side's piece
      {START_FEN, "e1e2"},  // onto an own piece
      {START_FEN, "i2i4"},  // not squares
      {START_FEN, "e9e4"},
      {START_FEN, "E2E4"},
      {START_FEN, "e2e4q"},                        // a promotion letter on an ordinary pawn move
      {START_FEN, "e2e4x"},                        // a letter that names no piece
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8"},  // promotion without its piece
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8k"},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8p"},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q"},    // no capture there
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"},  // pinned piece
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1f1"},   // king into check
      {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1g1"},   // castling through check
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1"},     // castling without the right
      {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1"},    // castling onto a piece
      {"7k/8/8/8/8/8/8/K6q w - - 0 1", "a1b1"},       // still in check
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6"},   // en passant without the right
      {"k6Q/8/1K6/8/8/8/8/8 b - - 0 1", "a8a7"},      // mated: no legal move at all
  };
  for (const Case& c : cases) {
    run({"new", "hard", std::string("setboard ") + c.fen});
    Snapshot before;
    EXPECT_EQ(run({std::string("usermove ") + c.word}),
              std::string("Illegal move: ") + c.word + "\n")
        << c.fen;
    before.expect_unchanged(std::string(c.fen) + " " + c.word);
    EXPECT_EQ(run({std::string("move ") + c.word}), std::string("Illegal move: ") + c.word + "\n");
  }
}

TEST_F(Protocol_Test, GameStatusOfPositions) {
  struct Case {
    const char* fen;
    Status status;
  };
  const Case cases[] = {
      {START_FEN, GAME_IN_PROGRESS},
      {"k6Q/8/1K6/8/8/8/8/8 b - - 0 1", GAME_WIN_WHITE},
      {"K6q/8/1k6/8/8/8/8/8 w - - 0 1", GAME_WIN_BLACK},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", GAME_WIN_BLACK},
      {"7k/8/6QK/8/8/8/8/8 b - - 0 1", GAME_DRAW},   // stalemate
      {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", GAME_DRAW},  // stalemate
      {"4k3/8/8/8/8/8/8/R3K3 b - - 100 80", GAME_DRAW},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 99 80", GAME_IN_PROGRESS},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 101 80", GAME_IN_PROGRESS},  // only exactly 100
      {"k6Q/8/1K6/8/8/8/8/8 b - - 100 80", GAME_DRAW},          // the clock comes first
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", GAME_IN_PROGRESS},      // bare kings play on
  };
  for (const Case& c : cases) {
    run({"new", std::string("setboard ") + c.fen});
    EXPECT_EQ(game_status(Session::board), c.status) << c.fen;
  }
}

TEST_F(Protocol_Test, ResultLinesAndTheFrozenEngine) {
  struct Case {
    const char* fen;
    const char* word;
    const char* line;
  };
  const Case cases[] = {
      {"k7/8/1K6/8/8/8/7Q/8 w - - 0 1", "h2h8", "1-0 {White mates}\n"},
      {"K7/8/1k6/8/8/8/7q/8 b - - 0 1", "h2h8", "0-1 {Black mates}\n"},
      {"7k/8/7K/8/8/8/8/6Q1 w - - 0 1", "g1g6", "1/2-1/2 {Draw}\n"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1a2", "1/2-1/2 {Draw}\n"},
      {"4k3/8/8/8/8/8/r7/R3K3 w - - 99 80", "a1a2", ""},  // a capture resets the clock
  };
  for (const Case& c : cases) {
    run({"new", std::string("setboard ") + c.fen});
    EXPECT_EQ(run({std::string("usermove ") + c.word}), c.line) << c.fen;
    EXPECT_EQ(Session::running, *c.line == '\0') << c.fen;
  }
}

// The initial position counts as its first occurrence: its third is the eighth ply's.
TEST_F(Protocol_Test, ThirdRepetitionEndsTheGame) {
  run({"new", "force"});
  for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"})
    EXPECT_EQ(run({std::string("usermove ") + m}), "") << m;
  EXPECT_EQ(Session::engine->repetitions().count(Session::board), 2);
  run({"go"});  // the engine would play on from here
  EXPECT_EQ(run({"usermove f6g8"}), "1/2-1/2 {Draw}\n");
  EXPECT_EQ(Session::board.to_fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 8 5");
  EXPECT_TRUE(Session::engine->is_triple_rep(Session::board));
  EXPECT_EQ(game_status(Session::board), GAME_DRAW);
  EXPECT_FALSE(Session::running);
}

TEST_F(Protocol_Test, StaleExpectedReplyStopsPondering) {
  // Pondering is on and Black, the opponent, is to move; but the last search was made in
  // another position (it played g1f3 and expected e7e5), so the expected reply cannot be
  // played here: the session drops it instead of thinking about it.
  run({"new", "hard", "setboard 4k3/8/8/8/8/8/8/4K3 b - - 0 1"});
  Session::engine_color = WHITE;
  const Board start;
  Board after_f3 = start;
  ASSERT_TRUE(after_f3.apply(start.from_calg("g1f3")));
  Session::pv = Move_Vector(start.from_calg("g1f3"), Move_Vector(after_f3.from_calg("e7e5")));
  Session::work();
  EXPECT_EQ(Session::pv.count, 0);
  EXPECT_EQ(Session::board.to_fen(), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(Session::engine->repetitions().positions(), 1u);  // the position set, nothing more
}

TEST_F(Protocol_Test, WorkDoesNothingWhenFrozenOrOver) {
  // The engine plays White and White is to move, but the engine is frozen.
  run({"new", "playother", "force"});
  Session::work();
  EXPECT_EQ(Session::board.to_fen(), START_FEN);
  // Running, the engine's turn, but the engine is mated: no search, no output.
  run({"go", "setboard k6Q/8/1K6/8/8/8/8/8 b - - 0 1"});
  Session::engine_color = BLACK;
  Session::work();
  EXPECT_EQ(Session::board.to_fen(), "k6Q/8/1K6/8/8/8/8/8 b - - 0 1");
}

// PAUSE with no search under way: the engine, whose turn it is, does not think until RESUME
// or a command that would end a search (a front end that sends one has left its pause); the
// commands handled during a search leave the pause on. Under the Universal Chess Interface
// PAUSE is no command of the protocol.
TEST_F(Protocol_Test, PauseKeepsTheEngineFromThinking) {
  Session::protocol = PROTOCOL_XBOARD;
  const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  for (const char* ending :
       {"resume", "new", "force", "setboard 4k3/8/8/8/8/8/8/4K2R b - - 0 1", "undo", "quit", "?"}) {
    run({"new", "sd 1", "nopost", "usermove e2e4", "pause"});
    EXPECT_FALSE(Session::engine_to_move()) << ending;
    Session::work();
    EXPECT_EQ(Session::board.to_fen(), after_e4) << ending;
    EXPECT_EQ(run({"ping 1", "post", "nopost", "otim 100", "draw", "hard", "easy"}), "pong 1\n");
    EXPECT_TRUE(Session::paused) << ending;
    if (std::string(ending) == "quit") {
      std::vector<char> quit = {'q', 'u', 'i', 't', '\0'};
      EXPECT_FALSE(Session::execute(quit.data()));
    } else {
      run({ending});
    }
    EXPECT_FALSE(Session::paused) << ending;
  }
  run({"new", "sd 1", "nopost", "usermove e2e4", "pause", "resume"});
  EXPECT_TRUE(Session::engine_to_move());
  std::ostringstream moved;
  std::ostream* saved = Session::out;
  Session::out = &moved;
  Session::work();
  Session::out = saved;
  EXPECT_EQ(moved.str().compare(0, 5, "move "), 0) << moved.str();
  Session::protocol = PROTOCOL_UCI;
  run({"pause"});
  EXPECT_FALSE(Session::paused);
}

TEST_F(Protocol_Test, TakebackReturnsToTheStateBeforeThePly) {
  run({"new", "force", "usermove e2e4"});
  const std::string after_e4 = Session::board.to_fen();
  const std::size_t positions = Session::engine->repetitions().positions();
  run({"usermove e7e5", "usermove g1f3"});
  EXPECT_EQ(run({"remove"}), "");
  EXPECT_EQ(Session::board.to_fen(), after_e4);
  EXPECT_EQ(Session::engine->repetitions().positions(), positions);
  EXPECT_EQ(Session::engine->repetitions().count(Session::board), 1);
  EXPECT_EQ(run({"undo"}), "");
  EXPECT_EQ(Session::board.to_fen(), START_FEN);
  EXPECT_EQ(Session::engine->repetitions().positions(), 1u);
  // Nothing left to take back: refused, nothing changed.
  Snapshot before;
  EXPECT_EQ(run({"undo"}), "Error (no move to take back): undo\n");
  EXPECT_EQ(run({"remove"}), "Error (no move to take back): remove\n");
  before.expect_unchanged("undo at the start");
  run({"usermove e2e4"});
  EXPECT_EQ(run({"remove"}), "Error (not so many moves to take back): remove\n");
  EXPECT_EQ(Session::board.to_fen(), after_e4);
}

TEST_F(Protocol_Test, TakebackKeepsTheRepetitionAndFiftyMoveCounts) {
  // The third occurrence comes one takeback later than without it.
  run({"new", "force"});
  for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"})
    run({std::string("usermove ") + m});
  // Taken back, those two positions count once less: played again, no third occurrence
  // yet; the initial position reaches it next.
  run({"undo", "undo"});
  EXPECT_EQ(run({"usermove g8f6", "usermove f3g1"}), "");
  EXPECT_EQ(run({"usermove f6g8"}), "1/2-1/2 {Draw}\n");
  // The fifty-move count goes back with the board.
  run({"new", "force", "setboard 4k3/8/8/8/8/8/8/R3K3 w - - 98 80", "usermove a1a2"});
  EXPECT_EQ(Session::board.half_move_clock, 99);
  run({"undo"});
  EXPECT_EQ(Session::board.half_move_clock, 98);
  EXPECT_EQ(run({"usermove a1b1"}), "");
  EXPECT_EQ(run({"usermove e8e7"}), "1/2-1/2 {Draw}\n");
}

TEST_F(Protocol_Test, TakebackAfterTheEndResumesTheGame) {
  run({"new", "setboard k7/8/1K6/8/8/8/7Q/8 w - - 0 1"});
  EXPECT_EQ(run({"usermove h2h8"}), "1-0 {White mates}\n");
  EXPECT_FALSE(Session::running);
  run({"undo"});
  EXPECT_TRUE(Session::running);  // the result is withdrawn and the engine plays on
  EXPECT_EQ(game_status(Session::board), GAME_IN_PROGRESS);
  // A position set with SETBOARD is the floor of the history.
  EXPECT_EQ(run({"undo"}), "Error (no move to take back): undo\n");
  EXPECT_EQ(Session::board.to_fen(), "k7/8/1K6/8/8/8/7Q/8 w - - 0 1");
}

// Some front ends hand the engine each position of the game with SETBOARD (an analyser
// sent every position; a book move played for the engine, sent as the position after the
// opponent's move and the book's reply) and later take moves back with UNDO: a position one
// or two legal moves after the game's keeps the positions before it for the takebacks. The
// board is the one given, written back as given and with the key it has in a fresh process.
TEST_F(Protocol_Test, SetboardOfALaterPositionKeepsThePositionsBeforeIt) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  // As such a front end writes them: no en-passant square where no pawn can take there.
  const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
  const char* after_e6 = "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  const char* after_d5 = "rnbqkbnr/ppp2ppp/4p3/3p4/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 3";
  run({"new", "force", std::string("setboard ") + start, std::string("setboard ") + after_e4});
  EXPECT_EQ(Session::history.size(), 1u);
  EXPECT_EQ(run({"fen"}), std::string(after_e4) + "\n");
  EXPECT_EQ(run({"hash"}), "9924969847863335547\n");
  EXPECT_EQ(Session::board.hash, Board::from_fen(after_e4, false).hash);
  run({std::string("setboard ") + after_e6, std::string("setboard ") + after_d5});
  EXPECT_EQ(Session::history.size(), 4u);
  EXPECT_EQ(Session::engine->repetitions().positions(), 5u);
  EXPECT_EQ(run({"fen"}), std::string(after_d5) + "\n");
  EXPECT_EQ(run({"remove"}), "");
  EXPECT_EQ(Session::board.to_fen(),
            "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
  EXPECT_EQ(run({"undo"}), "");
  EXPECT_EQ(Session::board.to_fen(), after_e4);
  EXPECT_EQ(run({"undo"}), "");
  EXPECT_EQ(Session::board.to_fen(), start);
  EXPECT_EQ(Session::engine->repetitions().positions(), 1u);
  EXPECT_EQ(run({"undo"}), "Error (no move to take back): undo\n");
  struct Case {
    const char* before;
    const char* after;
    std::size_t plies;  // the moves played to reach it; 0: a new start
  } cases[] = {
      // An en-passant square that a pawn can take on is part of the position.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 1},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", 0},
      // Castling: the rights go with the king's move; a position that keeps them is new.
      {"4k3/8/8/8/8/8/8/4K2R w K - 3 9", "4k3/8/8/8/8/8/8/5RK1 b - - 4 9", 1},
      {"4k3/8/8/8/8/8/8/4K2R w K - 3 9", "4k3/8/8/8/8/8/8/4KR2 b K - 4 9", 0},
      // The clocks must follow from the moves too.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "4k3/8/8/8/8/8/8/1R2K3 b - - 8 30", 1},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "4k3/8/8/8/8/8/8/1R2K3 b - - 0 30", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "4k3/8/8/8/8/8/8/1R2K3 b - - 8 31", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "3k4/8/8/8/8/8/8/1R2K3 w - - 9 31", 2},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "3k4/8/8/8/8/8/8/1R2K3 w - - 9 30", 0},
      // Three moves on, or the same position: a new start.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "3k4/8/8/8/8/8/8/2R1K3 b - - 10 31", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 7 30", "4k3/8/8/8/8/8/8/R3K3 w - - 7 30", 0},
  };
  for (const Case& c : cases) {
    run({"new", "force", std::string("setboard ") + c.before, std::string("setboard ") + c.after});
    EXPECT_EQ(Session::history.size(), c.plies) << c.after;
    EXPECT_EQ(Session::engine->repetitions().positions(), c.plies + 1) << c.after;
    EXPECT_EQ(Session::board.to_fen(), c.after);
    if (c.plies == 0) {
      EXPECT_EQ(run({"undo"}), "Error (no move to take back): undo\n") << c.after;
      EXPECT_EQ(Session::board.to_fen(), c.after) << c.after;
    } else {
      EXPECT_EQ(run({c.plies == 1 ? "undo" : "remove"}), "") << c.after;
      EXPECT_EQ(Session::board.to_fen(), c.before) << c.after;
    }
  }
  // The positions handed over count for repetitions as played ones do: twice round, and
  // the start position has come back for the third time (as with the moves,
  // ThirdRepetitionEndsTheGame).
  run({"new", "force", std::string("setboard ") + start});
  const char* dance[] = {"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1",
                         "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2",
                         "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2",
                         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 4 3",
                         "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 5 3",
                         "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 6 4",
                         "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 7 4",
                         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 8 5"};
  for (const char* fen : dance) EXPECT_EQ(run({std::string("setboard ") + fen}), "") << fen;
  EXPECT_EQ(Session::engine->repetitions().count(Session::board), 3);
}

TEST_F(Protocol_Test, MemoryAndHashSizeTheTable) {
  struct Case {
    const char* line;
    std::size_t entries;
  } cases[] = {
      {"memory 64", std::size_t(1) << 21},  // 64 MB less the fixed tables: 32 MiB
      {"memory 20", std::size_t(1) << 16},  // the smallest table
      {"option Hash=256", std::size_t(1) << 24},
      {"option Hash=16", std::size_t(1) << 20},  // the default again
      {"option Hash=100", std::size_t(1) << 22},
  };
  EXPECT_EQ(run({"memory 2000000000"}).rfind("Error (cannot allocate", 0), 0u);
  for (const Case& c : cases) {
    EXPECT_EQ(run({c.line}), "") << c.line;
    EXPECT_EQ(Session::engine->table_entries(), c.entries) << c.line;
  }
  // Refused: out of range, unknown, or more than the machine gives; the table is kept.
  testing::internal::CaptureStderr();
  run({"memory 0", "option Hash=0", "option Hash=4097", "memory -5"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("MEMORY: 0 is out of range"), std::string::npos) << err;
  EXPECT_NE(err.find("OPTION Hash: 4097 is out of range"), std::string::npos) << err;
  EXPECT_EQ(run({"option Bogus=3"}), "Error (unknown option): option Bogus=3\n");
  EXPECT_EQ(Session::engine->table_entries(), std::size_t(1) << 22);
  run({"option Hash=16", "option Clear Hash"});
  EXPECT_EQ(Session::engine->table_entries(), std::size_t(1) << 20);
}

TEST_F(Protocol_Test, HashOptionOutlivesMemory) {
  // xboard sends the options first, then MEMORY (from its setting for every engine) before
  // each game: the size chosen with the option must stay, game after game.
  run({"memory 68"});
  EXPECT_EQ(Session::engine->table_entries(), std::size_t(1) << 21);
  run({"option Hash=256", "memory 68", "new"});
  EXPECT_EQ(Session::engine->table_entries(), std::size_t(1) << 24);
  run({"memory 132", "new", "memory 20"});
  EXPECT_EQ(Session::engine->table_entries(), std::size_t(1) << 24);
  // A refused Hash chooses nothing: MEMORY still sizes the table.
  Session::hash_chosen = false;
  testing::internal::CaptureStderr();
  run({"option Hash=0"});
  testing::internal::GetCapturedStderr();
  run({"memory 68"});
  EXPECT_EQ(Session::engine->table_entries(), std::size_t(1) << 21);
  run({"option Hash=16"});
}

TEST_F(Protocol_Test, ThreadsOptionOutlivesCores) {
  // As with the table's size: xboard sends CORES from its own setting before each game,
  // after the options of its Engine Settings dialog.
  run({"cores 2"});
  EXPECT_EQ(Session::engine->threads(), 2);
  run({"option Threads=3", "cores 1", "new", "cores 2"});
  EXPECT_EQ(Session::engine->threads(), 3);
  // A refused count changes nothing and chooses nothing.
  Session::threads_chosen = false;
  testing::internal::CaptureStderr();
  run({"option Threads=0", "option Threads=65"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("threads: 0 is out of range (1 to 64)"), std::string::npos) << err;
  EXPECT_NE(err.find("threads: 65 is out of range (1 to 64)"), std::string::npos) << err;
  EXPECT_EQ(Session::engine->threads(), 3);
  run({"cores 1"});
  EXPECT_EQ(Session::engine->threads(), 1);
}

// The strength options, as xboard's Engine Settings dialog and a person at the console set
// them: values in range are taken, any other is refused with the option's name and leaves
// the strength as it was.
TEST_F(Protocol_Test, StrengthOptions) {
  for (Protocol protocol : {PROTOCOL_XBOARD, PROTOCOL_CONSOLE}) {
    Session::protocol = protocol;
    Session::strength = Strength();
    EXPECT_EQ(run({"option UCI_LimitStrength=1", "option UCI_Elo=800", "option Strength Seed=7"}),
              "");
    EXPECT_TRUE(Session::strength.limited);
    EXPECT_EQ(Session::strength.elo, 800);
    EXPECT_EQ(Session::strength.seed, 7u);
    run({"option UCI_Elo=2200", "option Strength Seed=2147483647", "option UCI_LimitStrength=0"});
    EXPECT_FALSE(Session::strength.limited);
    EXPECT_EQ(Session::strength.elo, 2200);
    EXPECT_EQ(Session::strength.seed, 2147483647u);
    testing::internal::CaptureStderr();
    run({"option UCI_LimitStrength=2", "option UCI_LimitStrength=true", "option UCI_Elo=799",
         "option UCI_Elo=2201", "option UCI_Elo=strong", "option Strength Seed=-1",
         "option Strength Seed=2147483648"});
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* refused :
         {"OPTION UCI_LimitStrength: 2 is out of range", "OPTION UCI_LimitStrength: true is out",
          "OPTION UCI_Elo: 799 is out of range", "OPTION UCI_Elo: 2201 is out of range",
          "OPTION UCI_Elo: strong is out of range", "OPTION Strength Seed: -1 is out of range",
          "OPTION Strength Seed: 2147483648 is out of range"})
      EXPECT_NE(err.find(refused), std::string::npos) << refused << " in\n" << err;
    EXPECT_FALSE(Session::strength.limited);
    EXPECT_EQ(Session::strength.elo, 2200);
    EXPECT_EQ(Session::strength.seed, 2147483647u);
    // The names are exact, as for the other options.
    EXPECT_EQ(run({"option uci_elo=1000"}), "Error (unknown option): option uci_elo=1000\n");
  }
  Session::strength = Strength();
}

// At a level the engine does not ponder: after its move it waits for the opponent's.
TEST_F(Protocol_Test, NoPonderingAtALevel) {
  // The input a front end keeps open: the move search runs to its depth. Closed before the
  // second step, it would end at once a ponder search begun by mistake.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Session::input.reset(fds[0]);
  Session::protocol = PROTOCOL_XBOARD;
  Session::strength.limited = true;
  run({"new", "hard", "sd 2", "usermove e2e4"});
  const hash_t before = Session::engine->ponder_result().board.hash;
  run({}, true);  // the engine's move as Black
  close(fds[1]);
  EXPECT_EQ(Session::board.to_move, WHITE);
  EXPECT_GE(Session::pv.count, 2);
  run({}, true);  // White to move: the full engine would ponder on the expected reply
  EXPECT_EQ(Session::engine->ponder_result().board.hash, before);
  close(fds[0]);
  Session::input.reset(fileno(stdin));
  Session::strength = Strength();
}

TEST_F(Protocol_Test, RulesOptionChoosesTheSetOfTheNextSearch) {
  // The set holds through NEW (xboard sends the options once, before the first game); the
  // next search takes it; a name of no set (the choices are spelt as offered) changes
  // nothing.
  EXPECT_EQ(run({"option Rules=Tuned", "new"}), "");
  EXPECT_EQ(Session::rules, RULES_TUNED);
  // HINT's short search, with nothing expected from an earlier one.
  EXPECT_EQ(run({"hint"}).substr(0, 6), "Hint: ");
  EXPECT_EQ(Session::engine->settings().rules, RULES_TUNED);
  run({"option Rules=Classic"});
  EXPECT_EQ(Session::rules, RULES_CLASSIC);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({"option Rules=Strong", "option Rules=", "option Rules=tuned"}), "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("OPTION Rules: Strong is not Classic or Tuned"), std::string::npos) << err;
  EXPECT_NE(err.find("OPTION Rules:  is not Classic or Tuned"), std::string::npos) << err;
  EXPECT_NE(err.find("OPTION Rules: tuned is not Classic or Tuned"), std::string::npos) << err;
  EXPECT_EQ(Session::rules, RULES_CLASSIC);
  run({"hint"});
  EXPECT_EQ(Session::engine->settings().rules, RULES_CLASSIC);
}

TEST_F(Protocol_Test, EvalReadsTheWeightsOfTheRulesOption) {
  // Rook against knight: the classic set adds 10000 for the side that can mate, the tuned
  // set a small bonus.
  run({"force", "setboard 1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1"});
  EXPECT_EQ(run({"eval"}), "10227\n");
  run({"option Rules=Tuned"});
  const std::string tuned = run({"eval"});
  EXPECT_EQ(tuned,
            std::to_string(Eval(Session::board, main_pawn_table, tuned_eval_weights()).evaluate()) +
                "\n");
  EXPECT_LT(std::stoi(tuned), 1000);
  run({"option Rules=Classic"});
  EXPECT_EQ(run({"eval"}), "10227\n");
}

TEST_F(Protocol_Test, ConsoleMovesTypedAlone) {
  Session::protocol = PROTOCOL_CONSOLE;
  run({"new", "force"});
  EXPECT_EQ(run({"e2e4", "Nf6", "Nc3"}), "");
  EXPECT_EQ(Session::board.to_fen(),
            "rnbqkb1r/pppppppp/5n2/8/4P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 2 2");
  // Words of a move's form that are no legal move here are refused as moves, in either
  // notation, alone or after MOVE; MOVE takes SAN as the bare form does.
  EXPECT_EQ(run({"e7e1", "Qh4", "O-O", "move Nf6", "move e2e5x"}),
            "Illegal move: e7e1\nIllegal move: Qh4\nIllegal move: O-O\nIllegal move: Nf6\n"
            "Illegal move: e2e5x\n");
  EXPECT_EQ(run({"move Nc6", "move d4"}), "");
  EXPECT_EQ(Session::board.to_fen(),
            "r1bqkb1r/pppppppp/2n2n2/8/3PP3/2N5/PPP2PPP/R1BQKBNR b KQkq d3 0 3");
  EXPECT_EQ(run({"e2e4e5", "Nf3 Nc6", "xyzzy"}),
            "Unrecognized command: e2e4e5\nUnrecognized command: Nf3\nUnrecognized command: "
            "xyzzy\n");
  Session::protocol = PROTOCOL_XBOARD;
  EXPECT_EQ(run({"e7e5"}), "Unrecognized command: e7e5\n");  // a front end sends USERMOVE
  EXPECT_EQ(run({"usermove Nf3"}), "Illegal move: Nf3\n");   // coordinates only
}

}  // namespace
