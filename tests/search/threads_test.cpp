// The multi-threaded search: results with helpers, the return to exactly the single-thread
// search, stopping every thread at the deadline, the thread counts refused, and the
// transposition slot that the threads share without locks.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "search/search_threads.h"
#include "search_fixture.h"

namespace {

using namespace search_test;

// Every move of pv is a legal move of the position it is played in.
void expect_legal_line(const Board& b, const Move_Vector& pv, const std::string& where) {
  Board position = b;
  for (int i = 0; i < pv.count; ++i) {
    Move_Vector moves(position);
    bool found = false;
    for (int k = 0; k < moves.count && !found; ++k) {
      Board copy = position;
      found = moves.moves[k] == pv.moves[i] && copy.apply(moves.moves[k]);
    }
    ASSERT_TRUE(found) << where << ": move " << i << " of the variation";
    position.apply(pv.moves[i]);
  }
}

class Threads : public Search_Test {};

TEST_F(Threads, HelpersFindTheMatesAndTheWinningMoves) {
  const struct {
    const char* name;
    const char* fen;
    int depth;
    const char* moves[2];  // the moves that reach the score; none: any
    int low, high;
  } cases[] = {
      {"mate in 2 by a queen sacrifice",
       "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
       7,
       {"g3g6"},
       19997,
       19997},
      {"mate in 2 after Qxh7+",
       "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
       7,
       {"h6h7"},
       19997,
       19997},
      {"mate in 3 with two rooks", "8/8/1k6/7R/8/8/8/6RK w - - 0 1", 6, {}, 19995, 19995},
      {"mated in 2 plies", "7k/5K2/6P1/p7/8/8/8/1R6 b - - 0 1", 5, {}, -19998, -19998},
      {"a piece won by Bxc6",
       "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1",
       7,
       {"f3c6"},
       250,
       600},
      {"the rook lift Rg3",
       "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
       7,
       {"e3g3"},
       150,
       600},
      // Nf7+ Kg8 Nh6+ Kh8 comes back to Rf7 two moves later, so it wins the queen too.
      {"the queen won by Rf7",
       "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1",
       7,
       {"e7f7", "h6f7"},
       600,
       1500},
  };
  for (int threads : {2, 4}) {
    engine->set_threads(threads);
    for (const auto& c : cases) {
      const std::string where = std::string(c.name) + " with " + std::to_string(threads);
      engine->reset();
      engine->set_fixed_time(1000000);
      const Board b = position(c.fen);
      Move_Vector pv;
      const Score s = search_to(b, c.depth, pv);
      ASSERT_GT(pv.count, 0) << where;
      expect_legal_line(b, pv, where);
      if (c.moves[0]) {
        const std::string found = b.to_calg(pv[0]);
        EXPECT_TRUE(found == c.moves[0] || (c.moves[1] && found == c.moves[1]))
            << where << ": " << found;
      }
      EXPECT_GE(s, c.low) << where;
      EXPECT_LE(s, c.high) << where;
    }
  }
}

// The helpers search, each at its own depths and with its own pawn table, and leave the
// main engine's game history alone.
TEST_F(Threads, HelpersSearchTheirOwnDepthsWithTheirOwnPawnTables) {
  engine->set_threads(4);
  const Board b = position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  engine->add_game_position(b);
  Move_Vector pv;
  search_to(b, 7, pv);
  EXPECT_EQ(engine->repetitions().positions(), 1u);
  ASSERT_EQ(engine->threads(), 4);
  for (const auto& helper : engine->helper_threads()->engines) {
    SCOPED_TRACE("helper " + std::to_string(helper->index()));
    EXPECT_NE(&helper->pawn_table(), &main_pawn_table);
    EXPECT_GT(helper->pawn_table().hits + helper->pawn_table().misses, 0u);
    EXPECT_GT(helper->record().tt_writes, 0u);
    EXPECT_EQ(helper->repetitions().positions(), 1u);  // the game's positions, copied
    int completed = 0;
    for (int d = 1; d <= MAX_DEPTH; ++d) {
      if (helper->record().iteration_nodes[d] == 0) continue;
      ++completed;
      EXPECT_FALSE(Search_Engine::skips_depth(helper->index(), d)) << "depth " << d;
    }
    EXPECT_GT(completed, 0);
  }
}

TEST(Threads_Schedule, TheMainEngineSkipsNothingAndTheHelpersSpreadOverTheDepths) {
  for (int d = 1; d <= MAX_DEPTH; ++d) EXPECT_FALSE(Search_Engine::skips_depth(0, d));
  // The first two helpers search every other depth, one the even and one the odd ones.
  for (int d = 1; d <= 20; ++d) {
    EXPECT_EQ(Search_Engine::skips_depth(1, d), d % 2 == 1) << d;
    EXPECT_EQ(Search_Engine::skips_depth(2, d), d % 2 == 0) << d;
  }
  // Any depth is searched by one of the first helpers and skipped by another.
  for (int d = 1; d <= 64; ++d) {
    int searching = 0;
    for (int h = 1; h <= 7; ++h) searching += !Search_Engine::skips_depth(h, d);
    EXPECT_GT(searching, 0) << d;
    EXPECT_LT(searching, 7) << d;
  }
  // The schedule repeats after 20 helpers.
  for (int d = 1; d <= 30; ++d)
    EXPECT_EQ(Search_Engine::skips_depth(3, d), Search_Engine::skips_depth(23, d)) << d;
}

// After set_threads(1) and a reset the search is the single-thread one again, node for node.
TEST_F(Threads, OneThreadAgainSearchesExactlyAsBefore) {
  const Board b =
      position("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1");
  Move_Vector pv;
  search_to(b, 7, pv);
  std::vector<Search_Engine::counter> single(std::begin(engine->record().iteration_nodes),
                                             std::end(engine->record().iteration_nodes));
  const Move move = pv[0];
  const auto writes = engine->record().tt_writes, hits = engine->record().tt_hits;

  engine->reset();
  engine->set_fixed_time(1000000);
  engine->set_threads(3);
  search_to(b, 7, pv);
  engine->set_threads(1);
  EXPECT_EQ(engine->threads(), 1);
  EXPECT_EQ(engine->helper_threads(), nullptr);
  engine->reset();
  engine->set_fixed_time(1000000);
  search_to(b, 7, pv);
  EXPECT_EQ(std::vector<Search_Engine::counter>(std::begin(engine->record().iteration_nodes),
                                                std::end(engine->record().iteration_nodes)),
            single);
  EXPECT_EQ(pv[0], move);
  EXPECT_EQ(engine->record().tt_writes, writes);
  EXPECT_EQ(engine->record().tt_hits, hits);
}

// A deadline stops the main engine's search, and with it every helper, before compute_pv
// returns; the same holds for every following search.
TEST_F(Threads, ADeadlineEndsEveryThread) {
  engine->set_threads(4);
  const Board b = position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  for (int round = 0; round < 3; ++round) {
    engine->set_fixed_time(200);
    Move_Vector pv;
    const clock_ms_t start = clock_ms();
    search_to(b, MAX_DEPTH, pv);
    const clock_ms_t elapsed = clock_ms() - start;
    EXPECT_TRUE(engine->record().interrupted);
    EXPECT_GE(elapsed, 200);
    EXPECT_LT(elapsed, 2000) << "round " << round;
    EXPECT_EQ(engine->helper_threads()->searching(), 0);
    ASSERT_GT(pv.count, 0);
    expect_legal_line(b, pv, "round " + std::to_string(round));
  }
}

// With helpers, the node count of the thinking output and the node limit are those of every
// thread: the main engine's own nodes are fewer than the count shown and than the limit at
// which the search stopped.
TEST_F(Threads, NodeCountsAndTheNodeLimitAreOfEveryThread) {
  engine->set_threads(4);
  change_settings([](Search_Settings& s) { s.format = THINKING_UCI; });
  const Board b =
      position("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1");
  Move_Vector pv;
  search_to(b, 8, pv);
  const std::regex field(" nodes ([0-9]+) ");
  Search_Engine::counter shown = 0, previous = 0;
  for (std::sregex_iterator i(thinking.begin(), thinking.end(), field), end; i != end; ++i) {
    shown = std::stoull((*i)[1]);
    EXPECT_GE(shown, previous);
    previous = shown;
  }
  EXPECT_GT(shown, engine->record().searched_nodes) << "the main engine's own nodes";
  // The xboard protocol's node column, the search starting from an empty table again.
  change_settings([](Search_Settings& s) { s.format = THINKING_XBOARD; });
  engine->clear_table();
  search_to(b, 8, pv);
  std::istringstream lines(thinking);
  Search_Engine::counter column = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(" *[0-9]+ +-?[0-9]+ +[0-9]+ +([0-9]+)   .*")))
      column = std::stoull(m[1]);
  }
  EXPECT_GT(column, engine->record().searched_nodes) << "the main engine's own nodes";

  constexpr Search_Engine::counter LIMIT = 1000000;
  change_settings([](Search_Settings& s) { s.node_limit = LIMIT; });
  search_to(b, MAX_DEPTH, pv);
  const Search_Record& r = engine->record();
  EXPECT_TRUE(r.interrupted);
  EXPECT_LT(r.searched_nodes + r.nodes + r.qnodes, LIMIT);
  change_settings([](Search_Settings& s) { s.node_limit = 0; });
}

