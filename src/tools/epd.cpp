// The EPD test line.
#include "tools/epd.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "notation/format.h"
#include "notation/notation.h"
#include "tools/perft.h"

namespace {

constexpr int32 BEST_MOVE_TIME_MS = 1000;
constexpr int BEST_MOVE_DEPTH = 100;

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

// The engine, reset, searches the position for a fixed second; it passes when its first
// move is the expected one. The position is the engine's game position, as SETBOARD would
// leave it, so that a line coming back to it is a repetition in every root search (the
// full-width root loop puts no position on the line) and the test judges the position as a
// front end's search of it does.
void best_move_test(const Board& position, const std::string& fen, const std::string& word,
                    Search_Engine& engine, std::ostream& out) {
  const Move expected = position.from_san(word);
  const std::string san = position.to_san(expected);
  out << "Trying " << printable(fen) << " bm " << san << "\n";
  engine.reset();
  engine.add_game_position(position);
  engine.set_fixed_time(BEST_MOVE_TIME_MS);
  const Search_Settings saved = engine.settings();
  Search_Settings settings = saved;
  settings.watch_input = false;
  engine.configure(settings);
  Move_Vector pv;
  try {
    engine.compute_pv(position, BEST_MOVE_DEPTH, pv);
  } catch (...) {
    engine.configure(saved);
    throw;
  }
  engine.configure(saved);
  out << (pv.count > 0 && pv[0] == expected ? "PASS: " : "FAIL: ") << printable(fen) << " bm "
      << san << "\n\n";
}

}  // namespace

void run_epd(const string_vector& words, Search_Engine& engine, std::ostream& out,
             const Stop_Test& stop, bool& searched) {
  // Without all four position fields the reader would fill in defaults and the counts
  // would be checked against some other position.
  if (words.size() < 4) throw std::string("EPD: the position needs four fields");
  const std::string fen = words[0] + " " + words[1] + " " + words[2] + " " + words[3];
  const Board position = Board::from_fen(fen, true);
  check_playable(position);

  for (size_t i = 4; i < words.size(); i++) {
    const std::string& op = words[i];
    if (op[0] == 'D') {
      if (op.size() != 2 || op[1] < '0' || op[1] > '9')
        throw std::string("Bad format in D<digit> opcode");
      if (i + 1 == words.size()) throw std::string("Bad operand in D<digit> opcode");
      const std::uint64_t expected = node_count_operand(words[++i]);
      const int depth = op[1] - '0';
      const std::uint64_t n = perft(position, depth, stop);
      out << format_text("%s %llu\n", expected == n ? "PASS" : "FAIL", (unsigned long long)n);
      if (expected != n)
        out << format_text("Position %s fails at depth %i.\n", printable(fen).c_str(), depth);
    } else if (op == "bm") {
      if (i + 1 == words.size()) throw std::string("EPD: bm without a move");
      searched = true;
      best_move_test(position, fen, words[++i], engine, out);
    } else {
      break;
    }
  }
}
