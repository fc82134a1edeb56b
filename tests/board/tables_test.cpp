// The lookup tables: rotated layouts, diagonal geometry, leaper attacks, every sliding
// lookup against a plain ray walk on the unrotated board, and the multiplication lookups the
// board uses against the line-by-line ones.
#include <gtest/gtest.h>

#include <random>

#include "board/board.h"
#include "board_checks.h"

namespace {

bitboard squares(std::initializer_list<int> list) {
  bitboard set = 0;
  for (int sq : list) set |= bitboard(1) << sq;
  return set;
}

// Squares reached from sq stepping (df, dr) until the edge or the first occupied square.
bitboard ray_walk(int sq, int df, int dr, bitboard occupied) {
  bitboard set = 0;
  int f = sq % 8 + df, r = sq / 8 + dr;
  while (f >= 0 && f < 8 && r >= 0 && r < 8) {
    set |= bitboard(1) << (r * 8 + f);
    if (occupied & (bitboard(1) << (r * 8 + f))) break;
    f += df;
    r += dr;
  }
  return set;
}

// The occupancy of a set in the three rotated layouts, built square by square.
struct Rotated {
  bitboard o45 = 0, o90 = 0, o135 = 0;
  explicit Rotated(bitboard occupied) {
    for (int sq = 0; sq < 64; sq++)
      if (occupied & masks_0[sq]) {
        o45 |= masks_45[sq];
        o90 |= masks_90[sq];
        o135 |= masks_135[sq];
      }
  }
};

TEST(TablesTest, RotatedLayouts) {
  EXPECT_EQ(masks_45[0], bitboard(1) << 0);     // a1
  EXPECT_EQ(masks_45[8], bitboard(1) << 1);     // a2
  EXPECT_EQ(masks_45[1], bitboard(1) << 2);     // b1
  EXPECT_EQ(masks_45[63], bitboard(1) << 63);   // h8
  EXPECT_EQ(masks_45[56], bitboard(1) << 28);   // a8 starts the long anti-diagonal
  EXPECT_EQ(masks_45[7], bitboard(1) << 35);    // h1 ends it
  EXPECT_EQ(masks_135[56], bitboard(1) << 0);   // a8
  EXPECT_EQ(masks_135[57], bitboard(1) << 1);   // b8
  EXPECT_EQ(masks_135[48], bitboard(1) << 2);   // a7
  EXPECT_EQ(masks_135[7], bitboard(1) << 63);   // h1
  EXPECT_EQ(masks_135[63], bitboard(1) << 28);  // h8 starts the long diagonal
  EXPECT_EQ(masks_90[56], bitboard(1) << 0);    // a8
  EXPECT_EQ(masks_90[0], bitboard(1) << 7);     // a1
  EXPECT_EQ(masks_90[7], bitboard(1) << 63);    // h1

  // Each layout is a permutation of the 64 bits, and rot_* inverts the diagonal ones.
  bitboard all45 = 0, all90 = 0, all135 = 0;
  for (int sq = 0; sq < 64; sq++) {
    EXPECT_EQ(masks_0[sq], bitboard(1) << sq);
    all45 |= masks_45[sq];
    all90 |= masks_90[sq];
    all135 |= masks_135[sq];
    EXPECT_EQ(rot_45[std::countr_zero(masks_45[sq])], sq);
    EXPECT_EQ(rot_135[std::countr_zero(masks_135[sq])], sq);
    EXPECT_EQ(diag_shifts_45[sq] + diag_bitpos_45[sq], std::countr_zero(masks_45[sq])) << sq;
    EXPECT_EQ(diag_shifts_135[sq] + diag_bitpos_135[sq], std::countr_zero(masks_135[sq])) << sq;
    EXPECT_EQ(diag_widths_45[sq], 8 - std::abs(sq % 8 + sq / 8 - 7)) << sq;
    EXPECT_EQ(diag_widths_135[sq], 8 - std::abs(sq % 8 - sq / 8)) << sq;
  }
  EXPECT_EQ(all45, ~bitboard(0));
  EXPECT_EQ(all90, ~bitboard(0));
  EXPECT_EQ(all135, ~bitboard(0));
}

TEST(TablesTest, LeaperAttacks) {
  EXPECT_EQ(knight_attacks[0], squares({17, 10}));  // a1: b3, c2
  EXPECT_EQ(std::popcount(knight_attacks[27]), 8);  // d4
  EXPECT_EQ(knight_attacks[27], squares({10, 12, 17, 21, 33, 37, 42, 44}));
  EXPECT_EQ(knight_attacks[7], squares({13, 22}));     // h1: f2, g3
  EXPECT_EQ(king_attacks[63], squares({62, 54, 55}));  // h8: g8, g7, h7
  EXPECT_EQ(std::popcount(king_attacks[27]), 8);
  EXPECT_EQ(king_attacks[0], squares({1, 8, 9}));
  EXPECT_EQ(pawn_attacks[WHITE][12], squares({19, 21}));  // e2: d3, f3
  EXPECT_EQ(pawn_attacks[WHITE][8], squares({17}));       // a2: b3 only
  EXPECT_EQ(pawn_attacks[BLACK][55], squares({46}));      // h7: g6 only
  EXPECT_EQ(pawn_attacks[BLACK][52], squares({43, 45}));  // e7: d6, f6
}

TEST(TablesTest, SlidingExamples) {
  Board b(Board::ZEROED);
  b.clear();
  EXPECT_EQ(std::popcount(b.rook_attacks(0)), 14);
  b.set_piece(KNIGHT, WHITE, 1);  // b1
  b.set_piece(PAWN, BLACK, 8);    // a2
  EXPECT_EQ(b.rook_attacks(0), squares({1, 8}));

  Board e(Board::ZEROED);
  e.clear();
  EXPECT_EQ(e.bishop_attacks(2), squares({9, 16, 11, 20, 29, 38, 47}));  // c1
  e.set_piece(PAWN, WHITE, 20);                                          // e3
  EXPECT_EQ(e.bishop_attacks(2), squares({9, 16, 11, 20}));
}

// Every square, every direction, on the empty board and on random occupancies: the rotated
// lookup equals the walk, first blocker included, whatever stands on the neighbouring lines.
TEST(TablesTest, SlidingLookupsMatchRayWalk) {
  std::mt19937_64 random(20261221);
  for (int trial = 0; trial < 200; trial++) {
    const bitboard occupied = trial == 0 ? 0 : random() & random();
    const Rotated r(occupied);
    for (int sq = 0; sq < 64; sq++) {
      const Coord s = Coord(sq);
      ASSERT_EQ(rank_attack(s, occupied),
                ray_walk(sq, 1, 0, occupied) | ray_walk(sq, -1, 0, occupied))
          << "rank, square " << sq << " occupancy " << occupied;
      ASSERT_EQ(file_attack(s, r.o90), ray_walk(sq, 0, 1, occupied) | ray_walk(sq, 0, -1, occupied))
          << "file, square " << sq << " occupancy " << occupied;
      ASSERT_EQ(diag_attack_45(s, r.o45),
                ray_walk(sq, 1, -1, occupied) | ray_walk(sq, -1, 1, occupied))
          << "anti-diagonal, square " << sq << " occupancy " << occupied;
      ASSERT_EQ(diag_attack_135(s, r.o135),
                ray_walk(sq, 1, 1, occupied) | ray_walk(sq, -1, -1, occupied))
          << "diagonal, square " << sq << " occupancy " << occupied;
    }
  }
}

// The board's rook and bishop attacks (one multiplication each) against the rank, file and
// diagonal lookups of the rotated layouts, from every square, over the occupancies of the
// perft and WAC suites and the positions two moves further on and over random ones sparse
// and dense; and from each square over every occupancy of its lines, edges included (where
// a lookup that mixed up two occupancies would show).
TEST(TablesTest, MultiplicationLookupsMatchTheLineLookups) {
  std::vector<bitboard> occupancies;
  for (const char* name : {"perftsuite.epd", "wac.epd"})
    for (const Board& b : board_checks::suite_trees(name, 2)) occupancies.push_back(b.occupied);
  ASSERT_GT(occupancies.size(), 100000u);
  std::mt19937_64 random(20270103);
  for (int trial = 0; trial < 3000; trial++) {
    const bitboard r = random();
    occupancies.push_back(trial % 3 == 0 ? r & random() & random() : trial % 3 == 1 ? r : r | random());
  }
  for (const bitboard occupied : occupancies) {
    const Rotated r(occupied);
    for (int sq = 0; sq < 64; sq++) {
      const Coord s = Coord(sq);
      ASSERT_EQ(rook_attacks_at(s, occupied), rank_attack(s, occupied) | file_attack(s, r.o90))
          << "rook, square " << sq << " occupancy " << occupied;
      ASSERT_EQ(bishop_attacks_at(s, occupied),
                diag_attack_45(s, r.o45) | diag_attack_135(s, r.o135))
          << "bishop, square " << sq << " occupancy " << occupied;
    }
  }
  for (int sq = 0; sq < 64; sq++) {
    const Coord s = Coord(sq);
    for (const bitboard lines : {rook_rays[sq], bishop_rays[sq]}) {
      bitboard subset = 0;
      do {
        const Rotated r(subset);
        if (lines == rook_rays[sq])
          ASSERT_EQ(rook_attacks_at(s, subset), rank_attack(s, subset) | file_attack(s, r.o90))
              << "rook, square " << sq << " occupancy " << subset;
        else
          ASSERT_EQ(bishop_attacks_at(s, subset),
                    diag_attack_45(s, r.o45) | diag_attack_135(s, r.o135))
              << "bishop, square " << sq << " occupancy " << subset;
        subset = (subset - lines) & lines;
      } while (subset);
    }
  }
}

TEST(TablesTest, PawnStructureMasks) {
  EXPECT_EQ(squares_ahead[WHITE][12], 0xFFFFFFFFFFFF0000ULL);  // e2: ranks 3 to 8
  EXPECT_EQ(squares_ahead[BLACK][52], 0x0000FFFFFFFFFFFFULL);  // e7: ranks 1 to 6
  EXPECT_EQ(squares_ahead[WHITE][63], 0u);
  EXPECT_EQ(squares_ahead[BLACK][0], 0u);
  EXPECT_EQ(adjacent_files[0], 0x0202020202020202ULL);   // a-file: b only
  EXPECT_EQ(adjacent_files[63], 0x4040404040404040ULL);  // h-file: g only
  EXPECT_EQ(adjacent_files[28], 0x2828282828282828ULL);  // e-file: d and f
}

}  // namespace
