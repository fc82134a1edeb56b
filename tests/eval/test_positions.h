// Position sets for the evaluation tests: the positions of the EPD files in the data
// directory, positions along random legal games from the start, and hand-made positions
// with promoted material.
#pragma once

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "notation/notation.h"

namespace eval_test {

inline std::string data_dir() {
  const char* env = std::getenv("KORVANE_DATA_DIR");
  return env && *env ? env : KORVANE_DATA_DIR;
}

// The four position fields of every line of an EPD file.
inline std::vector<Board> epd_positions(const std::string& name) {
  std::vector<Board> boards;
  std::ifstream in(data_dir() + "/" + name);
  std::string line;
  while (std::getline(in, line)) {
    string_vector fields = tokenize(line);
    if (fields.size() < 4) continue;
    fields.resize(4);
    boards.push_back(Board::from_fen(fields, true));
  }
  return boards;
}

// Every position along `games` random legal games of at most `plies` plies from the start.
inline std::vector<Board> random_game_positions(int games, int plies, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Board> boards;
  for (int g = 0; g < games; g++) {
    Board b;
    for (int ply = 0; ply < plies; ply++) {
      boards.push_back(b);
      Move_Vector moves(b);
      std::vector<Board> next;
      for (int i = 0; i < moves.count; i++) {
        Board copy = b;
        if (copy.apply(moves.moves[i])) next.push_back(copy);
      }
      if (next.empty()) break;
      b = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
    }
  }
  return boards;
}

// Positions with more than the initial material (promoted queens, knights, bishops) and
// lone-piece endings, with either side to move.
inline std::vector<Board> special_positions() {
  static const char* const fens[] = {
      "QQQQkQQQ/QQQQ1QQQ/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
      "1QQQkQQQ/Q7/8/8/8/8/8/4K3 b - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/NNNNNNNN/RNBQKBNR w - - 0 1",
      "rnbqkbnr/bbbbbbbb/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
      "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",
      "4k3/8/8/8/8/8/8/2BBKB2 b - - 0 1",
      "4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1",
      "4kn2/8/8/8/8/8/8/4KB2 w - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
      "7k/P7/8/8/8/8/7p/K7 w - - 0 1",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
  };
  std::vector<Board> boards;
  for (const char* fen : fens) boards.push_back(Board::from_fen(fen, false));
  return boards;
}

// The same position seen from the other side: mirrored vertically, colours swapped,
// castling state and side to move exchanged.
inline Board mirrored(const Board& b) {
  Board m;
  m.clear();
  for (int s = 0; s < 64; s++) {
    const Kind k = b.get_kind(Coord(s));
    if (k != NULL_KIND) m.set_piece(k, invert(b.get_color(Coord(s))), Coord(s ^ 56));
  }
  m.set_color(invert(b.to_move));
  for (int right = 0; right < 4; right++)
    m.set_castling_right(right ^ 2, b.has_castling_right(right));
  // The has-castled bits change colour (the rights are set by the mirrored FEN).
  const uint8 castled = uint8(((b.castling_flags & 0x03) << 4) | ((b.castling_flags & 0x30) >> 4));
  m.castling_flags = uint8((m.castling_flags & ~0x33) | castled);
  if (b.en_passant_square) m.set_en_passant_square(Coord(b.en_passant_square ^ 56));
  m.half_move_clock = b.half_move_clock;
  m.full_move_number = b.full_move_number;
  return m;
}

}  // namespace eval_test
