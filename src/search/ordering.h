// The move-ordering tables of one engine and their rules: the killer moves of each ply (the
// last two quiet moves that cut off there, and a mate killer), kept at cut-offs; the history
// of the best moves stored, by squares, and of the moves that mated, kept at stores; the
// tuned rules' cut-off and continuation histories of quiet moves, kept at cut-offs. Every
// search ages them, a new game (or every search while pondering is on) clears them. And the
// sorts of a move list by its ordering scores.
#pragma once

#include <cstdint>
#include <memory>

#include "board/move.h"
#include "search/divisor.h"
#include "search/limits.h"

struct Ordering_Tables {
  typedef std::uint64_t counter;

  // By from and to square: the counter of best moves and that of mates, side by side, since
  // every quiet move's score reads both.
  struct History_Counts {
    counter moves;
    counter mates;
  };
  History_Counts history[64][64];
  counter history_max;
  counter mate_history_max;
  // history_max and mate_history_max as divisors, set again by the scoring when they change.
  Invariant_Divisor history_divisor, mate_history_divisor;
  // By side, from and to square: the cut-off history of quiet moves (with the rules'
  // cutoff_history), between -CUTOFF_HISTORY_MAX and CUTOFF_HISTORY_MAX.
  static constexpr int CUTOFF_HISTORY_MAX = 16384;
  std::int16_t cutoff_history[2][64][64];
  // By the move before (its side, kind and square reached) and the move (its kind and square
  // reached): the continuation history of quiet moves (with the rules' continuation_history),
  // within the same limits. On the heap: it is too large for a stack.
  static constexpr int CONTINUATION_SIZE = 2 * 6 * 64 * 6 * 64;
  std::unique_ptr<std::int16_t[]> continuation{new std::int16_t[CONTINUATION_SIZE]()};
  // Whether an entry may be other than zero, so that rules that never write the table do not
  // walk it at every search.
  bool continuation_written = false;
  Move killers[MAX_PLY];
  Move killers2[MAX_PLY];
  Move mate_killers[MAX_PLY];

  Ordering_Tables() { clear(); }
  void clear();
  // A quarter of every history counter, and the killers two plies nearer the root (the
  // root of the next search is two plies on).
  void age();
  // Move m, the list's move i, cut off with score s at this ply.
  void collect_fail_high(int ply, const Move& m, Score s, int i);
  // Move m was stored as the best move, with score s, of a node of this depth and ply.
  void history_update(int depth, int ply, const Move& m, Score s);
  // Quiet move m cut off at a node of this depth after the quiet moves tried[0..count) did
  // not: a bonus for m, a malus for each of them.
  void cutoff_history_update(int depth, const Move& m, const Move* tried, int count);
  int cutoff_history_of(const Move& m) const { return cutoff_history[m.color][m.from][m.to]; }
  // The same in the continuation history of m after previous, the opponent's move before it.
  void continuation_update(int depth, const Move& previous, const Move& m, const Move* tried,
                           int count);
  std::int16_t& continuation_of(const Move& previous, const Move& m) {
    return continuation[(((previous.color * 6 + previous.kind) * 64 + previous.to) * 6 +
                         m.kind) * 64 + m.to];
  }
};

// Stable insertion sort of moves by scores, highest first, from index first on: equal
// scores keep generation order.
void sort_by_score(Move_Vector& moves, int32* scores, int first = 0);
// The same as the moves are tried: called for i = 0, 1, 2, ... in turn, brings the move that
// sort_by_score would put at index i there (with its score) and returns it.
Move next_best(Move_Vector& moves, int32* scores, int i);
constexpr int LAZY_PICKS = 3;
