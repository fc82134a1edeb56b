// The pawn hash table: hits return the stored score, misses compute and store it, a
// different structure in the same slot counts a collision and replaces the entry. The
// table and counters are process-wide and never reset, so the checks look at differences.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "eval/pawns.h"

namespace {

struct Counters {
  std::uint64_t hits, misses, writes, collisions;
  static Counters now() { return {ph_hits, ph_misses, ph_writes, ph_collisions}; }
  Counters since(const Counters& before) const {
    return {hits - before.hits, misses - before.misses, writes - before.writes,
            collisions - before.collisions};
  }
};

Board fen(const std::string& text) { return Board::from_fen(text, false); }

TEST(PawnHashTest, EntryLayout) {
  EXPECT_EQ(sizeof(Pawn_Entry), 16u);
  EXPECT_EQ(PAWN_TABLE_SIZE, 1048576u);
  EXPECT_EQ(sizeof(pawn_table), 16u * 1048576u);
}

TEST(PawnHashTest, SecondProbeHitsAndReadsTheStoredScore) {
  const Board b = fen("4k3/8/4p3/3P4/2P5/8/8/4K3 w - - 0 1");
  Pawn_Entry& slot = pawn_table[b.pawn_hash % PAWN_TABLE_SIZE];
  slot.key = 0;  // start from an empty slot whatever ran before

  Counters before = Counters::now();
  EXPECT_EQ(Eval(b).pawn_score(), 115);
  Counters d = Counters::now().since(before);
  EXPECT_EQ(d.hits, 0u);
  EXPECT_EQ(d.misses, 1u);
  EXPECT_EQ(d.writes, 1u);
  EXPECT_EQ(d.collisions, 0u) << "an empty slot is no collision";
  EXPECT_EQ(slot.key, b.pawn_hash);
  EXPECT_EQ(slot.score, 115);

  before = Counters::now();
  EXPECT_EQ(Eval(b).pawn_score(), 115);
  d = Counters::now().since(before);
  EXPECT_EQ(d.hits, 1u);
  EXPECT_EQ(d.misses, 0u);
  EXPECT_EQ(d.writes, 0u);

  // A hit does not recompute: a planted score comes back as it is.
  slot.score = -1234;
  EXPECT_EQ(Eval(b).pawn_score(), -1234);
  const int planted = Eval(b).evaluate();
  slot.key = 0;
  EXPECT_EQ(planted - Eval(b).evaluate(), -1234 - 115)
      << "evaluate takes the pawn term from the table";
  EXPECT_EQ(Eval(b).pawn_score(), 115);
}

TEST(PawnHashTest, SideToMoveSelectsAnotherSlotWithTheSameScore) {
  const Board white = fen("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  const Board black = fen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1");
  EXPECT_NE(white.pawn_hash, black.pawn_hash);
  EXPECT_EQ(Eval(white).pawn_score(), 30);
  EXPECT_EQ(Eval(black).pawn_score(), 30);
  EXPECT_EQ(pawn_table[white.pawn_hash % PAWN_TABLE_SIZE].key, white.pawn_hash);
  EXPECT_EQ(pawn_table[black.pawn_hash % PAWN_TABLE_SIZE].key, black.pawn_hash);
}

TEST(PawnHashTest, PieceOnAStopSquareSharesTheEntryButNotTheValue) {
  // A Black knight on d4 blocks the pawn on d3, which is then no longer backward: the two
  // positions have the same pawns and so one entry, which holds the value without the
  // knight (20); the blocked position's term (40) is made from it on every probe.
  const Board open = fen("4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1");
  const Board blocked = fen("4k3/8/8/4p3/3nP3/3P4/8/4K3 w - - 0 1");
  ASSERT_EQ(open.pawn_hash, blocked.pawn_hash);
  EXPECT_EQ(Eval(open).pawn_structure(WHITE), 0);
  EXPECT_EQ(Eval(blocked).pawn_structure(WHITE), 20);
  Pawn_Entry& slot = pawn_table[pawn_slot(open.pawn_hash)];

  for (const bool open_first : {true, false}) {
    slot.key = 0;
    const Counters before = Counters::now();
    const Board& first = open_first ? open : blocked;
    const Board& second = open_first ? blocked : open;
    EXPECT_EQ(Eval(first).pawn_score(), open_first ? 20 : 40);
    EXPECT_EQ(Eval(second).pawn_score(), open_first ? 40 : 20);
    const Counters d = Counters::now().since(before);
    EXPECT_EQ(d.misses, 1u);
    EXPECT_EQ(d.hits, 1u) << "the second position reads the first one's entry";
    EXPECT_EQ(slot.key, open.pawn_hash);
    EXPECT_EQ(slot.score, 20);
  }
  slot.key = 0;
}

// Families of positions with the same pawns and side to move, some with a piece on a pawn's
// stop square, where that piece changes the pawn's value.
const char* const SHARED_PAWN_POSITIONS[] = {
    // d3 is backward (its stop square d4 is attacked from e5) unless a piece stands on d4.
    "4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/4p3/3nP3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/4p3/3BP3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/4p3/4P3/3P4/8/4K3 b - - 0 1",
    "4k3/8/8/4p3/3nP3/3P4/8/4K3 b - - 0 1",
    // d4 is connected through e5 ahead of it unless a piece on d5 blocks it.
    "4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1",
    "4k3/8/8/3nP3/3P4/8/8/4K3 w - - 0 1",
    "4k3/8/8/3RP3/3P4/8/8/4K3 w - - 0 1",
    // The same for Black: e5 connected through d4, blocked from e4.
    "4k3/8/8/4p3/3p4/8/8/4K3 b - - 0 1",
    "4k3/8/8/4p3/3pN3/8/8/4K3 b - - 0 1",
    "4k3/8/8/4p3/3pb3/8/8/4K3 b - - 0 1",
    // A middle game: Nc3 stands in front of the backward c2 pawn (b3 ahead, c3 attacked
    // from d4).
    "r1bqkb1r/pp3ppp/2n2n2/4p3/3p4/1P6/P1P2PPP/RNBQKBNR w KQkq - 0 6",
    "r1bqkb1r/pp3ppp/2n2n2/4p3/3p4/1PN5/P1P2PPP/R1BQKBNR w KQkq - 0 6",
};

// The whole pawn table emptied, as it is when the program starts.
void empty_pawn_table() { std::memset(static_cast<void*>(pawn_table), 0, sizeof pawn_table); }

TEST(PawnHashTest, EvaluationDoesNotDependOnWhatWasEvaluatedBefore) {
  std::vector<Board> boards;
  for (const char* f : SHARED_PAWN_POSITIONS) boards.push_back(fen(f));
  const size_t n = boards.size();

  std::vector<int> alone(n), forward_order(n), reverse_order(n);
  for (size_t i = 0; i < n; i++) {
    empty_pawn_table();
    alone[i] = Eval(boards[i]).evaluate();
  }
  empty_pawn_table();
  for (size_t i = 0; i < n; i++) forward_order[i] = Eval(boards[i]).evaluate();
  // The table now holds the first order's entries, as it would later in a search.
  for (size_t i = n; i-- > 0;) reverse_order[i] = Eval(boards[i]).evaluate();

  for (size_t i = 0; i < n; i++) {
    EXPECT_EQ(forward_order[i], alone[i]) << SHARED_PAWN_POSITIONS[i];
    EXPECT_EQ(reverse_order[i], alone[i]) << SHARED_PAWN_POSITIONS[i];
  }
  // The blockers must make a difference, or the set shows nothing.
  EXPECT_NE(alone[0], alone[1]);
  EXPECT_NE(alone[5], alone[6]);
  EXPECT_NE(alone[8], alone[9]);
  EXPECT_NE(alone[11], alone[12]);
  empty_pawn_table();
}

TEST(PawnHashTest, PawnlessWithBlackToMoveHasKeyZero) {
  // No pawns and Black to move: the pawn hash is 0, the mark of an unwritten slot, so slot
  // 0 answers it as a hit with score 0, which is also the right value.
  const Board b = fen("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  ASSERT_EQ(b.pawn_hash, 0u);
  Pawn_Entry& slot = pawn_table[0];
  const Pawn_Entry saved = slot;
  slot = Pawn_Entry{0, 0, 0};
  const std::uint64_t hits = ph_hits;
  EXPECT_EQ(Eval(b).pawn_score(), 0);
  EXPECT_EQ(ph_hits - hits, 1u);
  slot = saved;
}

// Two positions whose pawn hashes differ but share a slot: one White and one Black pawn
// placed anywhere on ranks 2 to 7, either side to move, give 4,608 structures, and among
// them some pairs meet in a table of 2^20 slots.
std::pair<std::string, std::string> colliding_positions() {
  std::unordered_map<std::size_t, std::string> seen;
  for (int side = 0; side < 2; side++)
    for (int w = 8; w < 56; w++)
      for (int bl = 8; bl < 56; bl++) {
        if (w == bl) continue;
        std::string rows[8];
        for (int r = 0; r < 8; r++) rows[r] = "........";
        rows[w / 8][w % 8] = 'P';
        rows[bl / 8][bl % 8] = 'p';
        rows[0][0] = 'K';  // a1
        rows[7][7] = 'k';  // h8
        std::string text;
        for (int r = 7; r >= 0; r--) {
          int empty = 0;
          for (char ch : rows[r]) {
            if (ch == '.') {
              empty++;
              continue;
            }
            if (empty) text += char('0' + empty);
            empty = 0;
            text += ch;
          }
          if (empty) text += char('0' + empty);
          if (r) text += '/';
        }
        text += side ? " b - - 0 1" : " w - - 0 1";
        const Board b = fen(text);
        auto [it, fresh] = seen.emplace(b.pawn_hash % PAWN_TABLE_SIZE, text);
        if (!fresh && fen(it->second).pawn_hash != b.pawn_hash) return {it->second, text};
      }
  return {};
}

TEST(PawnHashTest, CollidingStructureReplacesTheEntry) {
  const auto [first, second] = colliding_positions();
  ASSERT_FALSE(first.empty()) << "no two structures share a slot";
  const Board a = fen(first), b = fen(second);
  ASSERT_EQ(a.pawn_hash % PAWN_TABLE_SIZE, b.pawn_hash % PAWN_TABLE_SIZE);
  ASSERT_NE(a.pawn_hash, b.pawn_hash);
  Pawn_Entry& slot = pawn_table[a.pawn_hash % PAWN_TABLE_SIZE];

  const Score score_a = Eval(a).pawn_score();
  EXPECT_EQ(slot.key, a.pawn_hash);

  Counters before = Counters::now();
  const Score score_b = Eval(b).pawn_score();
  Counters d = Counters::now().since(before);
  EXPECT_EQ(d.hits, 0u);
  EXPECT_EQ(d.misses, 1u);
  EXPECT_EQ(d.writes, 1u);
  EXPECT_EQ(d.collisions, 1u);
  EXPECT_EQ(slot.key, b.pawn_hash);
  EXPECT_EQ(slot.score, score_b);
  EXPECT_EQ(score_b, Score(Eval(b).pawn_structure(WHITE) - Eval(b).pawn_structure(BLACK)));

  // The first structure was replaced: probing it again misses and collides in turn.
  before = Counters::now();
  EXPECT_EQ(Eval(a).pawn_score(), score_a);
  d = Counters::now().since(before);
  EXPECT_EQ(d.misses, 1u);
  EXPECT_EQ(d.collisions, 1u);
  EXPECT_EQ(slot.key, a.pawn_hash);
}

}  // namespace
