// The time-control commands: LEVEL, ST, SD, TIME, DTC.
#include "front/handlers.h"

bool cmd_level(const string_vector&) { return true; }
bool cmd_st(const string_vector&) { return true; }
bool cmd_sd(const string_vector&) { return true; }
bool cmd_time(const string_vector&) { return true; }
bool cmd_dtc(const string_vector&) { return true; }
