// The check state a board keeps for the side to move (check_cache): filled by in_check and
// by move generation, always equal to the full attack test, and cleared by every change of
// the pieces or of the side to move.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "board_checks.h"

namespace {

using board_checks::suite_trees;

Board fen(const std::string& text) { return Board::from_fen(text, false); }

// The attack test on the colour's lowest king, without the cache.
bool attacked_king(const Board& b, Color c) {
  const bitboard kings = b.kings() & b.color_to_board(c);
  return kings && b.is_attacked(Coord(std::countr_zero(kings)), invert(c));
}

// The cache is either empty or says exactly what the full test says.
::testing::AssertionResult cache_agrees(const Board& b) {
  if (b.check_cache == 0) return ::testing::AssertionSuccess();
  const bitboard kings = b.kings() & b.color_to_board(b.to_move);
  if (!(b.check_cache & CHECK_KNOWN) || !kings)
    return ::testing::AssertionFailure() << "cache " << int(b.check_cache) << " in " << b.to_fen();
  if ((b.check_cache & CHECK_KING_SQUARE) != std::countr_zero(kings))
    return ::testing::AssertionFailure() << "king square in " << b.to_fen();
  if (bool(b.check_cache & CHECK_GIVEN) != attacked_king(b, b.to_move))
    return ::testing::AssertionFailure() << "check in " << b.to_fen();
  return ::testing::AssertionSuccess();
}

// Every position of the suite and two plies below it: generation fills the cache with the full
// test's answer, in_check answers from it for both colours, and apply leaves the board it
// makes with an empty cache.
TEST(CheckCacheTest, AgreesWithTheFullTestOverTheSuite) {
  int checks = 0;
  const std::vector<Board> positions = suite_trees("perftsuite.epd", 2);
  EXPECT_GT(positions.size(), 20000u);
  for (const Board& position : positions) {
    Board b = position;
    ASSERT_TRUE(cache_agrees(b));
    Move_Vector moves;
    b.gen_moves(moves);
    ASSERT_NE(b.check_cache, 0) << b.to_fen();
    ASSERT_TRUE(cache_agrees(b));
    for (Color c : {WHITE, BLACK}) ASSERT_EQ(b.in_check(c), attacked_king(b, c)) << b.to_fen();
    checks += b.in_check(b.to_move);
    Board captures_only = position;
    Move_Vector captures;
    captures_only.gen_captures(captures);
    ASSERT_EQ(captures_only.check_cache, b.check_cache) << b.to_fen();
    for (int i = 0; i < moves.count; i++) {
      Board child = b;
      if (child.apply(moves.moves[i])) {
        ASSERT_EQ(child.check_cache, 0) << b.to_fen();
      }
    }
  }
  EXPECT_GT(checks, 100);  // the suite's trees hold many checks: both answers are tried
}

TEST(CheckCacheTest, ClearedByEveryChangeOfPiecesOrSide) {
  Board b = fen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  EXPECT_TRUE(b.in_check(WHITE));
  EXPECT_EQ(b.check_cache, CHECK_KNOWN | CHECK_GIVEN | 4);

  b.clear_piece(ROOK, BLACK, 12);
  EXPECT_EQ(b.check_cache, 0);
  EXPECT_FALSE(b.in_check(WHITE));
  EXPECT_EQ(b.check_cache, CHECK_KNOWN | 4);

  b.set_piece(QUEEN, BLACK, 28);  // e4, on the e-file
  EXPECT_EQ(b.check_cache, 0);
  EXPECT_TRUE(b.in_check(WHITE));

  b.set_color(BLACK);
  EXPECT_EQ(b.check_cache, 0);
  EXPECT_FALSE(b.in_check(BLACK));
  EXPECT_EQ(b.check_cache, CHECK_KNOWN | 60);
  EXPECT_TRUE(b.in_check(WHITE));  // the other colour is worked out, the cache kept
  EXPECT_EQ(b.check_cache, CHECK_KNOWN | 60);

  // Castling rights, the en-passant square and clearing an empty square change no check.
  b.set_castling_right(WHITE_KING_SIDE, false);
  b.set_en_passant_square(20);
  b.clear_piece(KNIGHT, WHITE, 35);
  b.set_color(BLACK);
  EXPECT_EQ(b.check_cache, CHECK_KNOWN | 60);

  Move_Vector moves;
  b.gen_moves(moves);
  EXPECT_TRUE(cache_agrees(b));
  Board after = b;
  ASSERT_TRUE(after.apply(moves.moves[0]));
  EXPECT_EQ(after.check_cache, 0);
  Board back = b;
  Undo u;
  ASSERT_TRUE(back.apply(moves.moves[0], u));
  back.unapply(moves.moves[0], u);
  EXPECT_EQ(back.check_cache, 0);
  EXPECT_FALSE(back.in_check(BLACK));
}

TEST(CheckCacheTest, PositionTextsStartWithoutIt) {
  for (const char* text : {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K2r w - - 0 1",
                           "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"}) {
    const Board b = fen(text);
    EXPECT_TRUE(cache_agrees(b)) << text;
    EXPECT_EQ(b.in_check(b.to_move), attacked_king(b, b.to_move)) << text;
  }
}

// A king capture is refused before anything changes, the cache included; a colour without a
// king keeps nothing and is still reported by in_check.
TEST(CheckCacheTest, KingCaptureAndMissingKing) {
  Board open = fen("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1");
  Move_Vector moves;
  open.gen_moves(moves);
  const uint8 cached = open.check_cache;
  for (int i = 0; i < moves.count; i++) {
    if (moves.moves[i].capture != KING) continue;
    Board copy = open;
    EXPECT_FALSE(copy.apply(moves.moves[i]));
    EXPECT_EQ(copy.check_cache, cached);
  }

  Board b(Board::ZEROED);
  b.clear();
  b.set_piece(KING, BLACK, 60);
  b.set_piece(ROOK, WHITE, 0);
  ::testing::internal::CaptureStderr();
  Move_Vector list;
  b.gen_moves(list);
  EXPECT_EQ(b.check_cache, 0);
  EXPECT_FALSE(b.in_check(WHITE));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no king of White"), std::string::npos);
}

}  // namespace
