// Search benchmark: BENCH to a fixed depth on a set of middlegame and endgame positions in
// one process, printing the total node count (the engine's signature for these positions
// and depths; it changes only when the search or the evaluation changes) and the nodes per
// second. Then the engine program itself is run once: time from launch to the answer of a
// first PING, and peak resident memory over the same BENCH runs.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

#include "board/gentables.h"
#include "front/session.h"
#include "platform/platform.h"
#include "search/search_engine.h"
#include "tools/bench_suite.h"

namespace {

std::string bench_line(const Bench_Position& p) {
  return "setboard " + std::string(p.fen) + "\nbench " + std::to_string(p.depth) + "\n";
}

// In this process: the bench suite, as `korvane bench` runs it.
void run_in_process() {
  Session::init();
  std::printf("%-22s %5s %12s %9s %10s\n", "position", "depth", "nodes", "ms", "knps");
  const Bench_Result r = run_bench_suite(*Session::engine, 0, std::cout);
  std::printf("total nodes: %llu\n", (unsigned long long)r.nodes);
  std::printf("nodes per second: %.0f\n",
              r.milliseconds ? double(r.nodes) * 1000.0 / double(r.milliseconds) : 0.0);
}

void run_engine_program(const std::string& program) {
  Child_Process child;
  const clock_ms_t launch = clock_ms();
  if (!child.start(program, true)) {
    std::printf("cannot start %s\n", program.c_str());
    return;
  }
  child.send("ping 1\n");
  if (child.wait_for("pong 1").empty()) {
    std::printf("no answer from %s\n", program.c_str());
    return;
  }
  const clock_ms_t ping_ms = clock_ms() - launch;
  // One command at a time: a waiting line would interrupt the search.
  for (int i = 0; i < BENCH_POSITION_COUNT; ++i) {
    const Bench_Position& p = BENCH_POSITIONS[i];
    child.send(bench_line(p));
    child.wait_for("dlt: ");
  }
  child.send("quit\n");
  int status = 0;
  rusage usage{};
  wait4(child.pid, &status, 0, &usage);
  std::printf("launch to first pong: %lld ms\n", (long long)ping_ms);
  std::printf("peak resident memory of the engine over the bench run: %.1f MB\n",
              double(usage.ru_maxrss) / 1024.0);
}

}  // namespace

int main(int, char** argv) {
  init_tables();
  run_in_process();
  // The engine program sits two levels up: build/bench/korvane_bench_search, build/korvane.
  std::string self = argv[0];
  const std::size_t slash = self.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  run_engine_program(dir + "/../korvane");
  return 0;
}
