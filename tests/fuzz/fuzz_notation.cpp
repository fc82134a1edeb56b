// Fuzz target: the SAN and coordinate move readers on a set of positions. A SAN move is
// applied as APPLY does; a coordinate move, as the move commands do, only when it is among
// the generated moves. Neither reader may read past its text or hand over a move that
// breaks the board.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/gentables.h"

namespace {
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "4k3/1P6/8/3pP3/8/8/6p1/4K2R w K d6 0 1",
    "7k/8/8/8/8/8/8/R3K2R b KQ - 0 1",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool tables = (init_tables(), true);
  (void)tables;
  if (size == 0) return 0;
  const Board b =
      Board::from_fen(POSITIONS[data[0] % (sizeof POSITIONS / sizeof *POSITIONS)], false);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int reader = 0; reader < 2; reader++) {
    try {
      Move m = reader == 0 ? b.from_san(text) : b.from_calg(text);
      if (reader == 1) {
        Move_Vector moves(b);
        int i = 0;
        while (i < moves.count && moves.moves[i] != m) i++;
        if (i == moves.count) continue;
        m = moves.moves[i];
      }
      Board copy = b;
      if (copy.apply(m)) {
        if (copy.compute_hash() != copy.hash) std::abort();
        (void)copy.to_fen();
      }
    } catch (const std::string&) {}
  }
  return 0;
}
