// The board record: Zobrist keys and hashes, the empty board, piece placement and removal,
// side and castling updates, and the incremental sums against a full recount.
#include <gtest/gtest.h>

#include <random>

#include "board/board.h"
#include "board_checks.h"

namespace {

using board_checks::consistent;
using board_checks::same_board;

// Pins down the board record by comparing its incrementally kept hashes, piece-square sums,
// material and flags with fixed constants and with consistent(), which recounts them. Most tests
// start from one of two positions: the default Board, which is the initial position, or this
// helper's board, which goes through the ZEROED constructor and then clear(). They change it
// through set_piece, clear_piece, set_color and the castling and en-passant setters, then check
// the fields those calls must keep in step. The death tests at the end cover the preconditions of
// set_piece.
Board empty_board() {
  Board b(Board::ZEROED);
  b.clear();
  return b;
}

TEST(ZobristTest, KeysAreTheDefaultSeededTwister) {
  EXPECT_EQ(zobrist_side_key, 0x22ae9ef6d091bb5cULL);
  EXPECT_EQ(zobrist_piece_keys[0], 0xd5c31f79e7e1faeeULL);
  EXPECT_EQ(get_zobrist_piece_key(BLACK, PAWN, 0), 0xd5c31f79e7e1faeeULL);
  // The index is colour * 384 + kind * 64 + square, with Black first: White's pawns start at 6 *
  // 64 = 384, and the white king on 63 gets 384 + 5 * 64 + 63 = 767.
  EXPECT_EQ(get_zobrist_piece_key(WHITE, PAWN, 0), zobrist_piece_keys[6 * 64]);
  EXPECT_EQ(get_zobrist_piece_key(WHITE, KING, 63), zobrist_piece_keys[767]);
  // Square 0 stands for no en-passant square on a cleared board, so its zero key leaves the hash
  // unchanged when XORed in.
  EXPECT_EQ(zobrist_en_passant_keys[0], 0u);
  for (int i = 1; i < 64; i++) EXPECT_NE(zobrist_en_passant_keys[i], 0u);
  for (hash_t key : zobrist_castling_keys) EXPECT_NE(key, 0u);

  // Building the tables again (they are built at load and at program entry) draws the same keys.
  const hash_t castling_3 = zobrist_castling_keys[3];
  init_tables();
  EXPECT_EQ(zobrist_side_key, 0x22ae9ef6d091bb5cULL);
  EXPECT_EQ(zobrist_castling_keys[3], castling_3);
  EXPECT_EQ(Board().hash, 0x6f84ba25bd2ef37bULL);
}

TEST(BoardTest, InitialPosition) {
  const Board b;
  EXPECT_EQ(b.hash, 0x6f84ba25bd2ef37bULL);
  EXPECT_EQ(b.pawn_hash, 0x97c4fce56812de20ULL);
  EXPECT_EQ(b.material[WHITE], 4075);
  EXPECT_EQ(b.material[BLACK], 4075);
  // The two setups mirror each other, so both colours must reach equal sums.
  EXPECT_EQ(b.psq_sums[WHITE][0], b.psq_sums[BLACK][0]);
  EXPECT_EQ(b.psq_sums[WHITE][1], b.psq_sums[BLACK][1]);
  EXPECT_EQ(b.castling_flags, ALL_CASTLING_RIGHTS);
  EXPECT_EQ(b.to_move, WHITE);
  EXPECT_EQ(b.full_move_number, 1);
  EXPECT_EQ(b.piece_counts[WHITE][PAWN], 8);
  EXPECT_EQ(b.piece_counts[BLACK][KNIGHT], 2);
  EXPECT_TRUE(consistent(b));
  // Set up by the board itself, the position the FEN reader reads from the text.
  EXPECT_TRUE(same_board(b, Board::from_fen(START_FEN, false)));
}

TEST(BoardTest, CastlingFlagBitOrder) {
  Board b(Board::ZEROED);
  const struct {
    void (*set)(Board&);
    uint8 bit;
  } cases[] = {
      {[](Board& x) { x.castling_flags |= WHITE_CASTLED_KING_SIDE; }, 0x01},
      {[](Board& x) { x.castling_flags |= WHITE_CASTLED_QUEEN_SIDE; }, 0x02},
      {[](Board& x) { x.castling_flags |= CASTLING_RIGHT_BITS[WHITE_QUEEN_SIDE]; }, 0x04},
      {[](Board& x) { x.castling_flags |= CASTLING_RIGHT_BITS[WHITE_KING_SIDE]; }, 0x08},
      {[](Board& x) { x.castling_flags |= BLACK_CASTLED_KING_SIDE; }, 0x10},
      {[](Board& x) { x.castling_flags |= BLACK_CASTLED_QUEEN_SIDE; }, 0x20},
      {[](Board& x) { x.castling_flags |= CASTLING_RIGHT_BITS[BLACK_QUEEN_SIDE]; }, 0x40},
      {[](Board& x) { x.castling_flags |= CASTLING_RIGHT_BITS[BLACK_KING_SIDE]; }, 0x80},
  };
  for (const auto& c : cases) {
    // Start from zero so that the comparison sees the single bit set by this case.
    b.castling_flags = 0;
    c.set(b);
    EXPECT_EQ(b.castling_flags, c.bit);
  }
}

TEST(BoardTest, EmptyBoard) {
  const Board b = empty_board();
  EXPECT_EQ(b.occupied, 0u);
  EXPECT_EQ(b.to_move, WHITE);
  // All four rights and no castled bits: 0x04 + 0x08 + 0x40 + 0x80 = 0xCC.
  EXPECT_EQ(b.castling_flags, 0xCC);
  EXPECT_EQ(b.en_passant_square, 0);
  EXPECT_EQ(b.half_move_clock, 0);
  EXPECT_EQ(b.full_move_number, 0);
  EXPECT_EQ(b.hash, b.compute_hash());
  // The side key is part of the hash while White is to move, so it is all that remains without
  // pawns.
  EXPECT_EQ(b.pawn_hash, zobrist_side_key);
  EXPECT_TRUE(consistent(b));
}

TEST(BoardTest, PieceSquareEntries) {
  Board b = empty_board();
  // White squares are flipped by rank to find their table entry (6 ^ 56 = 62), while Black's index
  // the table directly.
  b.set_piece(KNIGHT, WHITE, 6);  // g1, entry 62
  EXPECT_EQ(b.psq_sums[WHITE][0], -20);
  EXPECT_EQ(b.psq_sums[WHITE][1], -45);
  b.set_piece(KNIGHT, BLACK, 62);  // g8, entry 62 as well
  EXPECT_EQ(b.psq_sums[BLACK][0], -20);
  EXPECT_EQ(b.psq_sums[BLACK][1], -45);
  b.set_piece(PAWN, WHITE, 28);  // e4, entry 36
  EXPECT_EQ(b.psq_sums[WHITE][0], -20 + 20);
  EXPECT_EQ(b.psq_sums[WHITE][1], -45 - 5);
  EXPECT_EQ(b.material[WHITE], 425);
  b.clear_piece(PAWN, WHITE, 28);
  EXPECT_EQ(b.psq_sums[WHITE][0], -20);
  EXPECT_TRUE(consistent(b));
}

TEST(BoardTest, KindAndColourOfSquares) {
  const Board b;
  EXPECT_EQ(b.get_kind(0), ROOK);
  EXPECT_EQ(b.get_kind(1), KNIGHT);
  EXPECT_EQ(b.get_kind(2), BISHOP);
  EXPECT_EQ(b.get_kind(3), QUEEN);
  EXPECT_EQ(b.get_kind(4), KING);
  EXPECT_EQ(b.get_kind(12), PAWN);
  EXPECT_EQ(b.get_kind(28), NULL_KIND);
  EXPECT_EQ(b.get_color(0), WHITE);
  EXPECT_EQ(b.get_color(63), BLACK);
  EXPECT_EQ(b.get_color(28), NULL_COLOR);
  EXPECT_EQ(b.color_to_board(WHITE), 0xFFFFull);
  EXPECT_EQ(b.kind_to_board(KING), (1ull << 4) | (1ull << 60));
}

TEST(BoardTest, UnchangedStateLeavesHashes) {
  Board b;
  const hash_t hash = b.hash, pawn_hash = b.pawn_hash;
  b.set_color(WHITE);
  // The setters must XOR a key only on a real change; granting a right already held would
  // otherwise toggle its key out of the hash.
  for (int i = 0; i < 4; i++) b.set_castling_right(i, true);
  b.set_castling_right(4, false);  // no such right
  b.set_castling_right(-1, false);
  EXPECT_EQ(b.hash, hash);
  EXPECT_EQ(b.pawn_hash, pawn_hash);
  EXPECT_EQ(b.castling_flags, ALL_CASTLING_RIGHTS);

  b.set_color(BLACK);
  EXPECT_EQ(b.hash, hash ^ zobrist_side_key);
  EXPECT_EQ(b.pawn_hash, pawn_hash ^ zobrist_side_key);
  b.set_castling_right(2, false);
  // Right 2 is bit 0x40, so 0xCC becomes 0x8C.
  EXPECT_EQ(b.castling_flags, 0x8C);
  EXPECT_EQ(b.hash, hash ^ zobrist_side_key ^ zobrist_castling_keys[2]);
  EXPECT_TRUE(consistent(b));
}

TEST(BoardTest, ClearingAnEmptySquareChangesNothing) {
  const Board before;
  Board b = before;
  for (Kind k : {PAWN, QUEEN, KING})
    for (Color c : {WHITE, BLACK}) b.clear_piece(k, c, 35);
  // Comparing the raw bytes covers every field at once: an unguarded removal would XOR a key in or
  // lower a sum.
  EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);
}

