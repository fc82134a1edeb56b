// How a long tool is stopped early: its caller hands it a test to ask every so often; when
// the test says so, the tool unwinds with Tool_Stopped, and what it has written so far
// stays complete.
#pragma once

#include <functional>

using Stop_Test = std::function<bool()>;

struct Tool_Stopped {};

// Asks the test, when there is one, and unwinds when it says stop.
inline void check_stop(const Stop_Test& stop) {
  if (stop && stop()) throw Tool_Stopped();
}
