// Fuzz target: the PGN reader on arbitrary bytes (written to a scratch file, since the
// reader reads files). Reading must end with PGN_END after a bounded number of games, and
// every game handed back must replay move by move, from its FEN tag or the initial
// position, as legal moves that leave a sound board.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/gentables.h"
#include "fuzz_support.h"
#include "notation/pgn.h"

namespace {

const std::string& scratch_path() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("korvane_fuzz_pgn_" + std::to_string(getpid()) + ".pgn"))
                                      .string();
  return path;
}

void remove_scratch() { std::remove(scratch_path().c_str()); }

void check_game(const PGN_Game& game) {
  Board b;
  auto fen = game.tags.find("FEN");
  if (fen != game.tags.end()) {
    if (game.moves.empty()) return;  // the FEN tag may have been refused
    b = Board::from_fen(fen->second, false);
  }
  for (const Move& m : game.moves) {
    fuzz::check(replay_move(b, m), "a move of a game read does not replay");
    fuzz::check(b.compute_hash() == b.hash, "hash differs after a replayed move");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (init_tables(), fuzz::silence_output(), std::atexit(remove_scratch), true);
  (void)ready;
  {
    std::ofstream file(scratch_path(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    fuzz::check(bool(file), "cannot write the scratch file");
  }
  PGN_Reader reader;
  reader.open(scratch_path());
  fuzz::check(reader.state == PGN_OK, "cannot open the scratch file");
  PGN_Game game;
  // Every game but the last consumes at least one byte, so more reads than bytes is a loop.
  std::size_t reads = 0;
  for (reader.read_game(game); reader.state != PGN_END; reader.read_game(game)) {
    fuzz::check(++reads <= size + 2, "read_game never reaches PGN_END");
    if (game.has_result)
      fuzz::check(game.result == WHITE || game.result == BLACK || game.result == NULL_COLOR,
                  "result out of range");
    try {
      check_game(game);
    } catch (const std::string&) {
      fuzz::fail("a game read cannot be replayed from its FEN tag");
    }
  }
  fuzz::check(game.moves.empty() && game.tags.empty(),
              "the game returned with PGN_END is not empty");
  reader.close();
  return 0;
}
