// Whether a game is over, and its result line.
#include "search/game_status.h"

#include "board/genmoves.h"
#include "search/search_engine.h"

// Classifies a position by testing the draw rules before counting legal moves; result_line then
// words any status except GAME_IN_PROGRESS.
Status game_status(const Board& b, const Search_Engine& engine) {
  if (b.half_move_clock == 100) return GAME_DRAW;
  if (engine.is_triple_rep(b)) return GAME_DRAW;
  if (count_legal_moves(b) != 0) return GAME_IN_PROGRESS;
  // No legal move is left here, so check means mate and the side to move loses.
  if (b.in_check(b.to_move)) return b.to_move == WHITE ? GAME_WIN_BLACK : GAME_WIN_WHITE;
  return GAME_DRAW;
}

const char* result_line(Status status) {
  KV_ASSERT(status != GAME_IN_PROGRESS);
  switch (status) {
    case GAME_WIN_WHITE: return "1-0 {White mates}";
    case GAME_WIN_BLACK: return "0-1 {Black mates}";
    default: return "1/2-1/2 {Draw}";
  }
}
