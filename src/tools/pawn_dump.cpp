// The pawn-structure dump behind DUMPPAWNS: self-play games whose pawn placements go to the
// file pawn_struct one line per position, the file never left ending in a partial line.
#include "tools/pawn_dump.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>

#include "notation/notation.h"
#include "search/game_status.h"

namespace {

const char* const PAWN_FILE = "pawn_struct";
constexpr std::uintmax_t LINE_BYTES = 2 * 128 + 1;

std::string system_reason(int code, const char* otherwise) {
  return code != 0 ? std::strerror(code) : otherwise;
}

// After a failed write the file may end inside a line: it is cut back to the lines written
// in full, or removed when there are none. Returns "" or why that failed.
std::string cut_back(std::uintmax_t lines) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (lines == 0 && fs::symlink_status(PAWN_FILE, error).type() == fs::file_type::regular)
    fs::remove(PAWN_FILE, error);
  else if (fs::is_regular_file(PAWN_FILE, error))
    fs::resize_file(PAWN_FILE, lines * LINE_BYTES, error);
  return error ? error.message() : "";
}

}  // namespace

void write_pawn_line(std::ostream& os, const Board& board) {
  char line[LINE_BYTES];
  int n = 0;
  for (bitboard side : {board.white_pieces(), board.black_pieces()}) {
    const bitboard pawns = board.pawns() & side;
    for (int sq = 0; sq < 64; ++sq) {
      line[n++] = (pawns >> sq) & 1 ? '1' : '0';
      line[n++] = ' ';
    }
  }
  line[n++] = '\n';
  os.write(line, n);
}

void dump_pawns(Board& board, Search_Engine& engine, long games, std::ostream& out,
                const Stop_Test& stop) {
  errno = 0;
  std::ofstream file(PAWN_FILE, std::ios::out | std::ios::trunc);
  if (!file)
    throw std::string("Could not create ") + PAWN_FILE + ": " +
        system_reason(errno, "cannot be opened for writing");
  std::uintmax_t lines = 0;  // written in full and flushed
  for (long played = 0; games < 0 || played < games; ++played) {
    board = Board();
    Status status;
    // The positions are not pushed onto the repetition table, so a game ends by mate,
    // stalemate or the fifty-move rule.
    while ((status = game_status(board, engine)) == GAME_IN_PROGRESS) {
      errno = 0;
      write_pawn_line(file, board);
      file.flush();
      if (!file) {
        const std::string reason = system_reason(errno, "write error");
        file.close();
        const std::string cut = cut_back(lines);
        throw std::string("Could not write ") + PAWN_FILE + ": " + reason + "; it holds " +
            std::to_string(lines) + (lines == 1 ? " complete line" : " complete lines") +
            (cut.empty() ? "" : " and a partial one that could not be cut off: " + cut);
      }
      ++lines;
      out << board << "\n\n";
      check_stop(stop);
      const clock_ms_t start = clock_ms();
      Move_Vector pv;
      engine.compute_pv(board, MAX_DEPTH, pv);
      engine.update_clock(clock_ms() - start);
      board.apply(pv[0]);
    }
    out << board << "\n\n" << result_line(status) << "\n";
  }
}
