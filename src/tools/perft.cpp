// perft, divide and the EPD test line.
#include "tools/perft.h"

#include <cstdio>
#include <iostream>

#include "front/session.h"
#include "notation/notation.h"

std::uint64_t perft(const Board& board, int depth) {
  if (depth <= 0) return 1;
  Move_Vector moves;
  board.gen_moves(moves);
  std::uint64_t nodes = 0;
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i])) nodes += perft(copy, depth - 1);
  }
  return nodes;
}

void divide(const Board& board, int depth) {
  if (depth < 1) return;
  Move_Vector moves;
  board.gen_moves(moves);
  for (int i = 0; i < moves.count; i++) {
    Board copy = board;
    if (copy.apply(moves.moves[i]))
      std::cerr << board.to_calg(moves.moves[i]) << " " << perft(copy, depth - 1) << "\n";
  }
}

namespace {

// The operand of a D<digit> operation: decimal digits only, at most 64 bits.
std::uint64_t node_count_operand(const std::string& text) {
  const std::string bad = "Bad operand in D<digit> opcode";
  if (!all_digits(text)) throw bad;
  std::uint64_t n = 0;
  for (char c : text) {
    std::uint64_t digit = std::uint64_t(c - '0');
    if (n > (UINT64_MAX - digit) / 10) throw bad;
    n = n * 10 + digit;
  }
  return n;
}

}  // namespace

bool run_epd(const string_vector& words) {
  // Without all four position fields the reader would fill in defaults and the counts
  // would be checked against some other position.
  if (words.size() < 4) throw std::string("EPD: the position needs four fields");
  std::string fen = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
  Board position = Board::from_fen(fen, true);
  check_playable(position);

  for (size_t i = 4; i < words.size(); i++) {
    const std::string& op = words[i];
    if (op[0] == 'D') {
      if (op.size() != 2 || op[1] < '0' || op[1] > '9')
        throw std::string("Bad format in D<digit> opcode");
      if (i + 1 == words.size()) throw std::string("Bad operand in D<digit> opcode");
      std::uint64_t expected = node_count_operand(words[++i]);
      int depth = op[1] - '0';
      std::uint64_t n = perft(position, depth);
      std::fprintf(Session::out, "%s %llu\n", expected == n ? "PASS" : "FAIL",
                   (unsigned long long)n);
      if (expected != n)
        std::fprintf(Session::out, "Position %s fails at depth %i.\n", fen.c_str(), depth);
    } else if (op == "bm") {
      if (i + 1 == words.size()) throw std::string("EPD: bm without a move");
      run_best_move_test(position, fen, words[++i]);
    } else {
      break;
    }
  }
  return true;
}
