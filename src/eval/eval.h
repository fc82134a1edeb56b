// Scores and piece values; the static evaluation.
#pragma once

#include <cstdint>

#include "board/common.h"

typedef std::int16_t Score;

// Piece values in centipawns; the king counts 0.
inline Score value(Kind k) {
  KV_ASSERT(k >= PAWN && k <= KING);
  static constexpr Score values[6] = {100, 500, 325, 325, 975, 0};
  return values[k];
}
