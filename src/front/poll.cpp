// Session::poll, the search's look at the command input, and the settings the session
// hands the engine before a search.
#include "front/session.h"
#include "platform/platform.h"
#include "search/search_engine.h"

namespace {

// What a running tool watches: whether it may be stopped at all, and whether the input
// had already ended when it started.
struct Tool_Watch {
  bool active = false;
  bool watched = false;  // not a file on standard input
  bool ended_at_start = false;
  std::size_t waiting_at_start = 0;
  clock_ms_t last_look = 0;
};
Tool_Watch tool_watch;

// Milliseconds between two looks at the input from a running tool.
constexpr clock_ms_t TOOL_LOOK_MS = 5;
// The input blocks read when a tool starts, to tell what was sent ahead: what a pipe holds.
constexpr int MAX_BLOCKS_AHEAD = 16;

}  // namespace

namespace {

// What a command line waiting during a search does to it.
enum Poll_Action {
  RUN_NOW,  // handled at once, the search goes on
  WAIT,     // left waiting for the command loop, the search goes on
  STOP,     // the search ends first, then the loop reads the line
  ABANDON,  // the same, and the engine's move it was searching is not played
  HOLD,     // PAUSE: the search holds still until RESUME
  RESUMED   // held: RESUME has been run, the search goes on
};

// The xboard protocol and the console: commands that neither change the game nor need the
// engine's move are handled during a search; PING waits for the engine's move (its answer
// comes after the move); FORCE ends the engine's search without a move (in force mode the
// engine never moves); PAUSE holds the search; everything else ends the search first.
// The Universal Chess Interface: a search ends only at STOP (or QUIT, or at its own limits);
// ISREADY, PONDERHIT and DEBUG are handled at once, and an unknown line is answered with an
// info string and otherwise ignored; every other command (POSITION, SETOPTION, UCINEWGAME,
// GO, ...) is kept and run in turn once the search has answered with its BESTMOVE.
Poll_Action during_search(Command code, Search_Kind kind) {
  if (Session::protocol == PROTOCOL_UCI) {
    switch (code) {
      case CMD_STOP:
      case CMD_QUIT: return STOP;
      case NO_COMMAND:
      case CMD_ISREADY:
      case CMD_PONDERHIT:
      case CMD_DEBUG: return RUN_NOW;
      default: return WAIT;
    }
  }
  switch (code) {
    case NO_COMMAND: return STOP;
    case CMD_DRAW:
    case CMD_OTIM:
    case CMD_POST:
    case CMD_NOPOST:
    case CMD_COMPUTER:
    case CMD_NAME:
    case CMD_RATING:
    case CMD_ACCEPTED:
    case CMD_REJECTED:
    case CMD_HARD:
    case CMD_STATUS: return RUN_NOW;
    // Switching pondering off ends the ponder search; the engine's own search goes on.
    case CMD_EASY: return kind == SEARCH_PONDER ? STOP : RUN_NOW;
    case CMD_PING: return kind == SEARCH_MOVE ? WAIT : STOP;
    case CMD_FORCE: return kind == SEARCH_MOVE ? ABANDON : STOP;
    case CMD_PAUSE: return HOLD;
    case CMD_RESUME: return RUN_NOW;
    default: return STOP;
  }
}

// While a search is held: PAUSE again changes nothing, and an unknown line or a PING that
// no move of the engine's waits for are answered at once; the rest is as during the search.
Poll_Action while_held(Command code, Poll_Action action) {
  if (code == CMD_PAUSE || code == NO_COMMAND) return RUN_NOW;
  if (code == CMD_PING && Session::searching != SEARCH_MOVE) return RUN_NOW;
  return action;
}

// The first waiting line that does not leave a search alone, taking the blank lines and
// running those handled during it (RUN_NOW) on the way; held, RESUME is run too and
// returned as RESUMED. The lines it leaves (WAIT, STOP, ...) stay in the queue in their
// order. Returns the action of that line, or RUN_NOW when nothing but such lines waits;
// index and code receive its place and its command (NO_COMMAND for a line too long).
Poll_Action next_action(bool held, std::size_t& index, Command& code) {
  Command_Input& input = Session::input;
  for (std::size_t i = 0; i < input.queued().size();) {
    const Input_Line& line = input.queued()[i];
    if (line.too_long) {
      if (Session::protocol != PROTOCOL_UCI) {
        index = i;
        code = NO_COMMAND;
        return STOP;
      }
      input.take(i);  // refused as the command loop refuses it, and the search goes on
      *Session::err << "Line too long (more than " << input.line_limit()
                    << " characters): ignored\n";
      continue;
    }
    const string_vector words = tokenize(line.text);
    if (words.empty()) {  // a blank line does nothing, now or later
      input.take(i);
      continue;
    }
    code = match_command(words[0]);
    Poll_Action action = during_search(code, Session::searching);
    if (held) action = while_held(code, action);
    if (action == WAIT) {
      ++i;
      continue;
    }
    if (action != RUN_NOW) {
      index = i;
      return action;
    }
    Input_Line now = input.take(i);
    Session::execute(now.text.data());
    if (held && code == CMD_RESUME) return RESUMED;
  }
  return RUN_NOW;
}

}  // namespace

