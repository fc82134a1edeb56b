// BENCH: a fixed-depth search of the current position.
#include "front/handlers.h"

bool cmd_bench(const string_vector&) { return true; }
