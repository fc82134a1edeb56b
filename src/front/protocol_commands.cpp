// The protocol commands: XBOARD, PROTOVER, NEW, FORCE, GO, WHITE, BLACK, PLAYOTHER,
// MOVE/USERMOVE, PING, HARD, EASY, CORES, and the console's PLAYSELF. They change the session
// state; the engine's own moves are made by Session::work.
#include <ostream>

#include "build_info.h"
#include "front/game_flow.h"
#include "front/handlers.h"
#include "front/session.h"
#include "notation/format.h"
#include "search/search_engine.h"

bool cmd_xboard(const string_vector&) {
  Session::protocol = PROTOCOL_XBOARD;
  Session::quiet = 1;
  *Session::out << format_text("tellicsnoalias set 1 %s v%s\n", KORVANE_NAME, KORVANE_BUILD_TAG)
                << format_text("tellicsnoalias kibitz Korvane! v%s says hello!\n",
                               KORVANE_BUILD_TAG);
  return true;
}

bool cmd_protover(const string_vector&) {
  static const char* const features[] = {
      "done=0", "ping=1",   "setboard=1", "playother=1", "san=0",     "usermove=1", "time=1",
      "draw=1", "sigint=0", "sigterm=1",  "reuse=1",     "analyze=0", nullptr,      "colors=0",
      "ics=1",  "name=1",   "pause=1",    "smp=1",       "done=1"};
  for (const char* feature : features) {
    if (feature)
      *Session::out << "feature " << feature << "\n";
    else
      *Session::out << format_text("feature myname=\"%s v. %s\"\n", KORVANE_NAME,
                                   KORVANE_BUILD_TAG);
  }
  return true;
}

bool cmd_new(const string_vector&) {
  Session::board = Board();
  Session::engine->reset();
  Session::pv.count = 0;
  Session::engine_color = BLACK;
  Session::running = true;
  return true;
}

bool cmd_force(const string_vector&) {
  Session::running = false;
  return true;
}

bool cmd_go(const string_vector&) {
  Session::engine_color = Session::board.to_move;
  Session::running = true;
  return true;
}

bool cmd_white(const string_vector&) {
  Session::board.set_color(WHITE);
  Session::engine_color = BLACK;
  return true;
}

bool cmd_black(const string_vector&) {
  Session::board.set_color(BLACK);
  Session::engine_color = WHITE;
  return true;
}

bool cmd_playother(const string_vector&) {
  Session::engine_color = invert(Session::engine_color);
  return true;
}

// The opponent's move in coordinate notation. Only a legal move of the position is played
// (the generated move, so that its kinds are those of the board); any other word leaves the
// game untouched and is answered so that a front end sees the refusal.
bool cmd_usermove(const string_vector& words) {
  if (words.size() < 2) return true;
  Move m;
  if (!find_legal_move(Session::board, words[1], m)) {
    *Session::out << "Illegal move: " << words[1] << "\n";
    return true;
  }
  Session::play(m);
  return true;
}

// The answer is the first argument exactly as received; without one there is nothing to
// answer.
bool cmd_ping(const string_vector& words) {
  if (words.size() > 1) *Session::out << "pong " << words[1] << "\n";
  return true;
}

bool cmd_hard(const string_vector&) {
  Session::ponder = true;
  return true;
}

bool cmd_easy(const string_vector&) {
  Session::ponder = false;
  return true;
}

// The number of search threads the front end allows (sent after "feature smp=1"); a count
// the engine cannot use is refused and the threads stay as they were.
bool cmd_cores(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_threads(parse_int32(words[1], "CORES"));
  return true;
}

// A whole game of the engine against itself at one second a move. Its positions are not
// recorded as game history, so it ends by mate, stalemate or the 50-move rule.
bool cmd_playself(const string_vector&) {
  Session::board = Board();
  Session::engine->set_fixed_time(1000);
  Status status;
  while (true) {
    status = game_status(Session::board);
    *Session::out << Session::board << "\n\n" << std::flush;
    if (status != GAME_IN_PROGRESS) break;
    Move m = Session::find_move();
    Session::board.apply(m);
  }
  Session::handle_end_of_game(status);
  return true;
}
