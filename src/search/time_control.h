// The time-control record the search engine keeps: what LEVEL, ST, SD and TIME set, and
// what the time allocation of each search reads. Times in milliseconds, -1 for unset.
#pragma once

#include "board/common.h"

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
