// Fuzz target: the FEN reader in both forms and with both EPD flags. Every position it
// accepts must be a sound board: its moves generate, apply and take back exactly, they
// print in both notations, and the incremental hash matches a full recomputation.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/gentables.h"
#include "notation/notation.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

void exercise(const Board& b) {
  check(b.compute_hash() == b.hash);
  const std::string fen = b.to_fen();
  (void)b.to_string();
  Move_Vector moves(b);
  for (int i = 0; i < moves.count; i++) {
    const Move m = moves.moves[i];
    (void)b.to_calg(m);
    (void)b.to_san(m);
    Board copy = b;
    Undo u;
    if (!copy.apply(m, u)) continue;
    check(copy.compute_hash() == copy.hash);
    (void)copy.to_fen();
    copy.unapply(m, u);
    check(copy.hash == b.hash && copy.pawn_hash == b.pawn_hash);
    check(copy.to_fen() == fen);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool tables = (init_tables(), true);
  (void)tables;
  if (size == 0) return 0;
  const bool epd = data[0] & 1;
  const bool tokens = data[0] & 2;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    Board b = tokens ? Board::from_fen(tokenize(text), epd) : Board::from_fen(text, epd);
    exercise(b);
  } catch (const std::string&) {}
  return 0;
}
