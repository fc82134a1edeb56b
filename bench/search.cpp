// Search benchmark: BENCH to a fixed depth on a set of middlegame and endgame positions in
// one process, printing the total node count (the engine's signature for these positions
// and depths; it changes only when the search or the evaluation changes) and the nodes per
// second. Then the engine program itself is run once: time from launch to the answer of a
// first PING, and peak resident memory over the same BENCH runs.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/gentables.h"
#include "front/platform.h"
#include "front/session.h"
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

// The engine program as a child with pipes on its standard input and output.
struct Child {
  pid_t pid = -1;
  int to_child = -1;
  FILE* from_child = nullptr;

  bool start(const std::string& program) {
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      const int null_fd = open("/dev/null", O_WRONLY);
      if (null_fd >= 0) dup2(null_fd, 2);
      close(in_pipe[1]);
      close(out_pipe[0]);
      execl(program.c_str(), program.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    to_child = in_pipe[1];
    from_child = fdopen(out_pipe[0], "r");
    return from_child != nullptr;
  }
  void send(const std::string& text) const {
    if (write(to_child, text.data(), text.size()) != ssize_t(text.size())) std::perror("write");
  }
  // Reads lines until one starts with the prefix; false at end of output.
  bool wait_for(const char* prefix) const {
    char line[8192];
    while (std::fgets(line, sizeof line, from_child))
      if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) return true;
    return false;
  }
};

void run_engine_program(const std::string& program) {
  Child child;
  const clock_ms_t launch = clock_ms();
  if (!child.start(program)) {
    std::printf("cannot start %s\n", program.c_str());
    return;
  }
  child.send("ping 1\n");
  if (!child.wait_for("pong 1")) {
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
