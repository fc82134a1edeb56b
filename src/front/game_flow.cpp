// The game flow: the end-of-game test, result lines, the engine's move search and
// Session::work, which moves or ponders while no command waits.
#include "front/game_flow.h"

#include <ostream>
#include <regex>
#include <utility>
#include <vector>

#include "board/genmoves.h"
#include "front/session.h"
#include "platform/platform.h"
#include "search/search_engine.h"
#include "search/strength.h"

Color Session::engine_color = BLACK;
bool Session::running = false;
Move_Vector Session::pv;
bool Session::paused = false;
bool Session::move_abandoned = false;

Status game_status(const Board& b) { return game_status(b, *Session::engine); }

Game_Keeper::Game_Keeper()
    : board(Session::board), history(Session::history), controls(Session::engine->controls()) {}

Game_Keeper::~Game_Keeper() {
  Session::engine->set_controls(controls);
  Session::set_game(std::move(history), board);
}

namespace {
bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }
}  // namespace

bool find_legal_move(const Board& b, const std::string& text, Move& m) {
  if (text.size() < 4 || !is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) ||
      !is_rank(text[3]))
    return false;
  Move wanted;
  try {
    wanted = b.from_calg(text);
  } catch (const std::string&) {
    return false;  // a promotion letter that names no piece
  }
  if (wanted.kind == NULL_KIND) return false;
  Move_Vector moves(b);
  for (uint8 i = 0; i < moves.count; ++i) {
    if (moves.moves[i] != wanted) continue;
    Board copy = b;
    if (!copy.apply(moves.moves[i])) return false;
    m = moves.moves[i];
    return true;
  }
  return false;
}

bool reads_as_coordinates(const std::string& word) {
  static const std::regex FORM("[a-h][1-8][a-h][1-8][qrbnQRBN]?");
  return std::regex_match(word, FORM);
}

bool reads_as_san(const std::string& word) {
  static const std::regex FORM("([KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](=[QRBNqrbn])?|O-O|O-O-O)[+#]?");
  return std::regex_match(word, FORM);
}

namespace {

// The en-passant square of b when a pawn of the side to move could take there, else 0.
Coord capturable_en_passant(const Board& b) {
  const Coord square = b.en_passant_square;
  if (square == 0) return 0;
  return (b.get_pawn_attacks(b.to_move) & (bitboard(1) << square)) ? square : 0;
}

bool same_position(const Board& a, const Board& b) {
  for (int c = 0; c < 2; ++c)
    if (a.by_color[c] != b.by_color[c]) return false;
  for (int k = 0; k < 6; ++k)
    if (a.by_kind[k] != b.by_kind[k]) return false;
  return a.to_move == b.to_move &&
         (a.castling_flags & ALL_CASTLING_RIGHTS) == (b.castling_flags & ALL_CASTLING_RIGHTS) &&
         a.half_move_clock == b.half_move_clock && a.full_move_number == b.full_move_number &&
         capturable_en_passant(a) == capturable_en_passant(b);
}

}  // namespace

int moves_between(const Board& from, const Board& to, Move path[2]) {
  Move_Vector first(from);
  for (int plies = 1; plies <= 2; ++plies) {
    for (uint8 i = 0; i < first.count; ++i) {
      Board after = from;
      if (!after.apply(first.moves[i])) continue;
      path[0] = first.moves[i];
      if (plies == 1) {
        if (same_position(after, to)) return 1;
        continue;
      }
      Move_Vector second(after);
      for (uint8 j = 0; j < second.count; ++j) {
        Board last = after;
        if (last.apply(second.moves[j]) && same_position(last, to)) {
          path[1] = second.moves[j];
          return 2;
        }
      }
    }
  }
  return 0;
}

void Session::set_game(std::vector<Game_Ply> earlier, const Board& current) {
  history = std::move(earlier);
  board = current;
  engine->clear_game_positions();
  for (const Game_Ply& ply : history) engine->add_game_position(ply.board);
  engine->add_game_position(board);
}

void Session::take_position(const Board& b) {
  Move path[2];
  const int plies = moves_between(board, b, path);
  std::vector<Game_Ply> earlier;
  if (plies > 0) {
    // The positions on the way stay for the takebacks; the position set is the one given,
    // which may differ from the one the moves lead to in how it writes the en-passant square.
    earlier = history;
    const int32 moves = engine->controls().moves_remaining;
    Board on_the_way = board;
    earlier.push_back({on_the_way, moves});
    if (plies == 2) {
      const bool legal = on_the_way.apply(path[0]);
      KV_ASSERT(legal);
      earlier.push_back({on_the_way, moves});
    }
  }
  set_game(std::move(earlier), b);
  game_over = false;
}

