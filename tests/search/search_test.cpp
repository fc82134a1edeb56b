// The node search and the driver: mates, draws, the table probe, the thinking output,
// pondering's hand-over and interruption.
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "eval/eval.h"
#include "search_fixture.h"

namespace {

using namespace search_test;

class Search : public Search_Test {};

// The last iteration line of a thinking output.
std::string last_iteration_line(const std::string& thinking) {
  std::istringstream in(thinking);
  std::string line, last;
  const std::regex iteration("^ *[0-9]+ .*");
  while (std::getline(in, line))
    if (std::regex_match(line, iteration) && line.find("Ply") == std::string::npos) last = line;
  return last;
}

TEST_F(Search, MatesAreFoundWithTheirDistance) {
  struct Case {
    const char* name;
    const char* fen;
    int depth;
    Score score;
    const char* mate_column;
  } cases[] = {
      {"mate in 1", "1k6/7R/8/8/8/8/8/6RK w - - 0 1", 3, 19999, " +Mate 1"},
      {"mate in 2", "8/1k6/7R/8/8/8/8/6RK w - - 0 1", 4, 19997, " +Mate 3"},
      {"mate in 3", "8/8/1k6/7R/8/8/8/6RK w - - 0 1", 6, 19995, " +Mate 5"},
      {"mated in 2 plies", "7k/5K2/6P1/p7/8/8/8/1R6 b - - 0 1", 3, -19998, " -Mate 2"},
  };
  for (const Case& c : cases) {
    engine->reset();
    engine->set_fixed_time(1000000);
    Move_Vector pv;
    EXPECT_EQ(search_to(position(c.fen), c.depth, pv), c.score) << c.name;
    const std::string line = last_iteration_line(thinking);
    EXPECT_EQ(line.substr(3, 8), c.mate_column) << c.name << ": " << line;
  }
}

TEST_F(Search, MateAndStalemateInsideTheSearch) {
  // Black to move is mated: at ply 3 the node scores 3 - 20000.
  const Board mated = position("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  Move_Vector pv;
  EXPECT_EQ(parts().search(mated, 2, 3, pv, -30000, 30000, true), 3 - 20000);
  const Board stalemate = position("7k/5K2/6Q1/8/8/8/8/8 b - - 0 1");
  pv.count = 0;
  EXPECT_EQ(parts().search(stalemate, 2, 3, pv, -30000, 30000, true), 0);
  EXPECT_EQ(pv.count, 0);
}

TEST_F(Search, StalemateTrapIsAvoided) {
  // Nxa1 takes Black's last mobile piece and stalemates; any other move keeps the win.
  const Board b = position("7k/5K1p/7P/8/8/1N6/8/n7 w - - 0 1");
  Move_Vector pv;
  const Score s = search_to(b, 4, pv);
  EXPECT_NE(b.to_calg(pv[0]), "b3a1");
  EXPECT_GT(s, 0);
}

TEST_F(Search, RepetitionOfTheGameIsADraw) {
  // White, a queen down, can only hope to reach a position of the game again.
  const Board b = position("7k/8/8/8/3q4/8/8/K7 w - - 0 1");
  Board after = b;
  ASSERT_TRUE(after.apply(move_of(b, "a1a2")));
  engine->add_game_position(after);
  Move_Vector pv;
  EXPECT_EQ(search_to(b, 3, pv), 0);
  EXPECT_EQ(b.to_calg(pv[0]), "a1a2");
  EXPECT_EQ(engine->repetitions().count(after), 1);  // the search gave the counts back
  EXPECT_EQ(engine->repetitions().positions(), 1u);
}

TEST_F(Search, FiftyMoveRuleAndMateDistanceWindow) {
  // At 99 the node searches its moves (whose children reach 100); at 100 it is a draw at
  // once, before any move is generated and ordered.
  Board b = position("4k3/8/8/8/8/8/8/R3K3 w - - 99 80");
  Move_Vector pv;
  record().tt_misses = 0;
  EXPECT_EQ(parts().search(b, 2, 1, pv, -30000, 30000, true), 0);
  EXPECT_GT(record().tt_misses, 0u);
  b.half_move_clock = 100;
  pv.count = 0;
  record().tt_misses = 0;
  EXPECT_EQ(parts().search(b, 2, 1, pv, -30000, 30000, true), 0);
  EXPECT_EQ(record().tt_misses, 0u);
  // An alpha already at 20000 - ply returns at once.
  b.half_move_clock = 0;
  record().nodes = record().qnodes = 0;
  EXPECT_EQ(parts().search(b, 4, 6, pv, 19994, 30000, true), 19994);
  EXPECT_EQ(record().nodes + record().qnodes, 0u);
}

TEST_F(Search, ProbeAdjustsMateScoresAndHonoursItsConditions) {
  Board b = position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move m = move_of(b, "a1a7");
  TT_Slot& e = parts().tt_slot(b);
  struct Case {
    Score stored;
    int entry_depth, depth, ply, half_move_clock;
    bool repeated;
    bool used;
    Score read;
  } cases[] = {
      {20000 - 6, 5, 5, 2, 0, false, true, 20000 - 8},
      {-(20000 - 6), 5, 3, 2, 0, false, true, -(20000 - 8)},
      {123, 5, 5, 9, 0, false, true, 123},
      {123, 5, 6, 2, 0, false, false, 0},
      {123, 5, 5, 2, 89, false, true, 123},
      {123, 5, 5, 2, 90, false, false, 0},
      {123, 5, 5, 2, 0, true, false, 0},
  };
  for (const Case& c : cases) {
    engine->reset();
    b.half_move_clock = std::uint16_t(c.half_move_clock);
    e.store(TT_Entry{b.hash, m, c.stored, std::int8_t(c.entry_depth), BOUND_EXACT});
    if (c.repeated) engine->add_game_position(b);
    Move_Vector pv;
    const Score s = parts().search_with_memory(b, c.depth, c.ply, pv, -30000, 30000, true);
    EXPECT_EQ(record().tt_hits >= 1, true);
    if (c.used) {
      EXPECT_EQ(s, c.read) << c.stored << " ply " << c.ply;
      ASSERT_EQ(pv.count, 1);
      EXPECT_EQ(pv[0], m);
      EXPECT_EQ(record().nodes, 1u);  // no search below
    } else {
      EXPECT_NE(s, c.stored) << "depth " << c.depth << ", clock " << c.half_move_clock;
    }
  }
  // An exact entry without a move returns its score with an empty variation.
  engine->reset();
  b.half_move_clock = 0;
  e.store(TT_Entry{b.hash, NULL_MOVE, 42, 3, BOUND_EXACT});
  Move_Vector pv;
  EXPECT_EQ(parts().search_with_memory(b, 2, 1, pv, -30000, 30000, true), 42);
  EXPECT_EQ(pv.count, 0);
  // Bounds narrow the window: a lower bound at or above beta ends the node.
  e.store(TT_Entry{b.hash, m, 500, 9, BOUND_LOWER});
  record().nodes = 0;
  EXPECT_EQ(parts().search_with_memory(b, 2, 1, pv, -100, 300, true), 500);
  EXPECT_EQ(record().nodes, 1u);
  e.store(TT_Entry{b.hash, m, -500, 9, BOUND_UPPER});
  EXPECT_EQ(parts().search_with_memory(b, 2, 1, pv, -100, 300, true), -100);
}

TEST_F(Search, LinesStopBeforeThePerPlyTablesEnd) {
  const Board b = position("r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1");
  Move_Vector pv;
  Search_Engine reference;
  const Score expected = Search_Parts{reference}.quiesce(b, -30000, 30000);
  for (int ply : {MAX_SEARCH_PLY, MAX_PLY - 2, MAX_PLY - 1}) {
    pv.count = 0;
    EXPECT_EQ(parts().search(b, 8, ply, pv, -30000, 30000, true), expected) << ply;
  }
}

TEST_F(Search, FutilityAndRazoringMargins) {
  // No captures, checks or pawn moves to the seventh rank; fewer than 12 pieces, so no
  // null move.
  const Board b = position("4k3/3p4/8/8/8/8/3P4/4K3 w - - 0 1");
  const int material = 0;
  int legal = 0;
  Move_Vector all(b);
  for (int i = 0; i < all.count; ++i) {
    Board copy = b;
    legal += copy.apply(all.moves[i]);
  }
  // Counts of the node itself; -1 where nodes further down may count too.
  struct Case {
    int depth, alpha;
    long fut, xft, rzr;
  } cases[] = {
      {1, material + 301, legal, 0, 0},
      {1, material + 300, 0, 0, 0},
      {2, material + 501, 0, legal, 0},
      {2, material + 500, 0, 0, 0},
      // Razored: the first move is searched at depth 2 - 1, the later ones fall to the
      // futility rule of depth 2.
      {3, material + 1075, 0, legal - 1, 1},
      {3, material + 1074, -1, -1, 0},
  };
  ASSERT_EQ(legal, 6);
  for (const Case& c : cases) {
    engine->reset();
    Move_Vector pv;
    EXPECT_EQ(parts().search(b, c.depth, 1, pv, Score(c.alpha), Score(c.alpha + 1), true), c.alpha);
    if (c.fut >= 0) {
      EXPECT_EQ(record().fut, Search_Engine::counter(c.fut)) << c.depth << " " << c.alpha;
    }
    if (c.xft >= 0) {
      EXPECT_EQ(record().xft, Search_Engine::counter(c.xft)) << c.depth << " " << c.alpha;
    }
    EXPECT_EQ(record().rzr, Search_Engine::counter(c.rzr)) << c.depth << " " << c.alpha;
  }
}

TEST_F(Search, RazoringByQuiescenceTrustsOnlyAQuiescenceThatFailsLowToo) {
  // Fewer than 12 pieces: no null move. White is a rook down with nothing to take; in the
  // second position a queen down with the queen to take; in the third in check.
  const char* quiet = "4k3/8/8/8/8/8/r7/4K3 w - - 0 1";
  const char* capture = "4k3/r7/8/8/8/8/7q/4K2R w - - 0 1";
  const char* check = "4k3/8/8/8/8/8/8/r3K3 w - - 0 1";
  const int margin = rule_set(RULES_TUNED).search.qs_razor_margin;
  constexpr int ply = 3;
  // The window: alpha at the static evaluation + margin * depth + over (over > 0: below
  // alpha by more than the margin), a null window unless width says otherwise.
  struct Case {
    const char* fen;
    Rule_Set_Id rules;
    int depth, over, width;
    bool razored;
  } cases[] = {
      {quiet, RULES_TUNED, 1, 1, 1, true},
      {quiet, RULES_TUNED, 2, 1, 1, true},
      {quiet, RULES_TUNED, 2, 400, 1, true},
      {quiet, RULES_TUNED, 1, 0, 1, false},    // short of alpha by the margin only
      {quiet, RULES_TUNED, 2, 0, 1, false},
      {quiet, RULES_TUNED, 3, 400, 1, false},  // too deep
      {quiet, RULES_TUNED, 2, 400, 50, false},  // the principal variation
      {quiet, RULES_CLASSIC, 2, 400, 1, false},
      {capture, RULES_TUNED, 1, 1, 1, false},  // the quiescence search rises above alpha
      {capture, RULES_TUNED, 2, 1, 1, false},
      {check, RULES_TUNED, 2, 400, 1, false},
  };
  for (const Case& c : cases) {
    engine->reset();
    parts().rules() = rule_set(c.rules).search;
    const Board b = position(c.fen);
    const Score alpha = Score(parts().static_eval(b) + margin * c.depth + c.over);
    Move_Vector pv;
    const Score s = parts().search(b, c.depth, ply, pv, alpha, Score(alpha + c.width), false);
    const std::string name = std::string(c.fen) + " at depth " + std::to_string(c.depth) +
                             ", alpha " + std::to_string(alpha) + ", " + rule_set(c.rules).name;
    // The node itself counts no node; only a quiescence search of its own counts quiescence
    // nodes without any, and reaches below the node's ply.
    const bool razored = record().nodes == 0 && record().qnodes > 0;
    EXPECT_EQ(razored, c.razored) << name;
    if (c.razored) {
      EXPECT_LE(s, alpha) << name;
      EXPECT_GT(record().seldepth, ply) << name;
    }
    if (c.fen == capture) {
      EXPECT_GT(s, alpha) << name;
    }
  }
  // Not with alpha among the mate scores.
  engine->reset();
  parts().rules() = rule_set(RULES_TUNED).search;
  Move_Vector pv;
  parts().search(position(quiet), 1, ply, pv, MATE_BOUND, Score(MATE_BOUND + 1), false);
  EXPECT_EQ(record().qnodes, 0u);
}

// The table's fill that a UCI info line shows counts what this search wrote, not what is
// left of earlier ones: a search of a few dozen nodes after a deep one shows hardly any.
TEST_F(Search, HashfullCountsTheEntriesOfThisSearch) {
  change_settings([](Search_Settings& s) { s.format = THINKING_UCI; });
  const auto last_hashfull = [this] {
    const std::regex field("hashfull ([0-9]+)");
    int value = -1;
    for (std::sregex_iterator i(thinking.begin(), thinking.end(), field), end; i != end; ++i)
      value = std::stoi((*i)[1]);
    return value;
  };
  Move_Vector pv;
  search_to(position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"), 9, pv);
  const int deep = last_hashfull();
  EXPECT_GT(deep, 20);
  search_to(position("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1"), 1, pv);
  EXPECT_LE(last_hashfull(), 2) << "after " << deep << " of the deep search";
  // The same position again: its entries are written anew and count.
  search_to(position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"), 9, pv);
  EXPECT_GT(last_hashfull(), 0);
}

TEST_F(Search, ThinkingOutputShape) {
  const Board b = position("1k6/7R/8/8/8/8/8/6RK w - - 0 1");
  Move_Vector pv;
  change_settings([](Search_Settings& s) { s.format = THINKING_CONSOLE; });
  search_to(b, 3, pv);
  std::istringstream in(thinking);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "1k6/7R/8/8/8/8/8/6RK w - - 0 1");
  std::getline(in, line);
  EXPECT_EQ(line, "Ply    Eval    Time     Nodes    QNodes   Principal Variation");
  // Depth 1 ends in the quiescence search, which sees no mate; depth 2 sees it.
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("  1 +[0-9]+ +[0-9]+\\.[0-9]{2} {1,10}[0-9]+ {1,10}[0-9]+   .*")))
      << line;
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("  2 \\+Mate 1 +[0-9]+\\.[0-9]{2} {1,10}[0-9]+ {1,10}[0-9]+   Rg8# ")))
      << line;
  EXPECT_EQ(line.size(), 3 + 8 + 8 + 10 + 10 + 3 + 5u);
  // The third iteration finds the same mate and is shown all the same; the statistics follow.
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("  3 \\+Mate 1 +[0-9]+\\.[0-9]{2} {1,10}[0-9]+ {1,10}[0-9]+   Rg8# ")))
      << line;
  std::getline(in, line);
  EXPECT_EQ(line, "");
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(line, std::regex("pv hist: ([0-9]+\\.[0-9]{2}% ){10}"))) << line;
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(line, std::regex("qpv hist: ([0-9]+\\.[0-9]{2}% ){10}"))) << line;
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(line, std::regex("tt hit rate [0-9.]+%, coll rate [0-9.]+%, ph hit "
                                                "[0-9.]+%, ph coll [0-9.]+%, asp: [0-9]+")))
      << line;
  std::getline(in, line);
  EXPECT_TRUE(std::regex_match(
      line,
      std::regex("null: [0-9]+, ext: [0-9]+ rzr: [0-9]+, fut: [0-9]+, xft: [0-9]+, lmr: [0-9]+")))
      << line;
  std::getline(in, line);
  EXPECT_TRUE(
      std::regex_match(line, std::regex("dlt: [0-9]+(, [0-9]+\\.[0-9]{2} knps\\.|\\? knps\\.)")))
      << line;
  EXPECT_FALSE(std::getline(in, line));

  // For xboard: mate scores as the protocol's integers, and the time and nodes of the whole
  // search so far, not of the iteration.
  change_settings([](Search_Settings& s) { s.format = THINKING_XBOARD; });
  record().start_time = clock_ms() - 1234;
  record().iteration_start = clock_ms() - 100;
  record().searched_nodes = 120;
  record().nodes = 7;
  record().qnodes = 5;
  Captured_Stream out(std::cout);
  parts().print_iteration(b, 3, 19997, Move_Vector(move_of(b, "g1g8")));
  parts().print_iteration(b, 4, -19998, Move_Vector(move_of(b, "g1g8")));
  parts().print_iteration(b, 12, -37, Move_Vector());
  parts().print_header(b);
  EXPECT_TRUE(std::regex_match(out.text.str(),
                               std::regex("  3  100002     12[3-9]       120   Rg8# \n"
                                          "  4 -100001     12[3-9]       120   Rg8# \n"
                                          " 12     -37     12[3-9]       120   \n"
                                          "1k6/7R/8/8/8/8/8/6RK w - - 0 1\n"
                                          "Ply    Eval    Time     Nodes   Principal Variation\n")))
      << out.text.str();
}

