// The PGN dump behind DUMPPGN.
#include "tools/pgn_dump.h"

#include <ostream>

#include "notation/pgn.h"

void dump_pgn(const std::string& path, std::ostream& os) {
  PGN_Reader reader;
  reader.open(path);
  // One record for the whole run: the Event written is that of the game read in the pass
  // before (empty on the first pass).
  PGN_Game game;
  for (;;) {
    os << "Reading a game...\n";
    os << game.tags["Event"];
    reader.read_game(game);
    if (reader.state == PGN_END) break;
    os << "Finished a game.\n\n";
  }
  os << "Null game.\n";
  reader.close();
}
