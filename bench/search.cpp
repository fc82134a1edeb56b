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

namespace {

struct Bench_Position {
  const char* name;
  const char* fen;
  int depth;
};

const Bench_Position POSITIONS[] = {
    {"opening", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 10},
    {"italian", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 9},
    {"tactical middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 8},
    {"symmetric middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1", 8},
    {"attack", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 8},
    {"queen's gambit", "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2Q1RK1 w - - 0 1", 8},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 12},
    {"rook and pawns", "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1", 11},
    {"queen endgame", "8/5pk1/6p1/8/3Q4/6P1/5PKP/3q4 w - - 0 1", 10},
    {"pawn endgame", "8/8/1p2k3/p1p5/P1P2K2/1P6/8/8 w - - 0 1", 16},
};

struct Null_Buffer : std::streambuf {
  int overflow(int c) override { return c; }
};

std::string bench_line(const Bench_Position& p) {
  return "setboard " + std::string(p.fen) + "\nbench " + std::to_string(p.depth) + "\n";
}

// In this process: the search BENCH runs (a fixed time of 1,048,576 ms, the depth as
// limit), with the thinking output discarded and no look at standard input.
void run_in_process() {
  Session::init();
  Null_Buffer null_buffer;
  std::ostream null_stream(&null_buffer);
  Search_Engine& engine = *Session::engine;
  std::uint64_t total_nodes = 0;
  clock_ms_t total_ms = 0;
  std::printf("%-22s %5s %12s %9s %10s\n", "position", "depth", "nodes", "ms", "knps");
  for (const Bench_Position& p : POSITIONS) {
    const Board board = Board::from_fen(std::string(p.fen), false);
    engine.settings.watch_input = false;
    engine.settings.out = &null_stream;
    engine.settings.err = &null_stream;
    engine.set_fixed_time(1048576);
    Move_Vector pv;
    const clock_ms_t start = clock_ms();
    engine.compute_pv(board, p.depth, pv);
    const clock_ms_t ms = clock_ms() - start;
    std::uint64_t nodes = 0;
    for (std::uint64_t n : Session::engine->iteration_nodes) nodes += n;
    total_nodes += nodes;
    total_ms += ms;
    std::printf("%-22s %5d %12llu %9lld %10.0f\n", p.name, p.depth, (unsigned long long)nodes,
                (long long)ms, ms ? double(nodes) / double(ms) : 0.0);
  }
  std::printf("total nodes: %llu\n", (unsigned long long)total_nodes);
  std::printf("nodes per second: %.0f\n", total_ms ? double(total_nodes) * 1000.0 / double(total_ms) : 0.0);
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
  for (const Bench_Position& p : POSITIONS) {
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