TEST_F(Search, MateScoresForXboard) {
  // Mate in N moves from the plies to mate: 1 ply is mate in 1, 3 plies mate in 2; mated in
  // 2 plies is mated in 1 move.
  const struct {
    int score, expected;
  } cases[] = {{19999, 100001},   {19997, 100002}, {19990, 100005},  {-19998, -100001},
               {-19996, -100002}, {19744, 19744},  {-19744, -19744}, {0, 0},
               {-37, -37}};
  for (const auto& c : cases) EXPECT_EQ(xboard_score(Score(c.score)), c.expected) << c.score;
}

TEST_F(Search, NoThinkingOutputWhenSwitchedOff) {
  const Board b = position("1k6/7R/8/8/8/8/8/6RK w - - 0 1");
  change_settings([](Search_Settings& s) { s.show_thinking = false; });
  Move_Vector pv;
  search_to(b, 3, pv);
  EXPECT_EQ(thinking, "");
  ASSERT_GT(pv.count, 0);
}

TEST_F(Search, LeadingMoveHeadsEveryLine) {
  // Pondering on the position after the opponent's expected move: the lines start with it,
  // written from the game's position.
  const Board game = position("1k6/7R/8/8/8/8/8/6RK b - - 0 1");
  const Move expected = move_of(game, "b8c8");
  Board after = game;
  ASSERT_TRUE(after.apply(expected));
  change_settings([&](Search_Settings& s) {
    s.leading_move = expected;
    s.leading_board = game;
  });
  Move_Vector pv;
  search_to(after, 2, pv);
  std::istringstream in(thinking);
  std::string line;
  int lines = 0;
  while (std::getline(in, line))
    if (std::regex_match(line, std::regex(" +[0-9]+ .*"))) {
      EXPECT_TRUE(std::regex_search(line, std::regex("   Kc8 R[a-h][1-8]"))) << line;
      ++lines;
    }
  EXPECT_GT(lines, 0) << thinking;
}

