// The time allocation of a search, and the names of the time modes.
#include "search/time_control.h"

#include <algorithm>
#include <ostream>

namespace {

// Budget of a search in CONVENTIONAL or ICS mode while the clock is negative (LEVEL with a
// base time of 0 and no TIME yet): small, so that the engine still moves promptly.
constexpr clock_ms_t NO_CLOCK_BUDGET_MS = 100;

}  // namespace

const char* mode_name(int32 mode) {
  switch (mode) {
    case UNLIMITED: return "UNLIMITED";
    case CONVENTIONAL: return "CONVENTIONAL";
    case ICS: return "ICS";
    case EXACT: return "EXACT";
    default: return "";
  }
}

Time_Budget allocate_time(const Time_Control& c, clock_ms_t now, std::ostream& trace,
                          bool flexible) {
  Time_Budget budget;
  if (c.mode == UNLIMITED) return budget;
  if (c.mode == EXACT || c.fixed_time >= 0) {
    budget.allocated = c.fixed_time;
    if (budget.allocated < 0)
      budget.iteration_nodes = NO_TIME_NODE_BUDGET;  // no time set at all
    else
      budget.deadline = now + budget.allocated;
    return budget;
  }
  if (c.time_remaining < 0) {
    budget.allocated = NO_CLOCK_BUDGET_MS;
  } else if (c.moves_remaining > 0) {
    budget.allocated = (clock_ms_t(c.time_remaining) - 1) / (clock_ms_t(c.moves_remaining) + 5);
    trace << "time_remaining: " << c.time_remaining << std::endl;
    trace << "moves_remaining: " << c.moves_remaining << std::endl;
    trace << "time allocated: " << budget.allocated << std::endl;
  } else {
    budget.allocated = (clock_ms_t(c.time_remaining) - 1) / 25;
  }
  budget.deadline = now + budget.allocated;
  if (flexible && c.time_remaining > 0)
    budget.deadline = now + std::max(budget.allocated, std::min(3 * budget.allocated,
                                                                clock_ms_t(c.time_remaining) / 4));
  return budget;
}
