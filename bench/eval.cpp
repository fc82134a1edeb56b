// Evaluations per second over the positions of the best-move and perft suites of the data
// directory (a few hundred middle-game and end-game positions), with the pawn hash table
// warm (every pawn term a hit) and cold (every pawn term computed and stored).
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/eval/test_positions.h"
#include "board/board.h"
#include "board/gentables.h"
#include "eval/eval.h"
#include "eval/pawns.h"

namespace {

std::vector<Board> load_positions() {
  std::vector<Board> boards = eval_test::epd_positions("wac.epd");
  std::vector<Board> more = eval_test::epd_positions("perftsuite.epd");
  boards.insert(boards.end(), more.begin(), more.end());
  return boards;
}

const std::vector<Board>& positions() {
  static const std::vector<Board> boards = load_positions();
  return boards;
}

void evaluate_all(benchmark::State& state, bool cold) {
  const std::vector<Board>& boards = positions();
  if (boards.empty()) {
    state.SkipWithError("no positions: KORVANE_DATA_DIR?");
    return;
  }
  for (const Board& b : boards) Eval(b).evaluate();  // warm the table
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (const Board& b : boards) pawn_table[pawn_slot(b.pawn_hash)].key = 0;
      state.ResumeTiming();
    }
    int sum = 0;
    for (const Board& b : boards) sum += Eval(b).evaluate();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(boards.size()));
  state.counters["positions"] = double(boards.size());
}

void BM_EvaluateWarmPawnTable(benchmark::State& state) { evaluate_all(state, false); }
void BM_EvaluateColdPawnTable(benchmark::State& state) { evaluate_all(state, true); }

// The pawn structure of both colours alone, as computed on every miss.
void BM_PawnStructure(benchmark::State& state) {
  const std::vector<Board>& boards = positions();
  for (auto _ : state) {
    int sum = 0;
    for (const Board& b : boards) {
      Eval e(b);
      sum += e.pawn_structure(WHITE) - e.pawn_structure(BLACK);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(boards.size()));
}

BENCHMARK(BM_EvaluateWarmPawnTable);
BENCHMARK(BM_EvaluateColdPawnTable);
BENCHMARK(BM_PawnStructure);

}  // namespace

int main(int argc, char** argv) {
  init_tables();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
