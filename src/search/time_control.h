// The time-control record the search engine keeps: what LEVEL, ST, SD and TIME set, and the
// time allocation of each search from it. Times in milliseconds, -1 for unset.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/common.h"
#include "platform/platform.h"

enum Time_Mode : int32 { UNLIMITED = 0, CONVENTIONAL = 1, ICS = 2, EXACT = 3 };

struct Time_Control {
  int32 mode = EXACT;
  int32 moves_ptc = -1;        // moves per time control
  int32 time_ptc = -1;         // time per control period
  int32 increment = -1;        // as given to LEVEL, in seconds; stored and printed only
  int32 fixed_time = -1;       // fixed time per move
  int32 fixed_depth = -1;      // depth ceiling in plies when positive
  int32 time_remaining = -1;   // the engine's clock
  int32 moves_remaining = -1;  // moves left until the next control
};

// Name of a mode as DTC prints it; empty for a value that is no mode.
const char* mode_name(int32 mode);

// With no time at all set (a fixed time of -1), each iteration may use this many nodes and
// the search ends at the first iteration that needs more; a deadline passed in the first
// iteration ends it only once it has used this many.
constexpr std::uint64_t NO_TIME_NODE_BUDGET = 65536;

// What one search may spend: milliseconds (-1: no limit) and the deadline they give (-1:
// none), or, with no time set at all, a node budget for each iteration (0: none).
struct Time_Budget {
  clock_ms_t allocated = -1;
  clock_ms_t deadline = -1;
  std::uint64_t iteration_nodes = 0;
};

// The budget of a search under the controls c that starts at now. A clock with moves to
// the next control is shared among them (and five more), traced on trace; a clock without
// takes a twenty-fifth; a fixed time is the budget itself.
// With flexible, a clock's deadline lies up to three times the budget ahead (at most a
// quarter of the clock, never less than the budget), for finishing an iteration.
Time_Budget allocate_time(const Time_Control& c, clock_ms_t now, std::ostream& trace,
                          bool flexible = false);
