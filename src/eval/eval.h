// The static evaluation (Eval); eval.cpp and pawns.cpp define it and the pawn-structure
// term with its pawn hash table (eval/pawns.h).
#pragma once

#include <cstdint>

#include "board/common.h"
#include "eval/weights.h"

// The largest magnitude of a static evaluation, so that none reads as a mate.
constexpr Score MAX_EVALUATION = MATE_BOUND - 1;

struct Board;
struct Pawn_Table;
extern Pawn_Table main_pawn_table;

// Both sides' material in the initial position: the denominator of the phase blend.
constexpr int TOTAL_MATERIAL = 8150;
constexpr bitboard LIGHT_SQUARES = 0x55aa55aa55aa55aaULL;
constexpr bitboard DARK_SQUARES = 0xaa55aa55aa55aa55ULL;

// Knight outpost values by entry (White square s ^ 56, Black square s; row 0 is the
// owner's far rank).
extern const int outpost_table[64];

// A sum of weighted terms as the evaluation builds it: each weight times its count, both
// halves of the pairs at once. The tuner's trace (eval/trace.h) takes the same calls and
// counts them instead.
struct Pair_Sum {
  Pair total = 0;
  void add(const Pair& weight, int count) {
    total = Pair(std::uint32_t(total) + std::uint32_t(weight) * std::uint32_t(count));
  }
};

struct Eval_Trace;

// Built on one position, used for one evaluation and dropped. Every term taking a colour is
// that colour's own value, from its point of view: in the classic form the term counted
// whole, in the tapered form its pair blended by the position's phase.
class Eval {
 public:
  // The pawn term is looked up in table (eval/pawns.h): the main table unless a search
  // thread brings its own. The weights are the classic ones unless the search's rule set
  // brings others.
  explicit Eval(const Board& b, Pawn_Table& table = main_pawn_table,
                const Eval_Weights& w = CLASSIC_EVAL_WEIGHTS)
      : board(b), pawns(table), weights(w) {}

  // The position's score for the side to move: positive is good for the side to move. The
  // terms are summed in int and the sum is held within +-MAX_EVALUATION.
  Score evaluate();

  // No pawns, rooks or queens, and one knight, or no knight and bishops on one square
  // colour at most.
  bool cannot_mate(Color c) const;
  int mobility(Color c) const;
  // Pawn cover of a king on its home rank (d and e files excepted), plus the castled bonus.
  int king_shelter(Color c) const;
  // Sum of outpost_table over the knights defended by own pawns and not attacked by enemy
  // pawns (unweighted).
  int outposts(Color c) const;
  // White's pawn structure minus Black's, through the pawn hash table.
  Score pawn_score() const;
  // Sum of the values of the colour's pawns (computed, never cached).
  Score pawn_structure(Color c) const;

  // The tapered form's sum for White of every term but the cannot-mate adjustment, the
  // material and piece-square values included, with each weight's count recorded in trace
  // instead of weighed (the pawn term computed, not looked up): the evaluation as a linear
  // function of the weights, for the tuner.
  void trace(Eval_Trace& trace) const;
  // A pair blended by the phase: the middle-game half weighs by the material on the board,
  // the endgame half by what is missing from the initial material.
  int blend(Pair p) const;

 private:
  // The weights the form reads: the classic form's are always the classic ones.
  const Term_Weights& terms() const {
    return weights.tapered ? weights.terms : CLASSIC_EVAL_WEIGHTS.terms;
  }
  int value(Pair p) const { return weights.tapered ? blend(p) : eg_of(p); }

  const Board& board;
  Pawn_Table& pawns;
  const Eval_Weights& weights;
};
