// The time-control record: its setters, the clock bookkeeping after a move and the time
// allocation of a search (with its trace on standard error).
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "front/session.h"
#include "search/search_engine.h"

namespace {

struct Captured_Stderr {
  std::ostringstream text;
  std::streambuf* saved = std::cerr.rdbuf(text.rdbuf());
  ~Captured_Stderr() { std::cerr.rdbuf(saved); }
};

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
  expect_controls(e->controls, EXACT, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(e->allocated_time, 1);
  EXPECT_EQ(e->deadline, -1);
  EXPECT_FALSE(e->interrupted);
}

TEST(Time_Control_Setters, LevelFixedTimeDepthAndClock) {
  auto e = fresh_engine();
  e->set_fixed_depth(7);
  e->set_level(40, 300000, 0);
  expect_controls(e->controls, CONVENTIONAL, 40, 300000, 0, -1, 7, 300000, 40);
  // A zero base time and a zero moves count leave the clock fields as they were; a
  // positive increment selects ICS.
  e->set_level(0, 0, 12);
  expect_controls(e->controls, ICS, 0, 0, 12, -1, 7, 300000, 40);
  e->set_fixed_time(5000);
  expect_controls(e->controls, EXACT, -1, -1, -1, 5000, 7, -1, -1);
  e->set_time_remaining(123450);
  expect_controls(e->controls, EXACT, -1, -1, -1, 5000, 7, 123450, -1);
  e->set_fixed_depth(3);
  expect_controls(e->controls, EXACT, -1, -1, -1, 5000, 3, 123450, -1);
}

TEST(Time_Control_Bookkeeping, ClockNeverGoesNegativeAndMovesRefill) {
  auto e = fresh_engine();
  e->set_level(2, 1000, 0);
  e->update_clock(300);
  EXPECT_EQ(e->controls.time_remaining, 700);
  EXPECT_EQ(e->controls.moves_remaining, 1);
  e->update_clock(700);  // not less than the clock: the clock reads 0
  EXPECT_EQ(e->controls.time_remaining, 0);
  EXPECT_EQ(e->controls.moves_remaining, 0);
  e->update_clock(5);  // the move after the control is searched with 0, then refilled
  EXPECT_EQ(e->controls.time_remaining, 0);
  EXPECT_EQ(e->controls.moves_remaining, 2);
  e->reset();
  e->update_clock(0);  // an unset clock (-1) becomes 0
  EXPECT_EQ(e->controls.time_remaining, 0);
  EXPECT_EQ(e->controls.moves_remaining, -1);
}

struct Allocation_Case {
  int32 time_remaining;
  int32 moves_remaining;
  clock_ms_t allocated;
  const char* trace;
};

TEST(Time_Allocation, ConventionalBudgets) {
  const Allocation_Case cases[] = {
      {60000, 40, 1333, "time_remaining: 60000\nmoves_remaining: 40\ntime allocated: 1333\n"},
      {60000, 0, 2399, ""},
      {60000, -1, 2399, ""},
      {0, -1, 0, ""},
      {0, 40, 0, "time_remaining: 0\nmoves_remaining: 40\ntime allocated: 0\n"},
      {1, 1, 0, "time_remaining: 1\nmoves_remaining: 1\ntime allocated: 0\n"},
  };
  for (const Allocation_Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.time_remaining << " ms, " << c.moves_remaining << " moves");
    auto e = fresh_engine();
    e->set_level(40, 300000, 0);
    e->controls.time_remaining = c.time_remaining;
    e->controls.moves_remaining = c.moves_remaining;
    e->interrupted = true;
    Captured_Stderr err;
    const clock_ms_t before = clock_ms();
    e->new_deadline();
    const clock_ms_t after = clock_ms();
    EXPECT_EQ(e->allocated_time, c.allocated);
    EXPECT_EQ(e->deadline, e->start_time + c.allocated);
    EXPECT_GE(e->start_time, before);
    EXPECT_LE(e->start_time, after);
    EXPECT_FALSE(e->interrupted);
    EXPECT_EQ(err.text.str(), c.trace);
  }
}

TEST(Time_Allocation, ModesOtherThanConventional) {
  auto e = fresh_engine();
  Captured_Stderr err;
  e->new_deadline();  // after reset: EXACT with no fixed time, a node budget and no deadline
  EXPECT_EQ(e->allocated_time, -1);
  EXPECT_EQ(e->deadline, -1);
  EXPECT_EQ(e->iteration_node_budget, Search_Engine::NO_TIME_NODE_BUDGET);
  e->set_fixed_time(5000);
  e->new_deadline();
  EXPECT_EQ(e->allocated_time, 5000);
  EXPECT_EQ(e->deadline, e->start_time + 5000);
  EXPECT_EQ(e->iteration_node_budget, 0u);
  e->controls.mode = UNLIMITED;
  e->new_deadline();
  EXPECT_EQ(e->allocated_time, -1);
  EXPECT_EQ(e->deadline, -1);
  // ICS uses the conventional rule; the increment plays no part.
  e->set_level(0, 60000, 30);
  e->new_deadline();
  EXPECT_EQ(e->allocated_time, 2399);
  EXPECT_EQ(err.text.str(), "");
}

TEST(Time_Allocation, NegativeClockGetsASmallBudget) {
  // LEVEL 0 0 0 with no TIME leaves the clock at -1.
  for (int32 mode_increment : {0, 5}) {
    auto e = fresh_engine();
    e->set_level(0, 0, mode_increment);
    ASSERT_EQ(e->controls.time_remaining, -1);
    Captured_Stderr err;
    e->new_deadline();
    EXPECT_GT(e->allocated_time, 0);
    EXPECT_LE(e->allocated_time, 1000);
    EXPECT_EQ(e->deadline, e->start_time + e->allocated_time);
  }
}

TEST(Poll, PassedDeadlineInterrupts) {
  auto e = fresh_engine();
  e->deadline = clock_ms() - 5;
  e->interrupted = false;
  // In the first iteration the deadline waits for a first budget of nodes.
  e->completed_iterations = 0;
  EXPECT_NO_THROW(e->poll());
  EXPECT_FALSE(e->interrupted);
  e->completed_iterations = 1;
  try {
    e->poll();
    FAIL() << "the poll should have thrown";
  } catch (int code) {
    EXPECT_EQ(code, 1);
  }
  EXPECT_TRUE(e->interrupted);
  // No deadline and no input watched: the search goes on.
  e->deadline = -1;
  e->interrupted = false;
  e->settings.watch_input = false;
  EXPECT_NO_THROW(e->poll());
  EXPECT_FALSE(e->interrupted);
}

}  // namespace
