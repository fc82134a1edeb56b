// The bench suite: a fixed set of middlegame and endgame positions searched to fixed depths
// by one fresh engine in one run. Its node total is the engine's signature: the same on
// every run and every machine, changed only by a change of the search or the evaluation.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "search/search_engine.h"

struct Bench_Position {
  const char* name;
  const char* fen;
  int depth;
};

extern const Bench_Position BENCH_POSITIONS[];
extern const int BENCH_POSITION_COUNT;

struct Bench_Result {
  std::uint64_t nodes = 0;
  clock_ms_t milliseconds = 0;
};

// One position searched as run_bench_suite searches it (to its own depth unless depth > 0):
// the nodes of its completed iterations and the wall time.
Bench_Result search_bench_position(Search_Engine& engine, const Bench_Position& p, int depth);

// Searches every position of the suite in order with the engine (a fixed time of
// 1,048,576 ms, no look at the input, thinking output discarded), to its own depth or, when
// depth > 0, to that depth. One line per position goes to log.
Bench_Result run_bench_suite(Search_Engine& engine, int depth, std::ostream& log);
