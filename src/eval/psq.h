// The two piece-square tables, by Kind and entry. A White piece on square s uses entry
// s ^ 56, a Black piece entry s: rows run from the owner's far rank (row 0) to its home
// rank (row 7), columns from file a to h. The board sums them incrementally (psq_sums).
#pragma once

#include "board/common.h"

extern const Score opening_table[6][64];
extern const Score endgame_table[6][64];
