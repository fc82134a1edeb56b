// The protocol commands: XBOARD, PROTOVER, NEW, FORCE, GO, WHITE, BLACK, PLAYOTHER,
// MOVE/USERMOVE, PING, HARD, EASY, PAUSE, RESUME, UNDO, REMOVE, ANALYZE, EXIT, ".", HINT, POST,
// NOPOST, and the console's PLAYSELF (OPTION, MEMORY and CORES are the option table's,
// front/options.cpp). They change the session state; the engine's own moves are made by
// Session::work.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "build_info.h"
#include "front/game_flow.h"
#include "front/handlers.h"
#include "front/options.h"
#include "front/session.h"
#include "notation/format.h"
#include "notation/notation.h"
#include "search/search_engine.h"

bool cmd_xboard(const string_vector&) {
  Session::set_protocol(PROTOCOL_XBOARD);
  Session::quiet = 1;
  *Session::out << format_text("tellicsnoalias set 1 %s v%s\n", KORVANE_NAME, KORVANE_BUILD_TAG)
                << format_text("tellicsnoalias kibitz Korvane! v%s says hello!\n",
                               KORVANE_BUILD_TAG);
  return true;
}

bool cmd_protover(const string_vector&) {
  std::vector<std::string> features = {
      "done=0",
      "ping=1",
      "setboard=1",
      "playother=1",
      "san=0",
      "usermove=1",
      "time=1",
      "draw=1",
      "sigint=0",
      "sigterm=1",
      "reuse=1",
      "analyze=1",
      format_text("myname=\"%s v. %s\"", KORVANE_NAME, KORVANE_BUILD_TAG),
      "colors=0",
      "ics=1",
      "name=1",
      "pause=1",
      "smp=1",
      "memory=1"};
  for (const std::string& option : xboard_option_features()) features.push_back(option);
  features.push_back("done=1");
  for (const std::string& feature : features) *Session::out << "feature " << feature << "\n";
  return true;
}

bool cmd_new(const string_vector&) {
  // The engine forgets the old game first, its repetition table with it; the new game's
  // first position is then its first entry.
  Session::engine->reset();
  Session::set_position(Board());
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

namespace {

// The game board with side c to move. A side handed the move without the other's double
// step before it has no en-passant capture: the square is dropped.
void set_side_to_move(Color c) {
  Board b = Session::board;
  if (b.to_move != c) {
    b.set_color(c);
    b.set_en_passant_square(0);
  }
  Session::set_position(b);
}

}  // namespace

bool cmd_white(const string_vector&) {
  set_side_to_move(WHITE);
  Session::engine_color = BLACK;
  return true;
}

bool cmd_black(const string_vector&) {
  set_side_to_move(BLACK);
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
    *Session::out << "Illegal move: " << printable(words[1]) << "\n";
    return true;
  }
  Session::play(m);
  return true;
}

bool cmd_move(const string_vector& words) {
  if (words.size() < 2) return true;
  Move m;
  if (!find_legal_move(Session::board, words[1], m) &&
      !(reads_as_san(words[1]) && Session::board.is_san_move(words[1], m))) {
    *Session::out << "Illegal move: " << printable(words[1]) << "\n";
    return true;
  }
  Session::play(m);
  return true;
}

// The answer is the first argument exactly as received; without one there is nothing to
// answer.
bool cmd_ping(const string_vector& words) {
  if (words.size() > 1) *Session::out << "pong " << printable(words[1]) << "\n";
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

// PAUSE and RESUME of the xboard protocol (announced with "feature pause=1"). A search under
// way holds still in the poll (Session::hold) and takes RESUME there; these are the pause
// and its end while no search runs.
bool cmd_pause(const string_vector&) {
  if (Session::protocol != PROTOCOL_UCI) Session::paused = true;
  return true;
}

bool cmd_resume(const string_vector&) {
  Session::paused = false;
  return true;
}

// A whole game of the engine against itself at one second a move. Its positions are not
// recorded as game history, so it ends by mate, stalemate or the 50-move rule.
bool cmd_playself(const string_vector&) {
  Session::set_position(Board());
  Session::engine->set_fixed_time(1000);
  Status status;
  while (true) {
    status = game_status(Session::board);
    *Session::out << Session::board << "\n\n" << std::flush;
    if (status != GAME_IN_PROGRESS) break;
    Move m = Session::find_move();
    Session::board.apply(m);
  }
  // The game goes on from its last position, the floor of the history.
  Session::set_position(Session::board);
  Session::handle_end_of_game(status);
  return true;
}

bool cmd_undo(const string_vector&) {
  Session::take_back(1);
  return true;
}

bool cmd_remove(const string_vector&) {
  Session::take_back(2);
  return true;
}

bool cmd_analyze(const string_vector&) {
  Session::analyzing = true;
  return true;
}

bool cmd_exit(const string_vector&) {
  Session::analyzing = false;
  return true;
}

bool cmd_status(const string_vector&) {
  if (Session::searching == SEARCH_ANALYSIS)
    *Session::out << Session::engine->status_line() << "\n";
  return true;
}

bool cmd_post(const string_vector& words) {
  Session::post = upper_case(words[0]) == "POST";
  // Also for a search under way.
  Search_Settings settings = Session::engine->settings();
  settings.show_thinking = Session::post;
  Session::engine->configure(settings);
  return true;
}

namespace {

// Milliseconds of the short search that finds a hint when the last search left none, and
// the iterations it searches however slow the machine runs it.
constexpr int32 HINT_SEARCH_MS = 200;
constexpr int HINT_MIN_DEPTH = 4;

}  // namespace

// The move the user might play: the reply the last search expected, or else the best move
// of a short search of the position.
bool cmd_hint(const string_vector&) {
  if (game_status(Session::board) != GAME_IN_PROGRESS) return true;
  Move m;
  if (Session::pv.count >= 2 &&
      find_legal_move(Session::board, Session::board.to_calg(Session::pv[1]), m)) {
    *Session::out << "Hint: " << Session::board.to_calg(m) << "\n";
    return true;
  }
  Search_Engine& engine = *Session::engine;
  const Game_Keeper game;
  engine.set_fixed_time(HINT_SEARCH_MS);
  Search_Settings settings = Session::search_settings();
  settings.show_thinking = false;
  settings.min_depth = HINT_MIN_DEPTH;
  // The short search runs its whole time without looking at the input: a command sent
  // after HINT would cut it short (and a hint of an unfinished first iteration can be any
  // move), and POST, which the poll runs at once, would switch its thinking on.
  settings.watch_input = false;
  engine.configure(settings);
  Move_Vector pv;
  engine.compute_pv(Session::board, MAX_DEPTH, pv);
  *Session::out << "Hint: " << Session::board.to_calg(pv[0]) << "\n";
  return true;
}
