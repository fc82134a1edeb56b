// The time-control record: its setters, the clock bookkeeping after a move, the time
// allocation of a search (with its trace), and the deadline's rule.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "front/session.h"
#include "search/search_engine.h"
#include "search_parts.h"

namespace {

std::unique_ptr<Search_Engine> fresh_engine() { return std::make_unique<Search_Engine>(); }

void expect_controls(const Time_Control& c, int32 mode, int32 moves_ptc, int32 time_ptc,
                     int32 increment, int32 fixed_time, int32 fixed_depth, int32 time_remaining,
                     int32 moves_remaining) {
  EXPECT_EQ(c.mode, mode);
  EXPECT_EQ(c.moves_ptc, moves_ptc);
  EXPECT_EQ(c.time_ptc, time_ptc);
  EXPECT_EQ(c.increment, increment);
  EXPECT_EQ(c.fixed_time, fixed_time);
  EXPECT_EQ(c.fixed_depth, fixed_depth);
  EXPECT_EQ(c.time_remaining, time_remaining);
  EXPECT_EQ(c.moves_remaining, moves_remaining);
}

TEST(Time_Control_Setters, ResetGivesExactWithEverythingUnset) {
  auto e = fresh_engine();
  e->set_level(40, 300000, 5);
  e->set_fixed_depth(9);
  e->reset();
  expect_controls(e->controls(), EXACT, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(e->record().allocated_time, 1);
  EXPECT_EQ(e->record().deadline, -1);
  EXPECT_FALSE(e->record().interrupted);
}

TEST(Time_Control_Setters, LevelFixedTimeDepthAndClock) {
  auto e = fresh_engine();
  e->set_fixed_depth(7);
  e->set_level(40, 300000, 0);
  expect_controls(e->controls(), CONVENTIONAL, 40, 300000, 0, -1, 7, 300000, 40);
  // A zero base time and a zero moves count leave the clock fields as they were; a
  // positive increment selects ICS.
  e->set_level(0, 0, 12);
  expect_controls(e->controls(), ICS, 0, 0, 12, -1, 7, 300000, 40);
  e->set_fixed_time(5000);
  expect_controls(e->controls(), EXACT, -1, -1, -1, 5000, 7, -1, -1);
  e->set_time_remaining(123450);
  expect_controls(e->controls(), EXACT, -1, -1, -1, 5000, 7, 123450, -1);
  e->set_fixed_depth(3);
  expect_controls(e->controls(), EXACT, -1, -1, -1, 5000, 3, 123450, -1);
}

TEST(Time_Control_Bookkeeping, ClockNeverGoesNegativeAndMovesRefill) {
  auto e = fresh_engine();
  e->set_level(2, 1000, 0);
  e->update_clock(300);
  EXPECT_EQ(e->controls().time_remaining, 700);
  EXPECT_EQ(e->controls().moves_remaining, 1);
  e->update_clock(700);  // not less than the clock: the clock reads 0
  EXPECT_EQ(e->controls().time_remaining, 0);
  EXPECT_EQ(e->controls().moves_remaining, 0);
  e->update_clock(5);  // the move after the control is searched with 0, then refilled
  EXPECT_EQ(e->controls().time_remaining, 0);
  EXPECT_EQ(e->controls().moves_remaining, 2);
  e->reset();
  e->update_clock(0);  // an unset clock (-1) becomes 0
  EXPECT_EQ(e->controls().time_remaining, 0);
  EXPECT_EQ(e->controls().moves_remaining, -1);
}

struct Allocation_Case {
  int32 time_remaining;
  int32 moves_remaining;
  clock_ms_t allocated;
  const char* trace;
  // The deadline's distance from the start under the tuned rules' flexible time use.
  clock_ms_t flexible_deadline;
};

TEST(Time_Allocation, ConventionalBudgets) {
  const Allocation_Case cases[] = {
      {60000, 40, 1333, "time_remaining: 60000\nmoves_remaining: 40\ntime allocated: 1333\n",
       3999},
      {60000, 0, 2399, "", 7197},
      {60000, -1, 2399, "", 7197},
      {0, -1, 0, "", 0},
      {0, 40, 0, "time_remaining: 0\nmoves_remaining: 40\ntime allocated: 0\n", 0},
      {1, 1, 0, "time_remaining: 1\nmoves_remaining: 1\ntime allocated: 0\n", 0},
      // The last move before the control: three budgets would be half the clock.
      {2000, 1, 333, "time_remaining: 2000\nmoves_remaining: 1\ntime allocated: 333\n", 500},
      {100, 0, 3, "", 9},
  };
  for (const Allocation_Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.time_remaining << " ms, " << c.moves_remaining << " moves");
    auto e = fresh_engine();
    e->set_level(40, 300000, 0);
    Time_Control controls = e->controls();
    controls.time_remaining = c.time_remaining;
    controls.moves_remaining = c.moves_remaining;
    std::ostringstream trace;
    const Time_Budget t = allocate_time(controls, 1000, trace);
    EXPECT_EQ(t.allocated, c.allocated);
    EXPECT_EQ(t.deadline, 1000 + c.allocated);
    EXPECT_EQ(t.iteration_nodes, 0u);
    EXPECT_EQ(trace.str(), c.trace);
    const Time_Budget flexible = allocate_time(controls, 1000, trace, true);
    EXPECT_EQ(flexible.allocated, c.allocated);
    EXPECT_EQ(flexible.deadline, 1000 + c.flexible_deadline);
  }
}

TEST(Time_Allocation, ModesOtherThanConventional) {
  auto e = fresh_engine();
  std::ostringstream trace;
  // After reset: EXACT with no fixed time, a node budget and no deadline.
  Time_Budget t = allocate_time(e->controls(), 1000, trace);
  EXPECT_EQ(t.allocated, -1);
  EXPECT_EQ(t.deadline, -1);
  EXPECT_EQ(t.iteration_nodes, NO_TIME_NODE_BUDGET);
  e->set_fixed_time(5000);
  t = allocate_time(e->controls(), 1000, trace);
  EXPECT_EQ(t.allocated, 5000);
  EXPECT_EQ(t.deadline, 6000);
  EXPECT_EQ(t.iteration_nodes, 0u);
  Time_Control unlimited = e->controls();
  unlimited.mode = UNLIMITED;
  t = allocate_time(unlimited, 1000, trace);
  EXPECT_EQ(t.allocated, -1);
  EXPECT_EQ(t.deadline, -1);
  // ICS uses the conventional rule; the increment plays no part.
  e->set_level(0, 60000, 30);
  t = allocate_time(e->controls(), 1000, trace);
  EXPECT_EQ(t.allocated, 2399);
  EXPECT_EQ(trace.str(), "");
}

TEST(Time_Allocation, NegativeClockGetsASmallBudget) {
  // LEVEL 0 0 0 with no TIME leaves the clock at -1.
  for (int32 mode_increment : {0, 5}) {
    auto e = fresh_engine();
    e->set_level(0, 0, mode_increment);
    ASSERT_EQ(e->controls().time_remaining, -1);
    std::ostringstream trace;
    const Time_Budget t = allocate_time(e->controls(), 1000, trace);
    EXPECT_GT(t.allocated, 0);
    EXPECT_LE(t.allocated, 1000);
    EXPECT_EQ(t.deadline, 1000 + t.allocated);
  }
}

// A search takes its budget from the clock when it starts: the trace goes to the settings'
// error stream, and the deadline counts from the search's start.
TEST(Time_Allocation, ASearchStartsItsClock) {
  auto e = fresh_engine();
  e->set_level(40, 60000, 0);
  std::ostringstream err;
  Search_Settings settings;
  settings.err = &err;
  settings.show_thinking = false;
  e->configure(settings);
  const clock_ms_t before = clock_ms();
  Move_Vector pv;
  e->compute_pv(Board(), 1, pv);
  const Search_Record& r = e->record();
  EXPECT_EQ(r.allocated_time, 1333);
  EXPECT_GE(r.start_time, before);
  EXPECT_LE(r.start_time, clock_ms());
  EXPECT_EQ(r.deadline, r.start_time + 1333);
  EXPECT_EQ(err.str(), "time_remaining: 60000\nmoves_remaining: 40\ntime allocated: 1333\n");
}

// A passed deadline ends the search once the iterations up to the minimum depth are complete;
// in the first iteration, also once it has used its first budget of nodes.
TEST(Deadline, PassedDeadlineEndsTheSearch) {
  const struct {
    clock_ms_t deadline;
    int completed, min_depth;
    Search_Record::counter nodes;
    bool ends;
  } cases[] = {
      {995, 0, 1, 10, false},                        // the first iteration gives the move
      {995, 0, 1, NO_TIME_NODE_BUDGET - 11, false},  // with the quiescence nodes, one short
      {995, 0, 1, NO_TIME_NODE_BUDGET - 10, true},   // the first budget used
      {995, 0, 4, NO_TIME_NODE_BUDGET - 10, true},
      {995, 1, 1, 10, true},
      {995, 3, 4, 10 * NO_TIME_NODE_BUDGET, false},  // the minimum depth not yet complete
      {995, 4, 4, 10, true},
      {1000, 1, 1, 10, true},   // reached
      {1001, 1, 1, 10, false},  // not yet
      {-1, 9, 1, 10, false},    // no deadline
  };
  for (const auto& c : cases) {
    Search_Record r;
    r.deadline = c.deadline;
    r.completed_iterations = c.completed;
    r.nodes = c.nodes;
    r.qnodes = 10;
    EXPECT_EQ(r.past_deadline(1000, c.min_depth), c.ends)
        << c.deadline << " " << c.completed << " " << c.min_depth << " " << c.nodes;
  }
}

// The poll throws out of a search whose deadline has passed, and marks it interrupted.
TEST(Poll, PassedDeadlineInterrupts) {
  auto engine = fresh_engine();
  Search_Parts e{*engine};
  e.record().deadline = clock_ms() - 5;
  e.record().completed_iterations = 1;
  try {
    e.poll();
    FAIL() << "the poll should have thrown";
  } catch (int code) {
    EXPECT_EQ(code, SEARCH_INTERRUPTED);
  }
  EXPECT_TRUE(engine->record().interrupted);
  // No deadline and no input watched: the search goes on.
  e.record().deadline = -1;
  e.record().interrupted = false;
  EXPECT_NO_THROW(e.poll());
  EXPECT_FALSE(engine->record().interrupted);
}

}  // namespace
