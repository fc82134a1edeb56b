// The test-tool commands: PERFT, DIV, EPD, HASH, TESTHASHING, ATTACKS, BENCH. Each hands its
// tool what it needs: the game board, the engine, the session's streams, and the test that
// stops a long tool when the user asks.
#include <cstdint>
#include <ostream>
#include <string>

#include "board/genmoves.h"
#include "front/handlers.h"
#include "front/session.h"
#include "notation/format.h"
#include "platform/platform.h"
#include "search/search_engine.h"
#include "tools/diagnostics.h"
#include "tools/epd.h"
#include "tools/perft.h"

namespace {

// The tree is walked depth first, one stack frame per ply: a depth in the thousands would
// overflow the stack, and anything beyond this one would not finish in a lifetime anyway.
constexpr int32 MAX_PERFT_DEPTH = 20;

constexpr int DEFAULT_BENCH_DEPTH = 6;
constexpr int32 BENCH_FIXED_TIME_MS = 1048576;

// The first argument as a depth; a missing argument counts as 0 like a word without digits.
int32 perft_depth(const string_vector& words) {
  const std::string command = upper_case(words[0]);
  const int32 depth = words.size() > 1 ? parse_int32(words[1], command) : 0;
  if (depth > MAX_PERFT_DEPTH)
    throw command + ": depth " + std::to_string(depth) + " is beyond " +
        std::to_string(MAX_PERFT_DEPTH);
  return depth;
}

// The test a long tool asks: "?" or "quit" sent while it runs, or the end of the input.
Stop_Test stop_test() {
  Session::begin_tool();
  return [] { return Session::tool_should_stop(); };
}

void report_stop(const std::string& what) {
  *Session::err << what << " stopped by the input; what it wrote before is complete\n";
}

}  // namespace

bool cmd_perft(const string_vector& words) {
  const int32 depth = perft_depth(words);
  const Stop_Test stop = stop_test();
  try {
    for (int32 i = 1; i <= depth; i++) {
      const std::int64_t t0 = cpu_time_ms();
      const std::uint64_t n = perft(Session::board, i, stop);
      const std::int64_t t1 = cpu_time_ms();
      *Session::out << format_text("perft (%i) = %9llu, ", i, (unsigned long long)n)
                    << format_text("%5.2f seconds\n", double(t1 - t0) * 0.001);
    }
  } catch (const Tool_Stopped&) {
    report_stop("PERFT");
  }
  return true;
}

bool cmd_div(const string_vector& words) {
  const int32 depth = perft_depth(words);
  try {
    divide(Session::board, depth, *Session::err, stop_test());
  } catch (const Tool_Stopped&) {
    report_stop("DIV");
  }
  return true;
}

bool cmd_epd(const string_vector& words) {
  // A best-move test resets the engine for its own search.
  const Game_Keeper game;
  Session::engine->configure(Session::search_settings());
  bool searched = false;
  // A best-move test leaves the engine frozen, also when a later operation is refused.
  struct Freeze {
    const bool& searched;
    ~Freeze() {
      if (searched) Session::running = false;
    }
  } freeze{searched};
  try {
    run_epd(string_vector(words.begin() + 1, words.end()), *Session::engine, *Session::out,
            stop_test(), searched);
  } catch (const Tool_Stopped&) {
    report_stop("EPD");
  }
  return true;
}

bool cmd_hash(const string_vector&) {
  *Session::out << Session::board.hash << "\n";
  return true;
}

bool cmd_testhashing(const string_vector&) {
  try {
    const std::uint64_t count = test_hashing(Session::board, 5, *Session::out, stop_test());
    *Session::out << count << "\n";
  } catch (const Tool_Stopped&) {
    report_stop("TESTHASHING");
  }
  return true;
}

bool cmd_attacks(const string_vector&) {
  *Session::err << attack_map(Session::board);
  return true;
}

bool cmd_bench(const string_vector& words) {
  int depth = DEFAULT_BENCH_DEPTH;
  if (words.size() > 1 && all_digits(words[1])) depth = parse_int32(words[1], "BENCH");
  Search_Engine& engine = *Session::engine;
  const Game_Keeper game;  // the game's clock is not the bench's
  engine.set_fixed_time(BENCH_FIXED_TIME_MS);
  // The search needs a depth of at least 1, a legal move and a position that is not
  // already drawn by repetition; anything else is explained and skipped.
  if (depth < 1) {
    *Session::err << "BENCH: depth " << depth << " is not a search depth; nothing searched\n";
    return true;
  }
  if (count_legal_moves(Session::board) == 0) {
    *Session::err << "BENCH: the side to move has no legal move; nothing searched\n";
    return true;
  }
  if (engine.is_triple_rep(Session::board)) {
    *Session::err << "BENCH: the position has occurred three times; nothing searched\n";
    return true;
  }
  // What was sent ahead, the end of the input included, never cuts the search short; a
  // line or the end of the input arriving while it runs does.
  Session::begin_tool();
  Session::engine->configure(Session::search_settings());
  struct Bench_Search {
    Bench_Search() { Session::searching = SEARCH_BENCH; }
    ~Bench_Search() { Session::searching = SEARCH_NONE; }
  } searching;
  Move_Vector pv;
  engine.compute_pv(Session::board, depth, pv);
  return true;
}