TEST_F(Search, PonderHitHandsOverTheResult) {
  const Board b = position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move m = move_of(b, "a1a7");
  Ponder_Result& pondered = parts().ponder_result();
  pondered.board = b;
  pondered.pv = Move_Vector(m);
  pondered.score = 321;
  pondered.time = 5000;
  struct Case {
    int32 fixed_time;
    bool hit;
  } cases[] = {{5000, true}, {4000, true}, {5001, false}};
  for (const Case& c : cases) {
    engine->set_fixed_time(c.fixed_time);
    Move_Vector pv;
    Captured_Stream out(std::cout);
    const Score s = parts().start_search(b, 1, pv);
    if (c.hit) {
      EXPECT_EQ(out.text.str(), "ponder hit: 5000\n");
      EXPECT_EQ(s, 321);
      ASSERT_EQ(pv.count, 1);
      EXPECT_EQ(pv[0], m);
    } else {
      EXPECT_EQ(out.text.str().rfind("ponder hit", 0), std::string::npos);
    }
  }
  // In UNLIMITED mode (no allocated time) every matching ponder result is a hit.
  Time_Control unlimited = engine->controls();
  unlimited.mode = UNLIMITED;
  engine->set_controls(unlimited);
  pondered.time = 0;
  Move_Vector pv;
  Captured_Stream out(std::cout);
  EXPECT_EQ(parts().start_search(b, 1, pv), 321);
}

