// Perft and hash-test timings: perft 6 of the initial position, perft 5 of the position
// with both sides' castling, pins and en passant ("Kiwipete"), and TESTHASHING's tree to
// depth 5, each with its leaves, seconds and millions of leaves per second.
//
// Given a reference engine (a UCI program, `--reference PATH`), the two perft counts are
// timed for it too, its `go perft N` from the command to its "Nodes searched" line, in
// rounds that alternate between the two programs so that both see the same load; the best
// time of each is kept and the ratio of the speeds printed. The reference counts its last
// ply in bulk; Korvane makes and tests every leaf.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "child_process.h"

#include "board/board.h"
#include "board/gentables.h"
#include "tools/diagnostics.h"
#include "tools/perft.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void print_line(const char* name, std::uint64_t n, double seconds, std::uint64_t expected) {
  std::printf("%-38s %12llu leaves %8.3f s %8.2f M leaves/s%s\n", name, (unsigned long long)n,
              seconds, double(n) / seconds / 1e6, n == expected ? "" : "  WRONG COUNT");
  std::fflush(stdout);
}

template <typename F>
void timed(const char* name, std::uint64_t expected, F count) {
  const Clock::time_point t0 = Clock::now();
  const std::uint64_t n = count();
  print_line(name, n, seconds_since(t0), expected);
}

struct Perft_Case {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t leaves;
};

constexpr Perft_Case CASES[] = {
    {"perft 6, initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6,
     119060324},
    {"perft 5, Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5,
     193690690},
};

// A UCI engine as a child process with pipes on its standard input and output.
class Uci_Engine {
 public:
  bool start(const std::string& program) {
    return child_.start(program, false) && child_.send("uci\n") &&
           !child_.wait_for("uciok").empty();
  }

  ~Uci_Engine() {
    if (child_.pid <= 0) return;
    child_.send("quit\n");
    close(child_.to_child);
    if (child_.from_child) std::fclose(child_.from_child);
    int status = 0;
    waitpid(child_.pid, &status, 0);
  }

  // The engine's leaf count of the position to the depth, and the seconds from the go
  // command to its answer; 0 leaves if it gave none.
  std::uint64_t perft(const Perft_Case& c, double& seconds) const {
    child_.send(std::string("position fen ") + c.fen + "\nisready\n");
    if (child_.wait_for("readyok").empty()) return 0;
    const Clock::time_point t0 = Clock::now();
    child_.send("go perft " + std::to_string(c.depth) + "\n");
    const std::string answer = child_.wait_for("Nodes searched:");
    seconds = seconds_since(t0);
    if (answer.empty()) return 0;
    return std::strtoull(answer.c_str() + std::strlen("Nodes searched:"), nullptr, 10);
  }

 private:
  Child_Process child_;
};

constexpr int ROUNDS = 3;

// Korvane and the reference engine in turn, ROUNDS times for each case; the best time of
// each and the ratio of Korvane's speed to the reference's.
void compare(const std::string& reference) {
  Uci_Engine engine;
  if (!engine.start(reference)) {
    std::printf("reference engine %s does not answer; no comparison\n", reference.c_str());
    return;
  }
  std::printf("\nagainst the reference engine %s (best of %d alternating rounds):\n",
              reference.c_str(), ROUNDS);
  for (const Perft_Case& c : CASES) {
    const Board board = Board::from_fen(std::string(c.fen), false);
    double own_best = 0, reference_best = 0;
    std::uint64_t own_count = 0, reference_count = 0;
    for (int round = 0; round < ROUNDS; round++) {
      const Clock::time_point t0 = Clock::now();
      own_count = perft(board, c.depth);
      const double own = seconds_since(t0);
      double theirs = 0;
      reference_count = engine.perft(c, theirs);
      if (round == 0 || own < own_best) own_best = own;
      if (round == 0 || theirs < reference_best) reference_best = theirs;
    }
    print_line(c.name, own_count, own_best, c.leaves);
    std::string label = std::string(c.name) + ", reference";
    print_line(label.c_str(), reference_count, reference_best, c.leaves);
    std::printf("%-38s %8.3f\n", "speed ratio (Korvane / reference)", reference_best / own_best);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A reference engine that dies must not take the benchmark with it.
  signal(SIGPIPE, SIG_IGN);
  init_tables();
  std::string reference;
  for (int i = 1; i + 1 < argc; i++)
    if (std::string(argv[i]) == "--reference") reference = argv[i + 1];

  for (const Perft_Case& c : CASES) {
    const Board board = Board::from_fen(std::string(c.fen), false);
    timed(c.name, c.leaves, [&] { return perft(board, c.depth); });
  }
  const Board start;
  timed("test_hashing 5, initial position", 5072213,
        [&] { return test_hashing(start, 5, std::cout, nullptr); });
  if (!reference.empty()) compare(reference);
  return 0;
}
