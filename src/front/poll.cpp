// Session::poll, the search's look at the command input, and the settings the session
// hands the engine before a search.
#include "front/session.h"
#include "search/search_engine.h"

bool Session::poll() {
  input.read_available();
  return !input.queued().empty() || input.ended();
}

void Session::prepare_search() {
  Search_Settings& settings = engine->settings;
  settings.format = protocol == PROTOCOL_XBOARD ? THINKING_XBOARD : THINKING_CONSOLE;
  settings.watch_input = true;
  settings.clear_ordering = ponder;
  settings.out = &std::cout;
  settings.err = &std::cerr;
}
