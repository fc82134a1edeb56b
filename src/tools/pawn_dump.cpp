// The pawn-structure dump behind DUMPPAWNS.
#include "tools/pawn_dump.h"

#include <fstream>
#include <iostream>

#include "front/session.h"

void write_pawn_line(std::ostream& os, const Board& board) {
  char line[2 * 128 + 1];
  int n = 0;
  for (bitboard side : {board.white_pieces, board.black_pieces}) {
    const bitboard pawns = board.pawns & side;
    for (int sq = 0; sq < 64; ++sq) {
      line[n++] = (pawns >> sq) & 1 ? '1' : '0';
      line[n++] = ' ';
    }
  }
  line[n++] = '\n';
  os.write(line, n);
}

void dump_pawns(long games) {
  std::ofstream file("pawn_struct", std::ios::out | std::ios::trunc);
  if (!file) std::cerr << "Could not open pawn_struct for writing\n";
  for (long played = 0; games < 0 || played < games; ++played) {
    Session::board = Board();
    Status status;
    // The positions are not pushed onto the repetition table, so a game ends by mate,
    // stalemate or the fifty-move rule.
    while ((status = game_status(Session::board)) == GAME_IN_PROGRESS) {
      write_pawn_line(file, Session::board);
      file.flush();
      std::cout << Session::board << "\n\n";
      Move m = Session::find_move();
      Session::board.apply(m);
    }
    std::cout << Session::board << "\n\n";
    Session::handle_end_of_game(status);
  }
}
