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

// The weights of the terms (mobility, king shelter, outposts, the cannot-mate adjustment)
// are those of an Eval_Weights record (eval/weights.h): the classic ones unless a rule set
// brings its own.

// Knight outpost values by entry (White square s ^ 56, Black square s; row 0 is the
// owner's far rank).
extern const int outpost_table[64];

// Built on one position, used for one evaluation and dropped. Every term taking a colour is
// that colour's own value, from its point of view.
class Eval {
 public:
  // The pawn term is looked up in table (eval/pawns.h): the main table unless a search
  // thread brings its own. The weights are the classic ones unless the search's rule set
  // brings others.
  explicit Eval(const Board& b, Pawn_Table& table = main_pawn_table,
                const Eval_Weights& weights = CLASSIC_EVAL_WEIGHTS);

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

 private:
  const Board& board;
  Pawn_Table& pawns;
  const Eval_Weights& weights;
  int pawn_counts[2];
  int major_counts[2];
};
