// Learning-tool throughput: the PGN reader alone, GENPSQ and GENMSTATS over the 438-game
// collection, in games per second.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "board/gentables.h"
#include "notation/pgn.h"
#include "tools/material_stats.h"
#include "tools/psq_learning.h"

namespace {

const std::string COLLECTION = std::string(KORVANE_DATA_DIR) + "/lichess-blitz-438.pgn";
// Only scales the rate. No benchmark here compares it with the games actually read, so it must
// change together with the collection file.
constexpr int GAMES = 438;

// One iteration goes through the whole collection, so 10 iterations count as 4380 games; kIsRate
// then divides that by the measured time.
void report(benchmark::State& state) {
  state.counters["games/s"] =
      benchmark::Counter(double(GAMES) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadPgn(benchmark::State& state) {
  for (auto _ : state) {
    // A new reader for every iteration starts again at the first game of the file.
    PGN_Reader reader;
    reader.open(COLLECTION);
    PGN_Game game;
    long plies = 0;
    // The state is tested after each read and before the moves are added, so the read that reaches
    // PGN_END adds nothing to the sum.
    for (reader.read_game(game); reader.state != PGN_END; reader.read_game(game))
      plies += long(game.moves.size());
    benchmark::DoNotOptimize(plies);
  }
  report(state);
}

void BM_GenPsq(benchmark::State& state) {
  for (auto _ : state) {
    // The output stays in memory, so no writing to disk is timed.
    std::ostringstream out;
    gen_psq(COLLECTION, out);
    benchmark::DoNotOptimize(out.str().size());
  }
  report(state);
}

void BM_GenMaterialStats(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out;
    gen_material_stats(COLLECTION, out);
    benchmark::DoNotOptimize(out.str().size());
  }
  report(state);
}

BENCHMARK(BM_ReadPgn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenPsq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenMaterialStats)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The tables must stand before any benchmark runs.
  init_tables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
