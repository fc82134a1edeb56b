// The strength levels: the table of levels, the choice among the lines, the delay within the
// budget, and the limited search itself (repeatable for a seed, within the level's limits,
// the full engine's deadline kept, no piece left en prise at the upper levels).
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "board/genmoves.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "search_fixture.h"

namespace {

using search_test::Captured_Stream;
using search_test::position;

// The levels grow stronger in every respect as the rating rises, and a rating outside the
// range plays at its end.
TEST(Strength_Levels, EveryLimitLoosensAsTheRatingRises) {
  Level before = level_of(Strength::MIN_ELO);
  for (int elo = Strength::MIN_ELO + 25; elo <= Strength::MAX_ELO; elo += 25) {
    SCOPED_TRACE(elo);
    const Level l = level_of(elo);
    EXPECT_GE(l.nodes, before.nodes);
    EXPECT_GE(l.depth, before.depth);
    EXPECT_LE(l.lines, before.lines);
    EXPECT_LE(l.error_permille, before.error_permille);
    EXPECT_LE(l.noise, before.noise);
    EXPECT_LE(l.delay_ms, before.delay_ms);
    EXPECT_GE(l.depth, 1);
    EXPECT_GE(l.lines, 1);
    // From 1600 up a line that loses a minor piece more than the best is never played.
    if (elo >= 1600) {
      EXPECT_LT(l.noise, value(KNIGHT) - 100);
    }
    before = l;
  }
  for (auto [outside, end] : {std::pair{0, Strength::MIN_ELO},
                              {799, Strength::MIN_ELO},
                              {2201, Strength::MAX_ELO},
                              {100000, Strength::MAX_ELO}}) {
    const Level a = level_of(outside), b = level_of(end);
    EXPECT_EQ(a.nodes, b.nodes) << outside;
    EXPECT_EQ(a.depth, b.depth) << outside;
    EXPECT_EQ(a.noise, b.noise) << outside;
  }
}

// How often each line is chosen over many positions' random numbers.
std::vector<int> choices(const Level& level, const std::vector<Score>& scores, int draws) {
  std::vector<int> count(scores.size(), 0);
  for (int i = 0; i < draws; ++i) {
    Level_Random random(7, hash_t(i) * 0x2545F4914F6CDD1Du);
    ++count[std::size_t(choose_line(level, scores.data(), int(scores.size()), random))];
  }
  return count;
}

TEST(Strength_Choice, ErrorsAsOftenAndAsLargeAsTheLevelSays) {
  Level level = level_of(1350);
  level.error_permille = 400;
  level.noise = 100;
  // Equal lines: the move is chosen among them in about 40 % of the positions, and then each
  // line has the same chance.
  std::vector<int> n = choices(level, {20, 20, 20, 20}, 10000);
  EXPECT_NEAR(n[1] + n[2] + n[3], 3000, 300);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(n[i], 1000, 150) << i;
  // A line worse by more than the noise is never chosen; one worse by less sometimes.
  n = choices(level, {50, 0, -51, -200}, 10000);
  EXPECT_GT(n[1], 100);
  EXPECT_EQ(n[2] + n[3], 0);
  // A mate against a queen up: a loss too large for any noise of the table.
  level = level_of(Strength::MIN_ELO);
  n = choices(level, {MATE_SCORE - 3, 900, 850}, 2000);
  EXPECT_EQ(n[0], 2000);
  // One line, or a level without errors: always the best line.
  EXPECT_EQ(choices(level, {0}, 100)[0], 100);
  level.error_permille = 0;
  EXPECT_EQ(choices(level, {0, 0, 0}, 1000)[0], 1000);
}

TEST(Strength_Choice, TheSeedAndThePositionChooseTheNumbers) {
  Level_Random a(1, 12345), b(1, 12345), other_seed(2, 12345), other_key(1, 12346);
  std::vector<std::uint32_t> x, y, z, w;
  for (int i = 0; i < 16; ++i) {
    x.push_back(a.below(1000));
    y.push_back(b.below(1000));
    z.push_back(other_seed.below(1000));
    w.push_back(other_key.below(1000));
  }
  EXPECT_EQ(x, y);
  EXPECT_NE(x, z);
  EXPECT_NE(x, w);
  for (std::uint32_t v : x) EXPECT_LT(v, 1000u);
}

TEST(Strength_Delay, NeverMoreThanAQuarterOfTheBudget) {
  const Level low = level_of(Strength::MIN_ELO);
  ASSERT_GT(low.delay_ms, 0);
  EXPECT_EQ(level_delay(low, -1), low.delay_ms);  // no budget: a search without a clock
  for (clock_ms_t budget : {0, 1, 40, 400, 1333, 100000})
    EXPECT_EQ(level_delay(low, budget), std::min(low.delay_ms, budget / 4)) << budget;
  EXPECT_EQ(level_delay(level_of(Strength::MAX_ELO), 100000), 0);
}

class Strength_Search : public search_test::Search_Test {
 protected:
  // The move at this level and seed, in a fresh engine, with its lines.
  Move_Vector play(const Board& b, int elo, std::uint32_t seed, Search_Engine& e) {
    Strength s;
    s.limited = true;
    s.elo = elo;
    s.seed = seed;
    Move_Vector pv;
    Captured_Stream out(std::cout), err(std::cerr);
    search_at_level(e, b, 256, s, pv);
    return pv;
  }
  Move_Vector play(const Board& b, int elo, std::uint32_t seed) {
    Search_Engine e;
    e.set_fixed_time(1000000);
    return play(b, elo, seed, e);
  }
};

const char* const MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";

// Two fresh engines at the same level and seed search the same nodes and play the same
// move, with helper threads or without; other seeds give other moves.
TEST_F(Strength_Search, TheSameMoveForTheSameSeed) {
  const Board b = position(MIDDLE_GAME);
  std::set<std::string> moves;
  for (std::uint32_t seed = 0; seed < 12; ++seed) {
    Search_Engine one, four;
    one.set_fixed_time(1000000);
    four.set_fixed_time(1000000);
    four.set_threads(4);
    const Move_Vector a = play(b, 1350, seed, one);
    const Move_Vector c = play(b, 1350, seed, four);
    EXPECT_EQ(b.to_calg(a[0]), b.to_calg(c[0])) << seed;
    EXPECT_EQ(one.record().searched_nodes, four.record().searched_nodes) << seed;
    EXPECT_EQ(four.helper_threads()->nodes(), 0u) << seed;
    moves.insert(b.to_calg(a[0]));
  }
  EXPECT_GE(moves.size(), 3u);
}

// The search sees no more than the level lets it, finds the level's lines, and leaves the
// engine's settings as they were.
TEST_F(Strength_Search, WithinTheLevelsLimits) {
  const Board b = position(MIDDLE_GAME);
  for (int elo : {800, 1350, 1600, 1900}) {
    SCOPED_TRACE(elo);
    const Level level = level_of(elo);
    Search_Engine e;
    e.set_fixed_time(1000000);
    const Move_Vector pv = play(b, elo, 3, e);
    ASSERT_GT(pv.count, 0);
    EXPECT_LE(e.record().completed_iterations, level.depth);
    EXPECT_LE(e.record().searched_nodes, level.nodes + POLL_INTERVAL);
    EXPECT_EQ(e.line_count(), level.lines);
    bool among = false;
    for (int i = 0; i < e.line_count(); ++i) among |= e.line(i)[0] == pv[0];
    EXPECT_TRUE(among);
    EXPECT_EQ(e.settings().multipv, 1);
    EXPECT_EQ(e.settings().node_limit, 0u);
    EXPECT_TRUE(e.settings().use_helpers);
  }
  // The lowest level looks one ply deep.
  Search_Engine e;
  e.set_fixed_time(1000000);
  play(b, Strength::MIN_ELO, 0, e);
  EXPECT_EQ(e.record().completed_iterations, 1);
}

// A level whose node budget the clock cannot afford stops at the full engine's deadline,
// with the full engine's budget.
TEST_F(Strength_Search, TheFullEnginesDeadline) {
  const Board b = position(MIDDLE_GAME);
  for (const char* kind : {"fixed", "conventional"}) {
    SCOPED_TRACE(kind);
    Search_Engine full, limited;
    for (Search_Engine* e : {&full, &limited}) {
      if (std::string(kind) == "fixed") {
        e->set_fixed_time(300);
      } else {
        e->set_level(40, 12000, 0);  // 12 s for 40 moves: 266 ms for this one
      }
    }
    Move_Vector pv;
    {
      Captured_Stream out(std::cout), err(std::cerr);
      full.compute_pv(b, 256, pv);
    }
    const clock_ms_t start = clock_ms();
    play(b, Strength::MAX_ELO, 0, limited);
    const clock_ms_t elapsed = clock_ms() - start;
    EXPECT_EQ(limited.record().allocated_time, full.record().allocated_time);
    // At a fixed time the deadline ends it; under a clock it may also end early, as the
    // full engine does, rather than begin an iteration it cannot finish.
    if (std::string(kind) == "fixed") {
      EXPECT_TRUE(limited.record().interrupted);
    }
    EXPECT_LT(limited.record().searched_nodes, level_of(Strength::MAX_ELO).nodes);
    EXPECT_LT(elapsed, 10 * full.record().allocated_time);
  }
}

// Whether the side that moved has left a piece (no pawn) that the side to move takes with a
// gain: undefended, or attacked by a piece of less value, the material the move itself took
// counted against it. What a move that "hangs a piece" leaves.
bool leaves_piece_en_prise(const Board& before, const Move& m) {
  Board after = before;
  if (!after.apply(m)) return false;
  const Color us = before.to_move;
  const int gained = m.is_capture() ? value(Kind(m.capture)) : 0;
  for (Coord s = 0; s < 64; ++s) {
    if (!(after.color_to_board(us) & (bitboard(1) << s))) continue;
    const Kind k = after.get_kind(s);
    if (k == PAWN || k == KING) continue;
    const Move take = after.least_valuable_capture(s);
    Board taken = after;
    if (take.kind == NULL_KIND || !taken.apply(take)) continue;
    const int lost = after.is_attacked(s, us) ? value(k) - value(Kind(take.kind)) : value(k);
    if (lost - gained >= 150) return true;
  }
  return false;
}

// A piece attacked by a pawn with a move or two that save it, among many that do not. The
// lowest level leaves it en prise now and then; from 1600 up no level ever does.
TEST_F(Strength_Search, NoPieceLeftEnPriseAtTheUpperLevels) {
  const char* const positions[] = {
      "r1bqkb1r/p2p1ppp/2n1pn2/1p6/N1P5/8/PP2PPPP/R1BQKBNR w KQkq b6 0 6",
      "r1bqkb1r/pppp1ppp/5n2/4p3/1n2P3/P1N2N2/1PPP1PPP/R1BQKB1R b KQkq - 0 5",
      "rn1qkb1r/ppp2pp1/3p1n1p/4p1p1/4P1bB/2N2N2/PPPP1PPP/R2QKB1R w KQkq - 0 6",
      "rn1qk1nr/ppp2ppp/3pb3/b3p3/1P2P3/2NP1N2/P1P2PPP/R1BQKB1R b KQkq b3 0 6",
  };
  int low = 0;
  for (const char* fen : positions) {
    const Board b = position(fen);
    for (std::uint32_t seed = 0; seed < 16; ++seed)
      low += leaves_piece_en_prise(b, play(b, Strength::MIN_ELO, seed)[0]);
    for (int elo : {1600, 1750, 1900}) {
      for (std::uint32_t seed = 0; seed < 8; ++seed) {
        const Move m = play(b, elo, seed)[0];
        EXPECT_FALSE(leaves_piece_en_prise(b, m))
            << elo << " seed " << seed << ": " << b.to_san(m) << " in " << fen;
      }
    }
  }
  EXPECT_GE(low, 3);
}

// The wait for the level's delay ends at the deadline, and at once when a command waits
// (a move asked for with "?") or when the input is not watched.
TEST_F(Strength_Search, TheDelayEndsAtTheDeadlineOrACommand) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Session::input.reset(fds[0]);
  Search_Engine e;
  Search_Parts parts{e};
  Search_Record& r = parts.record();
  Search_Settings watching;
  watching.watch_input = true;
  e.configure(watching);
  r.start_time = clock_ms();
  r.deadline = r.start_time + 30;
  clock_ms_t began = clock_ms();
  e.linger(60000);
  EXPECT_GE(clock_ms() - r.start_time, 30);
  EXPECT_LT(clock_ms() - began, 30000);
  // No deadline: the delay itself, counted from the search's start.
  r.deadline = -1;
  r.start_time = clock_ms();
  e.linger(40);
  EXPECT_GE(clock_ms() - r.start_time, 40);
  ASSERT_EQ(write(fds[1], "?\n", 2), 2);
  began = clock_ms();
  r.start_time = began;
  e.linger(60000);
  EXPECT_LT(clock_ms() - began, 30000);
  close(fds[0]);
  close(fds[1]);
  Session::input.reset(fileno(stdin));
  e.configure(Search_Settings());
  began = clock_ms();
  r.start_time = began;
  e.linger(60000);
  EXPECT_LT(clock_ms() - began, 30000);
}
}  // namespace