TEST_F(Search, PonderingStopsAtInputAndServesTheNextSearch) {
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  // A line waiting on the session's input: the ponder search stops at its first poll.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "usermove e2e4\n", 14), 14);
  Session::input.reset(fds[0]);
  change_settings([](Search_Settings& s) { s.watch_input = true; });
  engine->set_fixed_time(0);
  const int32 mode = engine->controls().mode;
  {
    Captured_Stream out(std::cout);
    engine->ponder(b);
  }
  close(fds[0]);
  close(fds[1]);
  Session::input.reset(fileno(stdin));
  const Ponder_Result& pondered = engine->ponder_result();
  EXPECT_TRUE(engine->record().interrupted);
  EXPECT_EQ(engine->controls().mode, mode);  // UNLIMITED only while pondering
  EXPECT_EQ(pondered.board.hash, b.hash);
  ASSERT_GT(pondered.pv.count, 0);
  EXPECT_GE(pondered.time, 0);

  // The next search of that position with no more time than the ponder took is a hit.
  Move_Vector pv;
  Captured_Stream out(std::cout);
  EXPECT_EQ(parts().start_search(b, MAX_DEPTH, pv), pondered.score);
  EXPECT_EQ(out.text.str(), "ponder hit: " + std::to_string(pondered.time) + "\n");
  EXPECT_EQ(pv[0], pondered.pv[0]);
}

