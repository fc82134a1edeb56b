// The bench suite's positions and its run.
#include "tools/bench_suite.h"

#include <cstdio>
#include <ostream>
#include <streambuf>

#include "notation/format.h"

// Searches a fixed table of positions and measures nodes and time. The suite run takes the rows in
// table order, hands each to the single-position search and logs one line per row while summing
// the totals. That search borrows the caller's engine, silences it for the duration and gives its
// settings back afterwards.
const Bench_Position BENCH_POSITIONS[] = {
    {"opening", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 10},
    {"italian", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 9},
    {"tactical middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     8},
    {"symmetric middlegame",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1", 8},
    {"attack", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 8},
    {"queen's gambit", "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2Q1RK1 w - - 0 1", 8},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 12},
    {"rook and pawns", "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1", 11},
    {"queen endgame", "8/5pk1/6p1/8/3Q4/6P1/5PKP/3q4 b - - 0 1", 10},
    {"pawn endgame", "8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 1", 16},
};
const int BENCH_POSITION_COUNT = int(sizeof BENCH_POSITIONS / sizeof BENCH_POSITIONS[0]);

namespace {
struct Null_Buffer : std::streambuf {
  // Returning the character reports success; the base class returns end-of-file, which would put
  // the stream in a failed state at the first write.
  int overflow(int c) override { return c; }
};
}  // namespace

Bench_Result search_bench_position(Search_Engine& engine, const Bench_Position& p, int depth) {
  Null_Buffer null_buffer;
  std::ostream discard(&null_buffer);
  const Search_Settings saved = engine.settings();
  Search_Settings settings = saved;
  settings.watch_input = false;
  settings.out = &discard;
  settings.err = &discard;
  engine.configure(settings);
  const Board board = Board::from_fen(std::string(p.fen), false);
  // About 17 minutes in milliseconds, so that normally the depth ends the search, not the clock.
  engine.set_fixed_time(1048576);
  Move_Vector pv;
  const clock_ms_t start = clock_ms();
  engine.compute_pv(board, depth > 0 ? depth : p.depth, pv);
  Bench_Result result;
  result.milliseconds = clock_ms() - start;
  for (std::uint64_t n : engine.record().iteration_nodes) result.nodes += n;
  // The engine must let go of the discard stream before it is destroyed on return.
  engine.configure(saved);
  return result;
}

Bench_Result run_bench_suite(Search_Engine& engine, int depth, std::ostream& log) {
  Bench_Result total;
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    const Bench_Position& p = BENCH_POSITIONS[i];
    // Zero or a negative depth selects the row's own.
    const int d = depth > 0 ? depth : p.depth;
    const Bench_Result r = search_bench_position(engine, p, d);
    total.nodes += r.nodes;
    total.milliseconds += r.milliseconds;
    // Nodes per millisecond are thousands per second: 3000000 nodes in 1500 ms print 2000. A
    // search too short to measure prints 0 instead of dividing by zero.
    log << format_text("%-22s %5d %12llu %9lld %10.0f\n", p.name, d, (unsigned long long)r.nodes,
                       (long long)r.milliseconds,
                       r.milliseconds ? double(r.nodes) / double(r.milliseconds) : 0.0);
  }
  return total;
}
