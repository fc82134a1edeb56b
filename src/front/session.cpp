// Session state, start-up and the command loop.
#include "front/session.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "build_info.h"
#include "front/options.h"
#include "notation/format.h"
#include "platform/platform.h"
#include "search/search_engine.h"

Command_Input Session::input(0);
std::ostream* Session::out = &std::cout;
std::ostream* Session::err = &std::cerr;
int Session::quiet = 1;
std::string Session::prompt;
Protocol Session::protocol = PROTOCOL_CONSOLE;
// Built zeroed at static initialisation (before the tables exist); init() sets the position.
Board Session::board(Board::ZEROED);
std::unique_ptr<Search_Engine> Session::engine;
// Set from the option table by init, as are multipv and move_overhead.
bool Session::ponder;
bool Session::post = true;
bool Session::analyzing = false;
Search_Kind Session::searching = SEARCH_NONE;
std::vector<Game_Ply> Session::history;
bool Session::game_over = false;
bool Session::running_before_end = false;
bool Session::hash_chosen = false;
bool Session::threads_chosen = false;
Uci_Request Session::uci;
Rule_Set_Id Session::rules;
int Session::multipv;
int Session::move_overhead;
Strength Session::strength;

void Session::init() {
  input.reset(fileno(stdin));
  out = &std::cout;
  err = &std::cerr;
  set_protocol(PROTOCOL_CONSOLE);
  engine_color = BLACK;
  pv.count = 0;
  running = false;
  paused = false;
  move_abandoned = false;
  engine = std::make_unique<Search_Engine>();
  set_option_defaults();
  set_position(Board());
  post = true;
  analyzing = false;
  searching = SEARCH_NONE;
  hash_chosen = false;
  threads_chosen = false;
  if (is_terminal(input.descriptor())) {
    // A person at a terminal starts a game at once, as after NEW: the engine plays Black.
    running = true;
    quiet = 0;
    prompt = "> ";
  } else {
    quiet = 1;
    prompt.clear();
  }
}

void Session::set_protocol(Protocol p) {
  protocol = p;
  set_typed_input(p == PROTOCOL_CONSOLE);
}

void Session::print_prompt() {
  if (!prompt.empty() && quiet == 0) *out << prompt << std::flush;
}

// One step of engine work, with an error reported as a command's error is: the session
// goes on.
void Session::work_guarded() {
  try {
    work();
  } catch (const std::string& error) {
    *err << "Caught exception at top level: " << printable(error) << "\n";
    searching = SEARCH_NONE;
  } catch (const std::exception& error) {
    *err << "Caught exception at top level: " << printable(error.what()) << "\n";
    searching = SEARCH_NONE;
  }
}

void Session::run() {
  if (quiet == 0) {
    *out << format_text("%s (%s)\n\n%s\n%s\n", KORVANE_NAME, KORVANE_BUILD_TAG, KORVANE_COPYRIGHT,
                        KORVANE_LICENCE);
  }
  print_prompt();
  Input_Line line;
  while (input.next_line(line)) {
    if (line.too_long) {
      *err << "Line too long (more than " << input.line_limit() << " characters): ignored\n";
    } else if (!execute(line.text.data())) {
      break;
    }
    print_prompt();
    // A front end's lines that came with the command giving the engine its move are read by
    // the search of that move, as if they had come during it (a PING is answered after the
    // move, "?" moves at once), whatever the timing. Elsewhere (a person, a script or a
    // suite on standard input) the lines waiting run before the engine thinks.
    if (protocol == PROTOCOL_XBOARD && engine_to_move()) work_guarded();
    // Thinking while no command waits; the search may have read ahead what arrived, so the
    // queue is asked again before the pause.
    while (!input.pending()) {
      work_guarded();
      if (input.pending()) break;
      idle_sleep();
    }
  }
}
