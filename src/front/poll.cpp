// Session::poll: the search's periodic look at the clock and at standard input.
#include "front/session.h"
#include "search/search_engine.h"

void Session::poll() { engine->poll(); }
