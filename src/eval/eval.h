// The static evaluation (Eval); eval.cpp and pawns.cpp define it and the pawn-structure
// term with its pawn hash table (eval/pawns.h).
#pragma once

#include <cstdint>

#include "board/common.h"

// The largest magnitude of a static evaluation, so that none reads as a mate.
constexpr Score MAX_EVALUATION = MATE_BOUND - 1;

struct Board;
struct Pawn_Table;
extern Pawn_Table main_pawn_table;

// Both sides' material in the initial position: the denominator of the phase blend.
constexpr int TOTAL_MATERIAL = 8150;
// Added against the side that cannot mate when only one side cannot.
constexpr int CANNOT_MATE_PENALTY = 10000;
constexpr bitboard LIGHT_SQUARES = 0x55aa55aa55aa55aaULL;
constexpr bitboard DARK_SQUARES = 0xaa55aa55aa55aa55ULL;

// Mobility weights per attacked square not holding an own piece.
constexpr int ROOK_MOBILITY = 5;
constexpr int KNIGHT_MOBILITY = 6;
constexpr int BISHOP_MOBILITY = 8;
constexpr int QUEEN_MOBILITY = 4;

constexpr int SHELTER_SECOND_RANK = 10;
constexpr int SHELTER_THIRD_RANK = 5;
constexpr int CASTLED_BONUS = 35;
constexpr int OUTPOST_WEIGHT = 3;

// Knight outpost values by entry (White square s ^ 56, Black square s; row 0 is the
// owner's far rank).
extern const int outpost_table[64];

// Built on one position, used for one evaluation and dropped. Every term taking a colour is
// that colour's own value, from its point of view.
class Eval {
 public:
  // The pawn term is looked up in table (eval/pawns.h): the main table unless a search
  // thread brings its own.
  explicit Eval(const Board& b, Pawn_Table& table = main_pawn_table) : board(b), pawns(table) {}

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
};
