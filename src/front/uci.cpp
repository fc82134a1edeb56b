// The Universal Chess Interface: UCI, ISREADY, UCINEWGAME, POSITION, SETOPTION, GO, STOP,
// PONDERHIT, and the search a GO asks for with its BESTMOVE line. The same session, command
// loop, poll and time allocation serve it as serve the xboard protocol.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/genmoves.h"
#include "build_info.h"
#include "front/game_flow.h"
#include "front/handlers.h"
#include "front/options.h"
#include "front/session.h"
#include "notation/notation.h"
#include "platform/platform.h"
#include "search/search_engine.h"
#include "search/strength.h"

void info_string(const std::string& text) {
  *Session::out << "info string " << printable(text) << "\n";
}

namespace {

// A POSITION line carries every move of the game: about 5 characters a ply, so the console's
// line limit would cut off games of some 800 plies. This one holds any game there can be.
constexpr std::size_t MAX_UCI_LINE_LENGTH = std::size_t(1) << 20;

// The words of a list that follow a keyword, up to the next keyword of the set.
bool is_go_keyword(const std::string& w) {
  static const char* const keywords[] = {"wtime",     "btime",    "winc",   "binc",
                                         "movestogo", "movetime", "depth",  "nodes",
                                         "mate",      "infinite", "ponder", "searchmoves"};
  for (const char* k : keywords)
    if (w == k) return true;
  return false;
}

// A number of the GO command, or false (the word is reported) when it is none.
bool go_number(const string_vector& words, std::size_t i, std::int64_t low, std::int64_t high,
               std::int64_t& value) {
  if (i >= words.size()) {
    info_string("go: " + words[i - 1] + " without a number, ignored");
    return false;
  }
  const std::string& w = words[i];
  const bool negative = !w.empty() && w[0] == '-';
  const std::string digits = negative ? w.substr(1) : w;
  if (!all_digits(digits) || digits.size() > 15) {
    info_string("go: " + words[i - 1] + " " + w.substr(0, 40) + " is not a number, ignored");
    return false;
  }
  value = std::clamp<std::int64_t>(std::stoll(digits) * (negative ? -1 : 1), low, high);
  return true;
}

// What the FEN reader lets pass for the console's sake and a front end must not send: a
// placement of other than eight ranks of eight squares, a side other than w or b, castling
// letters other than KQkq, counters that are no numbers, fewer than four fields or more
// than six. Thrown as the reason.
void check_strict_fen(const string_vector& fields) {
  if (fields.size() < 4 || fields.size() > 6)
    throw std::string("Bad FEN: four to six fields expected, not " + std::to_string(fields.size()));
  int ranks = 1, squares = 0;
  for (char ch : fields[0]) {
    if (ch == '/') {
      if (squares != 8) throw std::string("Bad FEN: a rank of other than eight squares");
      ++ranks;
      squares = 0;
    } else {
      squares += ch >= '1' && ch <= '8' ? ch - '0' : 1;
    }
  }
  if (squares != 8) throw std::string("Bad FEN: a rank of other than eight squares");
  if (ranks != 8) throw std::string("Bad FEN: not eight ranks");
  if (fields[1] != "w" && fields[1] != "b")
    throw std::string("Bad FEN: the side to move is neither w nor b");
  const std::string& rights = fields[2];
  if (rights != "-" && (rights.empty() || rights.size() > 4 ||
                        rights.find_first_not_of("KQkq") != std::string::npos))
    throw std::string("Bad FEN: the castling field is neither - nor letters of KQkq");
  for (std::size_t i = 4; i < fields.size(); ++i)
    if (!all_digits(fields[i])) throw std::string("Bad FEN: a move counter is no number");
}

}  // namespace

bool cmd_uci(const string_vector&) {
  Session::set_protocol(PROTOCOL_UCI);
  Session::input.set_line_limit(MAX_UCI_LINE_LENGTH);
  Session::quiet = 1;
  Session::running = false;
  *Session::out << "id name Korvane " << KORVANE_BUILD_TAG << "\n"
                << "id author The Korvane developers\n"
                << uci_option_lines() << "uciok\n";
  return true;
}