TEST(Threads_Count, CountsOutsideOneToSixtyFourAreRefused) {
  Search_Engine engine;
  EXPECT_EQ(engine.threads(), 1);
  engine.set_threads(2);
  for (int n : {0, -1, 65, 1000, INT_MIN, INT_MAX}) {
    try {
      engine.set_threads(n);
      ADD_FAILURE() << n << " accepted";
    } catch (const std::string& error) {
      EXPECT_EQ(error, "threads: " + std::to_string(n) + " is out of range (1 to 64)");
    }
    EXPECT_EQ(engine.threads(), 2) << n;
  }
  engine.set_threads(64);
  EXPECT_EQ(engine.threads(), 64);
  engine.set_threads(1);
  EXPECT_EQ(engine.threads(), 1);
}

// ---------------------------------------------------------------------------------------
// The shared slot.

TEST(Transposition_Slot, EveryFieldSurvivesTheRoundTrip) {
  const Move promotion(52, 60, WHITE, PAWN, NULL_KIND, QUEEN);
  const Move capture(27, 36, BLACK, KNIGHT, BISHOP);
  const TT_Entry cases[] = {
      {0x0123456789abcdefULL, promotion, -19990, -56, BOUND_LOWER, 63},
      {0xfedcba9876543210ULL, capture, 32767, 127, BOUND_EXACT, 0},
      {1, NULL_MOVE, -32768, -128, BOUND_UPPER, 17},
  };
  for (const TT_Entry& e : cases) {
    TT_Slot slot;
    slot.store(e);
    const TT_Entry r = slot.load();
    EXPECT_EQ(r.key, e.key);
    EXPECT_EQ(r.best_move.word(), e.best_move.word());
    EXPECT_EQ(r.score, e.score);
    EXPECT_EQ(r.depth, e.depth);
    EXPECT_EQ(r.bound, e.bound);
    EXPECT_EQ(r.generation, e.generation);
  }
  const TT_Entry empty = TT_Slot().load();
  EXPECT_EQ(empty.key, 0u);
  EXPECT_EQ(empty.bound, BOUND_NONE);
}

