// Time to depth of the multi-threaded search: every bench position searched to its bench
// depth from an empty table, once per thread count (1, 2, 4 and 8 unless thread counts are
// given as arguments), printing the wall time of each search and the speed-up over the
// first count. The node counts are the main thread's.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/gentables.h"
#include "platform/platform.h"
#include "search/search_engine.h"
#include "tools/bench_suite.h"

namespace {

struct Run {
  std::vector<clock_ms_t> ms;
  std::vector<std::uint64_t> nodes;
  clock_ms_t total = 0;
};

Run time_to_depth(int threads) {
  Search_Engine engine;
  engine.set_threads(threads);
  Run run;
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    // Every position from an empty table and cleared ordering tables, as a new game would.
    engine.reset();
    const Bench_Result r = search_bench_position(engine, BENCH_POSITIONS[i], 0);
    run.ms.push_back(r.milliseconds);
    run.nodes.push_back(r.nodes);
    run.total += r.milliseconds;
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  init_tables();
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1, 2, 4, 8};
  std::vector<Run> runs;
  for (int n : counts) {
    runs.push_back(time_to_depth(n));
    std::printf("threads %d: %lld ms\n", n, (long long)runs.back().total);
    std::fflush(stdout);
  }
  std::printf("\n%-22s %5s", "position", "depth");
  for (int n : counts) std::printf(" %8s", ("t=" + std::to_string(n) + " ms").c_str());
  std::printf("\n");
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    std::printf("%-22s %5d", BENCH_POSITIONS[i].name, BENCH_POSITIONS[i].depth);
    for (const Run& r : runs) std::printf(" %8lld", (long long)r.ms[std::size_t(i)]);
    std::printf("\n");
  }
  std::printf("%-28s", "total");
  for (const Run& r : runs) std::printf(" %8lld", (long long)r.total);
  std::printf("\n%-28s", "speed-up");
  for (const Run& r : runs)
    std::printf(" %8.2f", r.total ? double(runs[0].total) / double(r.total) : 0.0);
  std::printf("\n%-28s", "main-thread nodes");
  for (const Run& r : runs) {
    std::uint64_t sum = 0;
    for (std::uint64_t n : r.nodes) sum += n;
    std::printf(" %7.1fM", double(sum) / 1e6);
  }
  std::printf("\n");
  return 0;
}