void Session::make_move(const Move& m, int32 moves_remaining) {
  history.push_back({board, moves_remaining});
  const bool legal = board.apply(m);
  KV_ASSERT(legal);
  engine->add_game_position(board);
}

void Session::play(const Move& m) {
  make_move(m, engine->controls().moves_remaining);
  const Status status = game_status(board);
  if (status != GAME_IN_PROGRESS) handle_end_of_game(status);
}

void Session::set_position(const Board& b) {
  set_game({}, b);
  game_over = false;
}

void Session::take_back(int plies) {
  if (plies > int(history.size())) {
    *out << "Error (" << (history.empty() ? "no move" : "not so many moves")
         << " to take back): " << (plies == 1 ? "undo" : "remove") << "\n";
    return;
  }
  const Game_Ply back_to = history[history.size() - plies];
  set_game(std::vector<Game_Ply>(history.begin(), history.end() - plies), back_to.board);
  // The engine's moves taken back are given back to the count of the control (a count
  // that cannot belong to the control now set, one set since by LEVEL or ST, is not).
  Time_Control c = engine->controls();
  if (back_to.moves_remaining >= 0 && back_to.moves_remaining <= c.moves_ptc) {
    c.moves_remaining = back_to.moves_remaining;
    engine->set_controls(c);
  }
  pv.count = 0;  // the expected reply belonged to another position
  if (game_over) {
    game_over = false;
    running = running_before_end;
  }
}

void Session::handle_end_of_game(Status status) {
  *out << result_line(status) << "\n";
  if (!game_over) running_before_end = running;
  game_over = true;
  running = false;
}

Move Session::find_move() {
  const clock_ms_t start = clock_ms();
  pv.count = 0;
  move_abandoned = false;
  engine->configure(search_settings());
  searching = SEARCH_MOVE;
  if (strength.limited)
    search_at_level(*engine, board, MAX_DEPTH, strength, pv);
  else
    engine->compute_pv(board, MAX_DEPTH, pv);
  searching = SEARCH_NONE;
  // The time held in a pause is no time thought; a move not played books none.
  if (!move_abandoned) engine->update_clock(clock_ms() - start - engine->record().held_time);
  return pv[0];
}

// The expected reply of the last search as a move of the game board, or NULL_MOVE when the
// position has changed since (SETBOARD, WHITE, BLACK, APPLY) and the reply no longer fits.
static Move expected_reply() {
  Move m;
  if (Session::pv.count < 2) return NULL_MOVE;
  if (!find_legal_move(Session::board, Session::board.to_calg(Session::pv[1]), m)) return NULL_MOVE;
  return m;
}

bool Session::engine_to_move() {
  return protocol != PROTOCOL_UCI && !analyzing && !paused && running &&
         board.to_move == engine_color && game_status(board) == GAME_IN_PROGRESS;
}

void Session::work() {
  // Under the Universal Chess Interface the engine thinks only inside GO.
  if (protocol == PROTOCOL_UCI || paused) return;
  if (analyzing) {
    // Thinking on the game position without end, until a command comes.
    if (game_status(board) != GAME_IN_PROGRESS) return;
    engine->configure(search_settings());
    searching = SEARCH_ANALYSIS;
    engine->analyze(board);
    searching = SEARCH_NONE;
    return;
  }
  if (!running) return;
  if (game_status(board) != GAME_IN_PROGRESS) return;
  if (board.to_move == engine_color) {
    const int32 moves_remaining = engine->controls().moves_remaining;
    const Move m = find_move();
    if (move_abandoned) {
      move_abandoned = false;
      pv.count = 0;  // no expected reply to ponder on: the move was not played
      return;
    }
    KV_ASSERT(m != NULL_MOVE);
    const std::string text = board.to_calg(m);
    make_move(m, moves_remaining);
    *out << "move " << text << "\n";
    const Status status = game_status(board);
    if (status != GAME_IN_PROGRESS) handle_end_of_game(status);
  } else if (ponder && !strength.limited && pv.count >= 2) {
    const Move reply = expected_reply();
    if (reply == NULL_MOVE) {
      pv.count = 0;  // stale: no pondering until the next search gives a fresh reply
      return;
    }
    Board after = board;
    after.apply(reply);
    if (game_status(after) != GAME_IN_PROGRESS) return;
    Search_Settings settings = search_settings();
    settings.leading_move = reply;
    settings.leading_board = board;
    engine->configure(settings);
    searching = SEARCH_PONDER;
    engine->ponder(after);
    searching = SEARCH_NONE;
  }
}
