// Taking back a Black move restores the full-move number whatever it was, 0 included.
#include <gtest/gtest.h>

#include "board/board.h"

namespace {

TEST(MoveCounterTest, UnapplyRestoresFullMoveNumber) {
  const struct {
    const char* fen;
    int number;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0},  // set to 0 below: no FEN gives it
      {"4k3/8/8/8/8/8/8/4K3 b - -", 1},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 1},
      {"4k3/8/8/8/8/8/8/4K3 b - - 7 40", 40},
  };
  for (const auto& c : cases) {
    Board start = Board::from_fen(c.fen, false);
    if (c.number == 0) start.full_move_number = 0;
    ASSERT_EQ(start.full_move_number, c.number) << c.fen;
    Move_Vector moves(start);
    for (int i = 0; i < moves.count; i++) {
      Board b = start;
      Undo u;
      if (!b.apply(moves.moves[i], u)) continue;
      EXPECT_EQ(b.full_move_number, c.number + 1) << c.fen;
      b.unapply(moves.moves[i], u);
      EXPECT_EQ(b.to_fen(), start.to_fen()) << c.fen;
    }
  }
}

}  // namespace