// The two words of two different stores never decode to either store's key.
TEST(Transposition_Slot, AMixOfTwoStoresFailsTheKeyCheck) {
  const TT_Entry a{0x1111222233334444ULL, Move(12, 28, WHITE, PAWN), 35, 6, BOUND_EXACT};
  const TT_Entry b{0x9999888877776666ULL, Move(6, 21, WHITE, KNIGHT), -12, 9, BOUND_LOWER};
  TT_Slot first, second;
  first.store(a);
  second.store(b);
  for (const auto& [check, data] :
       {std::pair{first.check, second.data}, std::pair{second.check, first.data}}) {
    TT_Slot mixed;
    mixed.check = check;
    mixed.data = data;
    const hash_t key = mixed.load().key;
    EXPECT_NE(key, a.key);
    EXPECT_NE(key, b.key);
  }
}

// Writers store two positions into one slot as fast as they can while a reader loads it:
// whenever the key read is one of the two, the rest is that position's own entry.
TEST(Transposition_Slot, ConcurrentStoresNeverPassATornEntry) {
  const TT_Entry entries[2] = {
      {0x5deece66d1234567ULL, Move(12, 28, WHITE, PAWN), 111, 3, BOUND_LOWER},
      {0x2545f4914f6cdd1dULL, Move(62, 45, BLACK, KNIGHT, ROOK), -222, 7, BOUND_UPPER},
  };
  TT_Slot slot;
  slot.store(entries[0]);
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; !done.load(std::memory_order_relaxed); ++i) slot.store(entries[(i + w) & 1]);
    });
  long torn_accepted = 0, matched = 0;
  for (int i = 0; i < 2000000; ++i) {
    const TT_Entry r = slot.load();
    for (const TT_Entry& e : entries) {
      if (r.key != e.key) continue;
      ++matched;
      if (r.best_move.word() != e.best_move.word() || r.score != e.score || r.depth != e.depth ||
          r.bound != e.bound)
        ++torn_accepted;
    }
  }
  done = true;
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(torn_accepted, 0);
  EXPECT_GT(matched, 0);
}

}  // namespace
