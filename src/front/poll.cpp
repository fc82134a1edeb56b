// Session::poll, the search's look at the command input, and the settings the session
// hands the engine before a search.
#include "front/platform.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {

// What a running tool watches: whether it may be stopped at all, and whether the input
// had already ended when it started.
struct Tool_Watch {
  bool active = false;
  bool ended_at_start = false;
  clock_ms_t last_look = 0;
};
Tool_Watch tool_watch;

// Milliseconds between two looks at the input from a running tool.
constexpr clock_ms_t TOOL_LOOK_MS = 5;

}  // namespace

bool Session::poll() {
  input.read_available();
  return !input.queued().empty() || input.ended();
}

void Session::prepare_search() {
  Search_Settings& settings = engine->settings;
  settings.format = protocol == PROTOCOL_XBOARD ? THINKING_XBOARD : THINKING_CONSOLE;
  settings.watch_input = true;
  settings.clear_ordering = ponder;
  settings.out = out;
  settings.err = err;
}

void Session::begin_tool() {
  input.read_available();
  tool_watch.active = input.queued().empty() && !is_regular_file(input.descriptor());
  tool_watch.ended_at_start = input.ended();
  tool_watch.last_look = clock_ms();
}

bool Session::tool_should_stop() {
  if (!tool_watch.active) return false;
  const clock_ms_t now = clock_ms();
  if (now - tool_watch.last_look < TOOL_LOOK_MS) return false;
  tool_watch.last_look = now;
  input.read_available();
  if (!input.queued().empty()) {
    const Input_Line& next = input.queued().front();
    const string_vector words = next.too_long ? string_vector() : tokenize(next.text);
    const Command code = words.empty() ? NO_COMMAND : match_command(words[0]);
    // Only the next command decides: anything else queued first waits its turn, and the
    // tool runs to its end.
    tool_watch.active = false;
    return code == CMD_INTERRUPT || code == CMD_QUIT;
  }
  return input.ended() && !tool_watch.ended_at_start;
}
