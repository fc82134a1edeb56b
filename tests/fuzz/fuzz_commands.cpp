// Fuzz target: whole command lines through Session::execute, as the command loop hands them
// over (lines of at most 4,095 bytes, each ending at its first NUL byte), with the engine
// given a bounded amount of work after every line. After every line and every unit of work
// the game board must still be a position: hash in step, one king a side, no pawn on a back
// rank, and its FEN read back unchanged.
//
// The session starts afresh for every input (Session::init). Commands that would run for
// long are skipped or held to small depths: PLAYSELF, TESTHASHING, DUMPPAWNS and DUMPPGN
// never run, nor GENPSQ / GENMSTATS with a file name, nor an EPD line with a bm test;
// PERFT and DIV are held to depth 3, EPD D-operations to D3, BENCH to depth 2, and every
// move search to depth 2. The command input the search polls is /dev/null, which always
// reads as pending, so every search also stops at its first poll.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/gentables.h"
#include "front/commands.h"
#include "front/input.h"
#include "front/session.h"
#include "fuzz_support.h"
#include "notation/util.h"
#include "search/search_engine.h"

namespace {

constexpr std::size_t LINE_LIMIT = MAX_LINE_LENGTH;  // a longer line is refused whole
constexpr int WORK_STEPS = 2;                        // Session::work calls after each line
constexpr int32 SEARCH_DEPTH = 2;

bool all_digits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

void set_digit(std::string& word, char digit) {
  word.clear();
  word.push_back(digit);
}

// Holds a long-running command to a small version of itself; false: skip the line.
bool bound_command(string_vector& words) {
  int32 depth = 0;  // a depth outside the 32-bit range is left for the command to refuse
  switch (match_command(words[0])) {
    case CMD_PLAYSELF:
    case CMD_TESTHASHING:
    case CMD_DUMPPAWNS:
    case CMD_DUMPPGN: return false;
    case CMD_GENPSQ:
    case CMD_GENMSTATS: return words.size() < 2;
    case CMD_PERFT:
    case CMD_DIV:
      if (words.size() > 1 && read_int32(words[1], depth) && depth > 3) set_digit(words[1], '3');
      return true;
    case CMD_BENCH:
      if (words.size() < 2) words.emplace_back();
      if (!all_digits(words[1]) || words[1].size() > 1 || words[1][0] > '2')
        set_digit(words[1], '2');
      return true;
    case CMD_EPD:
      // The operations after the four position fields, as run_epd takes them.
      for (std::size_t i = 5; i < words.size(); i += 2) {
        std::string& op = words[i];
        if (op == "bm") return false;
        if (op[0] != 'D') break;
        if (op.size() == 2 && op[1] > '3' && op[1] <= '9') op[1] = '3';
      }
      return true;
    default: return true;
  }
}

// A line whose words are exactly the given ones: each word quoted (a word never holds a
// double quote), so blanks and semicolons inside it stay part of it.
std::string quoted_line(const string_vector& words) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty()) line += ' ';
    line += '"';
    line += w;
    line += '"';
  }
  return line;
}

void check_board() {
  const Board& b = Session::board;
  fuzz::check(b.compute_hash() == b.hash, "the board's hash is out of step");
  fuzz::check(std::popcount(b.kings() & b.white_pieces()) == 1 &&
                  std::popcount(b.kings() & b.black_pieces()) == 1,
              "the board has not one king a side");
  fuzz::check(!(b.pawns() & 0xFF000000000000FFULL), "a pawn stands on a back rank");
  const std::string fen = b.to_fen();
  try {
    fuzz::check(Board::from_fen(fen, false).to_fen() == fen, "the board's FEN does not read back");
  } catch (const std::string&) {
    fuzz::fail("the board's FEN is refused by the reader");
  }
}

void bound_search() {
  const int32 depth = Session::engine->controls().fixed_depth;
  if (depth < 1 || depth > SEARCH_DEPTH) Session::engine->set_fixed_depth(SEARCH_DEPTH);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* pending_input = nullptr;
  static bool ready =
      (init_tables(), fuzz::silence_output(), pending_input = std::fopen("/dev/null", "r"), true);
  (void)ready;
  Session::init();
  Session::input.reset(fileno(pending_input));
  Session::ponder = false;
  bound_search();

  std::size_t pos = 0;
  while (pos < size) {
    // One line, through its newline; a line longer than the limit is refused whole, as the
    // command input does.
    std::size_t end = pos;
    while (end < size && data[end] != '\n') end++;
    std::string line(reinterpret_cast<const char*>(data) + pos, end - pos);
    pos = end < size ? end + 1 : end;
    if (line.size() > LINE_LIMIT) continue;
    line.resize(std::strlen(line.c_str()));  // the text ends at its first NUL

    string_vector words = tokenize(line);
    if (!words.empty()) {
      const string_vector given = words;
      if (!bound_command(words)) continue;
      if (words != given) line = quoted_line(words);
    }
    if (!Session::execute(line.data())) break;  // QUIT
    check_board();
    bound_search();
    for (int i = 0; i < WORK_STEPS; i++) {
      Session::work();
      check_board();
    }
  }
  return 0;
}