bool cmd_isready(const string_vector&) {
  *Session::out << "readyok\n";
  return true;
}

bool cmd_ucinewgame(const string_vector&) {
  Session::engine->reset();
  Session::set_position(Board());
  Session::pv.count = 0;
  return true;
}

// POSITION STARTPOS [MOVES ...] or POSITION FEN <fields> [MOVES ...]: everything is read
// and checked first; a bad text or move keeps the previous position whole.
bool cmd_position(const string_vector& words) {
  std::size_t i = 1;
  Board start;
  if (i < words.size() && words[i] == "startpos") {
    ++i;
  } else if (i < words.size() && words[i] == "fen") {
    string_vector fields;
    for (++i; i < words.size() && words[i] != "moves"; ++i) fields.push_back(words[i]);
    try {
      if (fields.empty()) throw std::string("no FEN text");
      check_strict_fen(fields);
      start = Board::from_fen(fields, false);
      check_playable(start);
    } catch (const std::string& why) {
      info_string("position: " + why + "; the position is unchanged");
      return true;
    }
  } else {
    info_string("position: startpos or fen expected; the position is unchanged");
    return true;
  }
  std::vector<Game_Ply> history;
  Board board = start;
  if (i < words.size()) {
    if (words[i] != "moves") {
      info_string("position: " + words[i].substr(0, 40) +
                  " where moves was expected; "
                  "the position is unchanged");
      return true;
    }
    for (++i; i < words.size(); ++i) {
      Move m;
      if (!find_legal_move(board, words[i], m)) {
        info_string("position: illegal move " + words[i].substr(0, 40) +
                    "; the position is unchanged");
        return true;
      }
      history.push_back({board, -1});  // GO gives the clock anew for every move
      board.apply(m);
    }
  }
  // The game's positions, the start's and every move's, are the repetition table's: a
  // repetition across the move list is seen by the search, and those of an earlier line
  // are forgotten.
  Session::set_game(std::move(history), board);
  Session::game_over = false;
  Session::pv.count = 0;
  return true;
}

// GO with any of WTIME BTIME WINC BINC MOVESTOGO MOVETIME DEPTH NODES MATE INFINITE PONDER
// SEARCHMOVES: the search runs at once, inside the command, whatever input already waits.
// Lines that arrive before or during it reach it through the poll (Session::poll says what
// each does): STOP ends it, other commands wait for its BESTMOVE. Left for the idle loop, a
// STOP sent in the same write as the GO would be read before the search began, and the
// search would never end.
bool cmd_uci_go(const string_vector& words) {
  Uci_Request r;
  std::int64_t time[2] = {-1, -1}, inc[2] = {0, 0}, moves_to_go = 0, move_time = -1;
  bool limited = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::int64_t v = 0;
    if (w == "wtime" || w == "btime") {
      if (go_number(words, ++i, -INT32_MAX, INT32_MAX, v)) time[w == "btime"] = v;
    } else if (w == "winc" || w == "binc") {
      if (go_number(words, ++i, 0, INT32_MAX, v)) inc[w == "binc"] = v;
    } else if (w == "movestogo") {
      if (go_number(words, ++i, 0, 10000, v)) moves_to_go = v;
    } else if (w == "movetime") {
      if (go_number(words, ++i, 0, INT32_MAX, v)) move_time = v;
    } else if (w == "depth") {
      if (go_number(words, ++i, 1, MAX_DEPTH, v)) r.depth = int(v), limited = true;
    } else if (w == "nodes") {
      if (go_number(words, ++i, 1, INT64_MAX / 2, v)) r.nodes = std::uint64_t(v), limited = true;
    } else if (w == "mate") {
      if (go_number(words, ++i, 1, 127, v)) r.mate = int(v), limited = true;
    } else if (w == "infinite") {
      r.infinite = true;
    } else if (w == "ponder") {
      r.ponder = true;
    } else if (w == "searchmoves") {
      for (; i + 1 < words.size() && !is_go_keyword(words[i + 1]); ++i) {
        Move m;
        if (find_legal_move(Session::board, words[i + 1], m))
          r.search_moves.push(m);
        else
          info_string("go: searchmoves " + words[i + 1].substr(0, 40) + " is no legal move");
      }
    } else {
      info_string("go: " + w.substr(0, 40) + " is not understood, ignored");
    }
  }
  // The clock of the side to move, less the front end's lag, onto the engine's own time
  // allocation (as the xboard protocol's LEVEL and TIME set it).
  const int side = Session::board.to_move == WHITE ? 0 : 1;
  const std::int64_t overhead = Session::move_overhead;
  Time_Control& c = r.controls;
  c = Time_Control();
  c.fixed_depth = -1;
  if (move_time >= 0) {
    c.mode = EXACT;
    c.fixed_time = int32(std::max<std::int64_t>(1, move_time - overhead));
  } else if (time[side] >= 0 || time[1 - side] >= 0) {
    const std::int64_t own = time[side] >= 0 ? time[side] : time[1 - side];
    c.mode = inc[side] > 0 ? ICS : CONVENTIONAL;
    c.increment = int32(inc[side] / 1000);
    c.time_remaining = int32(std::max<std::int64_t>(1, own - overhead));
    c.moves_remaining = int32(moves_to_go);
  } else {
    c.mode = UNLIMITED;
    if (!limited) r.infinite = true;  // GO alone searches until STOP
  }
  Session::uci = r;
  Session::uci_work();
  return true;
}

