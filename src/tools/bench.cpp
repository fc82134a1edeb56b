// BENCH: a fixed-depth search of the current position, with the search's usual output.
#include <iostream>

#include "board/genmoves.h"
#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {
constexpr int DEFAULT_BENCH_DEPTH = 6;
constexpr int32 BENCH_FIXED_TIME_MS = 1048576;

}  // namespace

bool cmd_bench(const string_vector& words) {
  int depth = DEFAULT_BENCH_DEPTH;
  if (words.size() > 1 && all_digits(words[1])) depth = parse_int32(words[1], "BENCH");
  Search_Engine& engine = *Session::engine;
  engine.set_fixed_time(BENCH_FIXED_TIME_MS);
  // The search needs a depth of at least 1, a legal move and a position that is not
  // already drawn by repetition; anything else is explained and skipped.
  if (depth < 1) {
    std::cerr << "BENCH: depth " << depth << " is not a search depth; nothing searched" << std::endl;
    return true;
  }
  if (count_legal_moves(Session::board) == 0) {
    std::cerr << "BENCH: the side to move has no legal move; nothing searched" << std::endl;
    return true;
  }
  if (engine.is_triple_rep(Session::board)) {
    std::cerr << "BENCH: the position has occurred three times; nothing searched" << std::endl;
    return true;
  }
  Move_Vector pv;
  Session::prepare_search();
  engine.compute_pv(Session::board, depth, pv);
  return true;
}
