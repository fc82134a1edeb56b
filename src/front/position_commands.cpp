// Commands on the game position: SETBOARD, FEN, DISP, MOVES, APPLY.
#include <ostream>

#include "front/handlers.h"
#include "front/session.h"
#include "notation/notation.h"

bool cmd_setboard(const string_vector& words) {
  // Read into a new board first: a refused FEN leaves the game board as it was.
  Board position(Board::ZEROED);
  try {
    if (words.size() < 2) throw std::string("Bad FEN: no piece placement");
    position = Board::from_fen(string_vector(words.begin() + 1, words.end()), false);
    check_playable(position);
  } catch (const std::string& why) {
    // A front end is told in its protocol's form, with the position it sent (a front end
    // that sends an empty board to stop an analysis knows it by its placement).
    if (Session::protocol == PROTOCOL_XBOARD) {
      std::string fen;
      for (std::size_t i = 1; i < words.size(); ++i) fen += " " + words[i];
      *Session::out << "tellusererror Illegal position (" << printable(why) << ")"
                    << (fen.empty() ? "" : ":") << printable(fen) << "\n";
    }
    throw;
  }
  Session::take_position(position);
  return true;
}

bool cmd_fen(const string_vector&) {
  *Session::out << Session::board.to_fen() << "\n";
  return true;
}

bool cmd_disp(const string_vector&) {
  *Session::out << Session::board.to_string() << "\n";
  return true;
}

bool cmd_moves(const string_vector&) {
  const Board& board = Session::board;
  Move_Vector moves(board);
  for (int i = 0; i < moves.count; i++) *Session::out << board.to_san(moves.moves[i]) << "\n";
  return true;
}

bool cmd_apply(const string_vector& words) {
  // The engine is frozen, as after FORCE: the moves are the user's to set up a position,
  // which becomes the start of the game's history.
  Session::running = false;
  struct New_Floor {
    ~New_Floor() { Session::set_position(Session::board); }
  } floor;
  for (size_t i = 1; i < words.size(); i++) {
    // from_san returns only legal moves (it reports and throws otherwise), so the result
    // of apply need not be looked at; the moves before a bad word stay applied.
    Move m = Session::board.from_san(words[i]);
    *Session::err << m << "\n";
    Session::board.apply(m);
  }
  return true;
}