bool cmd_stop(const string_vector&) { return true; }  // the search it ended has answered

bool cmd_ponderhit(const string_vector&) {
  // The expected move was played: the ponder search goes on under the clock of its GO.
  if (Session::searching == SEARCH_PONDER) {
    Session::searching = SEARCH_MOVE;
    Session::engine->start_clock(Session::uci.controls);
  }
  Session::uci.ponder = false;
  return true;
}

void Session::uci_work() {
  Search_Engine& e = *engine;
  if (count_legal_moves(board) == 0) {
    // Nothing to search; a search without end still answers only at STOP (or PONDERHIT).
    searching = uci.ponder ? SEARCH_PONDER : SEARCH_MOVE;
    while ((uci.infinite || uci.ponder) && !poll()) idle_sleep();
    searching = SEARCH_NONE;
    *out << "bestmove 0000\n";
    return;
  }
  Search_Settings settings = search_settings();
  settings.search_moves = uci.search_moves;
  settings.multipv = multipv;
  settings.node_limit = uci.nodes;
  settings.mate_moves = uci.mate;
  e.configure(settings);
  const Time_Control saved = e.controls();
  int depth = uci.depth;
  if (uci.mate > 0) depth = std::min(depth, 2 * uci.mate + 1);
  // At a level the engine plays its moves limited, and thinks only on its own time: GO
  // PONDER waits for PONDERHIT and then searches the move under the clock of the GO; at
  // STOP (or QUIT) instead, a search of one ply answers. GO INFINITE and GO MATE are
  // analysis, searched by the full engine.
  bool at_level = strength.limited && !uci.infinite && uci.mate == 0;
  if (at_level && uci.ponder) {
    searching = SEARCH_PONDER;
    while (uci.ponder && !poll()) idle_sleep();
    if (searching != SEARCH_MOVE) {
      at_level = false;
      depth = 1;
    }
  }
  Time_Control controls = uci.controls;
  if (uci.ponder || uci.infinite) controls.mode = UNLIMITED;
  e.set_controls(controls);
  searching = uci.ponder ? SEARCH_PONDER : SEARCH_MOVE;
  Move_Vector best;
  if (at_level)
    search_at_level(e, board, depth, strength, best);
  else
    e.think(board, depth, best);
  // Searching without end (INFINITE, or a ponder search not yet turned into a move), the
  // BESTMOVE waits for STOP (or PONDERHIT) even when every iteration is done.
  while ((uci.infinite || uci.ponder) && !poll()) idle_sleep();
  searching = SEARCH_NONE;
  Time_Control after = saved;
  after.time_remaining = e.controls().time_remaining;
  e.set_controls(after);
  pv = best;
  *out << "bestmove " << board.to_calg(best[0]);
  if (best.count > 1) *out << " ponder " << board.to_calg(best[1]);
  *out << "\n";
}
