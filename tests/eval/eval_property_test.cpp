// The evaluation over many positions (the EPD files of the data directory, random legal
// games, positions with promoted material): every term and the total agree with the
// square-by-square reference, and the mirrored position with the other side to move
// scores the same.
#include <gtest/gtest.h>

#include <vector>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "reference_eval.h"
#include "test_positions.h"

namespace {

std::vector<Board> all_positions() {
  std::vector<Board> boards;
  for (const char* name : {"perft.epd", "perftsuite.epd", "wac.epd"}) {
    std::vector<Board> more = eval_test::epd_positions(name);
    EXPECT_FALSE(more.empty()) << name;
    boards.insert(boards.end(), more.begin(), more.end());
  }
  std::vector<Board> games = eval_test::random_game_positions(30, 160, 20261221);
  boards.insert(boards.end(), games.begin(), games.end());
  std::vector<Board> special = eval_test::special_positions();
  boards.insert(boards.end(), special.begin(), special.end());
  return boards;
}

const std::vector<Board>& positions() {
  static const std::vector<Board> boards = all_positions();
  return boards;
}

TEST(EvalPropertyTest, TermsAgreeWithTheReference) {
  int castled = 0, promoted = 0;
  for (const Board& b : positions()) {
    Eval e(b);
    const std::string where = b.to_fen();
    for (Color c : {WHITE, BLACK}) {
      ASSERT_EQ(e.cannot_mate(c), reference::cannot_mate(b, c)) << where << " colour " << c;
      ASSERT_EQ(e.mobility(c), reference::mobility(b, c)) << where << " colour " << c;
      ASSERT_EQ(e.king_shelter(c), reference::king_shelter(b, c)) << where << " colour " << c;
      ASSERT_EQ(e.outposts(c), reference::outposts(b, c)) << where << " colour " << c;
      ASSERT_EQ(e.pawn_structure(c), reference::pawn_structure(b, c)) << where << " colour " << c;
    }
    // The pawn table is warm with the positions before this one, some with the same pawns.
    ASSERT_EQ(Eval(b).evaluate(), reference::evaluate(b)) << where;
    if (b.castling_flags & 0x33) castled++;
    if (b.material[WHITE] + b.material[BLACK] > TOTAL_MATERIAL) promoted++;
  }
  // The set must reach the castled-king and the promoted-material cases.
  EXPECT_GT(castled, 0);
  EXPECT_GT(promoted, 0);
}

TEST(EvalPropertyTest, MirroredPositionScoresTheSame) {
  for (const Board& b : positions()) {
    const Board m = eval_test::mirrored(b);
    ASSERT_EQ(Eval(m).evaluate(), Eval(b).evaluate()) << b.to_fen() << " mirrored " << m.to_fen();
    Eval e(b), f(m);
    for (Color c : {WHITE, BLACK}) {
      ASSERT_EQ(f.mobility(invert(c)), e.mobility(c)) << b.to_fen();
      ASSERT_EQ(f.king_shelter(invert(c)), e.king_shelter(c)) << b.to_fen();
      ASSERT_EQ(f.outposts(invert(c)), e.outposts(c)) << b.to_fen();
      ASSERT_EQ(f.pawn_structure(invert(c)), e.pawn_structure(c)) << b.to_fen();
    }
  }
}

TEST(EvalPropertyTest, CachedPawnTermEqualsComputedOne) {
  for (const Board& b : positions()) {
    if (b.pawn_hash == 0) continue;  // pawnless, Black to move: see PawnHashTest
    pawn_table[pawn_slot(b.pawn_hash)].key = 0;
    const std::uint64_t hits = ph_hits, misses = ph_misses;
    const Score computed = Eval(b).pawn_score();
    const Score cached = Eval(b).pawn_score();
    ASSERT_EQ(ph_misses - misses, 1u);
    ASSERT_EQ(ph_hits - hits, 1u);
    ASSERT_EQ(cached, computed) << b.to_fen();
    ASSERT_EQ(computed,
              Score(reference::pawn_structure(b, WHITE) - reference::pawn_structure(b, BLACK)))
        << b.to_fen();
  }
}

}  // namespace