// Random placements and removals keep every kept field equal to its recount.
TEST(BoardTest, IncrementalFieldsFollowRandomChanges) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 random(7);
  Board b = empty_board();
  for (int step = 0; step < 3000; step++) {
    const Coord sq = Coord(random() % 64);
    // An occupied square is emptied rather than refilled, because set_piece aborts on one.
    if (b.get_kind(sq) == NULL_KIND) {
      b.set_piece(Kind(random() % 6), Color(random() % 2), sq);
    } else {
      b.clear_piece(b.get_kind(sq), b.get_color(sq), sq);
    }
    // The periods 7, 5 and 11 share no factor, so the state changes meet in varying combinations,
    // all three together every 385 steps.
    if (step % 7 == 0) b.set_color(Color(random() % 2));
    if (step % 5 == 0) b.set_castling_right(int(random() % 4), random() % 2);
    if (step % 11 == 0) b.set_en_passant_square(Coord(random() % 64));
    // Stop at the first mismatch, since later steps would carry the same error along.
    ASSERT_TRUE(consistent(b)) << "step " << step;
  }
}

TEST(BoardDeathTest, PlacingOnAnOccupiedSquareAborts) {
  Board b = empty_board();
  b.set_piece(QUEEN, WHITE, 27);
  EXPECT_DEATH(b.set_piece(QUEEN, WHITE, 27), "~occupied & masks_0\\[idx\\]");
  EXPECT_DEATH(b.set_piece(ROOK, BLACK, 27), "~occupied & masks_0\\[idx\\]");
  // Each death statement runs in a child process, so this board still holds just the queen on 27.
  // Using the empty square 28 keeps the occupancy check from being the one that fires.
  EXPECT_DEATH(b.set_piece(NULL_KIND, BLACK, 28), "k != NULL_KIND");
  EXPECT_DEATH(b.set_piece(PAWN, NULL_COLOR, 28), "c == BLACK \\|\\| c == WHITE");
  EXPECT_DEATH(b.set_piece(PAWN, WHITE, Coord(64)), "idx < 64");
}

}  // namespace
