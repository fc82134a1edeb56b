// Time to depth of the multi-threaded search: every position searched to its depth from an
// empty table, once per thread count (1, 2, 4 and 8 unless thread counts are given as
// arguments), printing the wall time of each search and the speed-up over the first count.
// The positions are the bench suite's at their bench depths, or with --epd FILE the first
// --positions N (20) positions of an EPD file, each to --depth D (11). The node counts are
// the main thread's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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

Run time_to_depth(int threads, const std::vector<Bench_Position>& positions) {
  Search_Engine engine;
  engine.set_threads(threads);
  Run run;
  for (const Bench_Position& p : positions) {
    // Every position from an empty table and cleared ordering tables, as a new game would.
    engine.reset();
    const Bench_Result r = search_bench_position(engine, p, 0);
    run.ms.push_back(r.milliseconds);
    run.nodes.push_back(r.nodes);
    run.total += r.milliseconds;
  }
  return run;
}

// The first count positions of an EPD file (its first four fields, comment lines skipped),
// each named by its line number and searched to depth.
std::vector<Bench_Position> read_epd(const char* path, int count, int depth,
                                     std::vector<std::string>& texts) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(2);
  }
  std::string line;
  std::vector<int> numbers;
  for (int number = 1; int(texts.size()) < 2 * count && std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string w[4];
    if (!(words >> w[0]) || w[0][0] == '#' || !(words >> w[1] >> w[2] >> w[3])) continue;
    texts.push_back("line " + std::to_string(number));
    texts.push_back(w[0] + " " + w[1] + " " + w[2] + " " + w[3] + " 0 1");
  }
  std::vector<Bench_Position> positions;
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2)
    positions.push_back({texts[i].c_str(), texts[i + 1].c_str(), depth});
  return positions;
}

}  // namespace

int main(int argc, char** argv) {
  init_tables();
  std::vector<int> counts;
  const char* epd = nullptr;
  int count = 20, depth = 11;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--epd") && i + 1 < argc)
      epd = argv[++i];
    else if (!std::strcmp(argv[i], "--positions") && i + 1 < argc)
      count = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--depth") && i + 1 < argc)
      depth = std::atoi(argv[++i]);
    else
      counts.push_back(std::atoi(argv[i]));
  }
  if (counts.empty()) counts = {1, 2, 4, 8};
  std::vector<std::string> texts;
  texts.reserve(std::size_t(2 * count));  // the positions point into it
  std::vector<Bench_Position> positions;
  if (epd)
    positions = read_epd(epd, count, depth, texts);
  else
    positions.assign(BENCH_POSITIONS, BENCH_POSITIONS + BENCH_POSITION_COUNT);
  std::vector<Run> runs;
  for (int n : counts) {
    runs.push_back(time_to_depth(n, positions));
    std::printf("threads %d: %lld ms\n", n, (long long)runs.back().total);
    std::fflush(stdout);
  }
  std::printf("\n%-22s %5s", "position", "depth");
  for (int n : counts) std::printf(" %8s", ("t=" + std::to_string(n) + " ms").c_str());
  std::printf("\n");
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::printf("%-22s %5d", positions[i].name, positions[i].depth);
    for (const Run& r : runs) std::printf(" %8lld", (long long)r.ms[i]);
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