TEST_F(Search, InterruptionKeepsTheLastCompletedIteration) {
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  // After reset: EXACT with no fixed time, so the first poll of an iteration stops it.
  engine->reset();
  Board game = b;
  engine->add_game_position(game);
  const Repetition_Table before = engine->repetitions();
  Move_Vector pv;
  Captured_Stream out(std::cout);
  const Score s = engine->compute_pv(b, MAX_DEPTH, pv);
  const Search_Record& r = engine->record();
  EXPECT_TRUE(r.interrupted);
  EXPECT_TRUE(engine->repetitions().same_game(before));
  int completed = 0;
  while (completed < MAX_DEPTH && r.iteration_nodes[completed + 1] != 0) ++completed;
  ASSERT_GE(completed, 1);
  ASSERT_LT(completed, MAX_DEPTH);
  EXPECT_LT(r.iteration_nodes[completed], NO_TIME_NODE_BUDGET);

  // A fresh engine searching exactly that many iterations without a time limit agrees.
  Search_Engine fresh;
  fresh.set_fixed_time(1000000);
  fresh.add_game_position(game);
  Move_Vector reference;
  const Score expected = fresh.compute_pv(b, completed, reference);
  EXPECT_FALSE(fresh.record().interrupted);
  EXPECT_EQ(s, expected);
  EXPECT_EQ(pv[0], reference[0]);
}

