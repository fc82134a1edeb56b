// One slot of the transposition table and the bound kinds it records.
#pragma once

#include "board/move.h"
#include "eval/eval.h"

enum Bound : uint8 { BOUND_NONE = 0, BOUND_LOWER = 1, BOUND_UPPER = 2, BOUND_EXACT = 3 };

struct TT_Entry {
  hash_t key;         // full hash of the position; 0 in a slot never written
  Move best_move;     // NULL_MOVE when the search had none
  Score score;        // mate scores counted from the node, not from the root
  std::int8_t depth;  // low 8 bits of the remaining depth
  uint8 bound;
};
static_assert(sizeof(TT_Entry) == 16, "a table slot is 16 bytes");
