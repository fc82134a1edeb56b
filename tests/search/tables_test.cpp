// The repetition table, the store side of the transposition table and the cache of static
// evaluations.
#include <gtest/gtest.h>

#include <memory>

#include "board/board.h"
#include "search/repetition.h"
#include "search/search_engine.h"
#include "search_parts.h"

namespace {

// Nothing but the hash tells these otherwise zeroed boards apart, so a test can pick the
// repetition key or the table slot directly, without setting up a position.
Board board_with_hash(hash_t h) {
  Board b(Board::ZEROED);
  b.hash = h;
  return b;
}

TEST(Repetition_Table, PushClearAndCounts) {
  Repetition_Table t;
  const Board a = board_with_hash(0x1234), other = board_with_hash(0x1235);
  EXPECT_EQ(t.count(a), 0);
  t.push(other);
  t.push(a);
  EXPECT_EQ(t.positions(), 2u);
  t.clear();
  EXPECT_EQ(t.positions(), 0u);  // no key left behind
  EXPECT_EQ(t.count(a, 0), 0);   // nor the game's position
  t.push(a);
  t.push(a);
  EXPECT_EQ(t.count(a), 2);
  EXPECT_EQ(t.count(other), 0);
  EXPECT_FALSE(t.is_triple(a));
  t.push(a);
  EXPECT_TRUE(t.is_triple(a));
  // Beyond three (moves entered in force mode) the position stays a repetition draw.
  t.push(a);
  EXPECT_EQ(t.count(a), 4);
  EXPECT_TRUE(t.is_triple(a));
  // The engine forgets the game's positions with everything else.
  auto e = std::make_unique<Search_Engine>();
  e->add_game_position(a);
  EXPECT_EQ(e->repetitions().positions(), 1u);
  e->reset();
  EXPECT_EQ(e->repetitions().positions(), 0u);
}

TEST(Repetition_Table, SearchLineCountsWithTheGame) {
  Repetition_Table t;
  const Board a = board_with_hash(0x1234), other = board_with_hash(0x1235);
  t.push(a);
  t.line_push(other);
  t.line_push(a);
  EXPECT_EQ(t.count(a), 2);  // once in the game, once on the line
  EXPECT_EQ(t.count(other), 1);
  t.line_pop();
  EXPECT_EQ(t.count(a), 1);
  t.line_pop();
  EXPECT_EQ(t.count(other), 0);
  EXPECT_EQ(t.positions(), 1u);  // the line never touches the game's table
  t.line_push(other);
  t.clear_line();
  EXPECT_EQ(t.count(other), 0);
}

TEST(Repetition_Table, HoldsAThousandPositionsAndMore) {
  Repetition_Table t;
  for (hash_t h = 1; h <= 5000; ++h) t.push(board_with_hash(h * 0x9e3779b97f4a7c15ULL));
  EXPECT_EQ(t.positions(), 5000u);
  EXPECT_EQ(t.count(board_with_hash(77 * 0x9e3779b97f4a7c15ULL)), 1);
}

// Positions whose hashes share their low bits fall in the same slot of the filters that spare
// the scan of the line and the game's lookup: each is still counted on its own, and a slot
// emptied by pops or by clearing tells again that a position is absent.
TEST(Repetition_Table, PositionsSharingAFilterSlotCountApart) {
  Repetition_Table t;
  const Board a = board_with_hash(0xABC), b = board_with_hash(0x1ABC),
              c = board_with_hash(0x7F000ABC), d = board_with_hash(0xABD);
  t.push(a);
  EXPECT_EQ(t.count(b), 0);
  EXPECT_EQ(t.count(a), 1);
  t.line_push(b);
  t.line_push(c);
  t.line_push(b);
  EXPECT_EQ(t.count(a), 1);
  EXPECT_EQ(t.count(b), 2);
  EXPECT_EQ(t.count(c), 1);
  EXPECT_EQ(t.count(d), 0);
  t.line_pop();
  EXPECT_EQ(t.count(b), 1);
  t.line_pop();
  t.line_pop();
  EXPECT_EQ(t.count(b), 0);
  EXPECT_EQ(t.count(c), 0);
  t.line_push(d);
  t.line_push(b);
  t.clear_line();
  EXPECT_EQ(t.count(d), 0);
  EXPECT_EQ(t.count(b), 0);
  // Alone in its slot and last on the line, as the node search asks; alone in its slot
  // under another position's; sharing it with the one last on the line.
  t.line_push(b);
  EXPECT_EQ(t.count(b), 1);
  t.line_push(d);
  EXPECT_EQ(t.count(b), 1);
  t.line_push(c);
  EXPECT_EQ(t.count(b), 1);
  EXPECT_EQ(t.count(c), 1);
  EXPECT_EQ(t.count(a), 1);  // in the game only
  t.clear_line();
  t.line_push(c);
  EXPECT_EQ(t.count(b), 0);
  t.line_push(a);
  EXPECT_EQ(t.count(a), 2);
  t.clear();
  t.clear_line();
  EXPECT_EQ(t.count(a), 0);
  t.push(b);
  EXPECT_EQ(t.count(a), 0);
  EXPECT_EQ(t.count(b), 1);
}

// At ply 0 the game's position is the root itself, counted in the game and on the line for
// one occurrence; anywhere else, and for any other position, every entry counts.
TEST(Repetition_Table, TheRootIsNoRepetitionOfItself) {
  Repetition_Table t;
  const Board earlier = board_with_hash(0x1234), now = board_with_hash(0x1235);
  t.push(earlier);
  t.push(now);
  t.line_push(now);
  EXPECT_EQ(t.count(now, 0), 1);
  EXPECT_EQ(t.count(now, 2), 2);
  t.line_push(earlier);
  EXPECT_EQ(t.count(earlier, 0), 2);  // a root that is not the game's position
  t.push(earlier);                    // now it is, seen once before
  EXPECT_EQ(t.count(earlier, 0), 2);
}

// Squares count from a1 = 0 along the ranks: e2 is 8 + 4 = 12 and e4 is 24 + 4 = 28.
const Move E2E4(12, 28, WHITE, PAWN);
const Move G1F3(6, 21, WHITE, KNIGHT);

TEST(Transposition_Store, SlotBoundAndCounters) {
  auto engine = std::make_unique<Search_Engine>();
  Search_Parts e{*engine};
  const Search_Record& r = e.record();
  const Board b = board_with_hash(5 * 1048576ULL + 7);
  EXPECT_EQ(&e.tt_slot(b), &e.table()[7]);
  const Move_Vector pv(E2E4);
  struct Case {
    Score s;
    int alpha, beta;
    uint8 bound;
  } cases[] = {{50, 10, 50, BOUND_LOWER},
               {60, 10, 50, BOUND_LOWER},
               {30, 10, 50, BOUND_EXACT},
               {10, 10, 50, BOUND_UPPER},
               {-5, 10, 50, BOUND_UPPER}};
  for (const Case& c : cases) {
    e.tt_update(b, 5, 3, pv, c.s, c.alpha, c.beta);
    EXPECT_EQ(e.table()[7].load().bound, c.bound) << c.s;
    EXPECT_EQ(e.table()[7].load().score, c.s);
    EXPECT_EQ(e.table()[7].load().key, b.hash);
    EXPECT_EQ(e.table()[7].load().best_move, E2E4);
    EXPECT_EQ(e.table()[7].load().depth, 5);
  }
  EXPECT_EQ(r.tt_writes, 5u);
  EXPECT_EQ(r.tt_collisions, 0u);
  // Another position in the same slot is a collision; a miss when looked up.
  const Board c = board_with_hash(3 * 1048576ULL + 7);
  e.tt_update(c, 200, 0, pv, 0, -1, 1);
  EXPECT_EQ(r.tt_collisions, 1u);
  EXPECT_EQ(e.table()[7].load().depth, 200 - 256);  // the low 8 bits, as a negative depth
  EXPECT_EQ(e.tt_move(b), NULL_MOVE);
  EXPECT_EQ(r.tt_misses, 1u);
  EXPECT_EQ(e.tt_move(c), E2E4);
  EXPECT_EQ(r.tt_hits, 1u);
}

TEST(Transposition_Store, ResultWithoutMoveNeverReplaces) {
  auto engine = std::make_unique<Search_Engine>();
  Search_Parts e{*engine};
  const Search_Record& r = e.record();
  const Board b = board_with_hash(0xabc00001);
  const Move_Vector empty;
  e.tt_update(b, 3, 0, empty, -40, -20, 20);  // empty slot: written with NULL_MOVE
  EXPECT_EQ(e.tt_slot(b).load().bound, BOUND_UPPER);
  EXPECT_EQ(e.tt_slot(b).load().best_move, NULL_MOVE);
  e.tt_update(b, 4, 0, Move_Vector(G1F3), 10, -20, 20);
  e.tt_update(b, 9, 0, empty, -90, -20, 20);  // occupied: nothing stored
  EXPECT_EQ(e.tt_slot(b).load().best_move, G1F3);
  EXPECT_EQ(e.tt_slot(b).load().depth, 4);
  EXPECT_EQ(r.tt_writes, 2u);
  engine->reset();
  EXPECT_EQ(e.tt_slot(b).load().key, 0u);
  EXPECT_EQ(r.tt_writes, 0u);
}

TEST(Transposition_Store, MateScoresCountFromTheNode) {
  auto engine = std::make_unique<Search_Engine>();
  Search_Parts e{*engine};
  const Board b = board_with_hash(0x77);
  const Move_Vector pv(E2E4);
  struct Case {
    Score s;
    int ply;
    Score stored;
  } cases[] = {{20000 - 10, 4, 20000 - 6}, {-(20000 - 10), 4, -(20000 - 6)},
               {19744, 4, 19744},          {19745, 4, 19749},
               {-19745, 2, -19747},        {300, 7, 300}};
  for (const Case& c : cases) {
    e.tt_update(b, 2, c.ply, pv, c.s, -30000, 30000);
    EXPECT_EQ(e.tt_slot(b).load().score, c.stored) << c.s << " at ply " << c.ply;
  }
}

// The cache gives what the evaluation computes, for every rule set, also for two positions
// with the same hash that the evaluation tells apart: the same pieces, once with White
// castled and once set up by FEN.
TEST(Eval_Cache, GivesTheEvaluationOfEveryPosition) {
  auto engine = std::make_unique<Search_Engine>();
  Search_Parts e{*engine};
  Board castled =
      Board::from_fen("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", false);
  Move_Vector moves(castled);
  bool played = false;
  for (int i = 0; i < moves.count && !played; ++i)
    if (castled.to_calg(moves.moves[i]) == "e1g1") played = castled.apply(moves.moves[i]);
  ASSERT_TRUE(played);
  const Board set_up = Board::from_fen(castled.to_fen(), false);
  ASSERT_EQ(castled.hash, set_up.hash);
  Board after_reply = set_up;
  ASSERT_TRUE(after_reply.apply(Move_Vector(after_reply).moves[0]));

  for (const Rule_Set_Id id : {RULES_TUNED, RULES_CLASSIC, RULES_TUNED}) {
    const Score castled_score = engine->evaluate(castled, id);
    const Score set_up_score = engine->evaluate(set_up, id);
    EXPECT_NE(castled_score, set_up_score) << id;  // the castled bonus
    // Each twice: computed, then (in the tuned set) from the cache.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(e.static_eval(castled), castled_score) << id;
      EXPECT_EQ(e.static_eval(set_up), set_up_score) << id;
      EXPECT_EQ(e.static_eval(after_reply), engine->evaluate(after_reply, id)) << id;
    }
  }
}

}  // namespace