TEST_F(Search, InterruptedFirstIterationStillGivesALegalMove) {
  // So many captures that the first iteration's quiescence search passes 65,536 nodes;
  // after reset the deadline has passed, so the first poll stops it.
  const Board b = position("1q1q1q1k/q1q1q1q1/1q1q1q1q/8/8/Q1Q1Q1Q1/1Q1Q1Q1Q/K1Q1Q1Q1 w - - 0 1");
  engine->reset();
  Move_Vector pv;
  Captured_Stream out(std::cout);
  engine->compute_pv(b, MAX_DEPTH, pv);
  EXPECT_TRUE(engine->record().interrupted);
  EXPECT_EQ(engine->record().iteration_nodes[1], 0u);
  ASSERT_GT(pv.count, 0);
  Board copy = b;
  EXPECT_TRUE(copy.apply(pv[0]));
}

TEST_F(Search, FixedDepthIsDeterministic) {
  const Board b = position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  Search_Engine::counter counts[2] = {};
  Move best[2];
  for (int run = 0; run < 2; ++run) {
    engine = std::make_unique<Search_Engine>();
    engine->set_fixed_time(1000000);
    Move_Vector pv;
    search_to(b, 4, pv);
    best[run] = pv[0];
    for (auto n : engine->record().iteration_nodes) counts[run] += n;
  }
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_EQ(best[0], best[1]);
  EXPECT_GT(counts[0], 100u);
}

}  // namespace
