// The static exchange evaluation: what a capture wins when both sides go on capturing on its
// square with their cheapest piece while it pays.
#pragma once

#include "board/board.h"

// The material a capture wins (0 for a move that captures nothing).
Score see(const Board& b, const Move& m);
// The same clamped to [lo, hi] (lo < hi): known, and returned, as soon as the exchange can no
// longer leave that range, which is often long before its end.
Score see_within(const Board& b, const Move& m, int lo, int hi);