bool Session::ends_pause(Command code) {
  if (code == NO_COMMAND) return false;
  const Poll_Action action = during_search(code, SEARCH_MOVE);
  return action == STOP || action == ABANDON;
}

bool Session::poll() {
  if (searching == SEARCH_BENCH) return input_since_tool_began();
  input.read_available();
  for (;;) {
    std::size_t i = 0;
    Command code = NO_COMMAND;
    const Poll_Action action = next_action(false, i, code);
    if (action == RUN_NOW) return input.ended();
    if (action == HOLD) {
      input.take(i);
      if (hold()) continue;
      return true;
    }
    if (action == ABANDON) move_abandoned = true;
    if (protocol == PROTOCOL_UCI && code == CMD_STOP) {
      // The search it ends answers it: STOP is not left for a search GO starts later.
      input.take(i);
      uci.infinite = uci.ponder = false;
    }
    return true;
  }
}

bool Session::hold() {
  paused = true;
  engine->hold_search();
  const clock_ms_t began = clock_ms();
  for (;;) {
    input.read_available();
    std::size_t i = 0;
    Command code = NO_COMMAND;
    const Poll_Action action = next_action(true, i, code);
    if (action == RESUMED) {
      engine->resume_search(clock_ms() - began, true);
      return true;
    }
    if (action != RUN_NOW || input.ended()) {
      // A command that ends a search (NEW, FORCE, QUIT, ...; running it ends the pause too,
      // Session::ends_pause) ends the held search where it stood. Only "?" asks for its move:
      // any other finds the engine's move not played.
      const bool move_now = action == STOP && code == CMD_INTERRUPT;
      if (searching == SEARCH_MOVE && !move_now) move_abandoned = true;
      engine->resume_search(clock_ms() - began, false);
      return false;
    }
    idle_sleep();
  }
}

Search_Settings Session::search_settings() {
  Search_Settings settings;
  settings.format = protocol == PROTOCOL_UCI      ? THINKING_UCI
                    : protocol == PROTOCOL_XBOARD ? THINKING_XBOARD
                                                  : THINKING_CONSOLE;
  settings.watch_input = true;
  settings.clear_ordering = ponder;
  settings.show_thinking = post;
  settings.rules = rules;
  settings.out = out;
  settings.err = err;
  return settings;
}

void Session::begin_tool() {
  tool_watch.watched = !is_regular_file(input.descriptor());
  // Everything already sent counts as sent ahead, also beyond the first block read.
  if (tool_watch.watched)
    for (int blocks = 0; blocks < MAX_BLOCKS_AHEAD && input_pending(input.descriptor()); ++blocks)
      input.read_available();
  else
    input.read_available();
  tool_watch.active = input.queued().empty() && tool_watch.watched;
  tool_watch.ended_at_start = input.ended();
  tool_watch.waiting_at_start = input.queued().size();
  tool_watch.last_look = clock_ms();
}

bool Session::input_since_tool_began() {
  if (!tool_watch.watched) return false;
  input.read_available();
  return input.queued().size() > tool_watch.waiting_at_start ||
         (input.ended() && !tool_watch.ended_at_start);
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
