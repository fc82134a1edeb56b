// Search_Threads: the helper threads of a multi-threaded search (Lazy SMP). Each helper is
// a Search_Engine of its own (ordering tables, statistics, search line, pawn table, a copy
// of the game's repetitions) on a thread of its own that lives as long as the pool and
// waits between searches. Started on the main engine's root, the helpers search it at
// staggered depths and share what they find only through the main engine's transposition
// table; they stop when the main engine's search ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/tt.h"

class Search_Engine;

class Search_Threads {
 public:
  // count helpers sharing main's table, each waiting for its first search.
  Search_Threads(Search_Engine& main, int count);
  Search_Threads(const Search_Threads&) = delete;
  Search_Threads& operator=(const Search_Threads&) = delete;
  // Stops a search still running and ends the threads.
  ~Search_Threads();

  // Starts every helper on b, to depth at most: each takes the main engine's repetitions
  // and ordering setting first. Only while the helpers wait (after construction or stop).
  void start(const Board& b, int depth);
  // Raises the stop flag and returns once every helper waits again.
  void stop();
  // How many helpers are searching now (0 once stop has returned).
  int searching() const;
  // The helpers' nodes since reset_count, over every start and stop (a pause stops and
  // starts them again within one search): while they search, as each last showed them.
  std::uint64_t nodes() const;
  void reset_count() { carried = 0; }
  // Points every helper at the main engine's new table of entries slots; only while they
  // wait.
  void share_table(TT_Slot* table, std::size_t entries);
  // Clears the helpers' ordering tables (the main engine's reset); only while they wait.
  void clear_ordering_tables();

  int count() const { return int(engines.size()); }
  std::vector<std::unique_ptr<Search_Engine>> engines;

 private:
  void run(int index);

  Search_Engine& main;
  std::atomic<bool> stop_flag{false};
  mutable std::mutex mutex;
  std::condition_variable wake, idle;
  // Raised by start: a helper that has seen a generation searches again at the next.
  std::uint64_t generation = 0;
  int busy = 0;
  bool quitting = false;
  Board root{Board::ZEROED};
  int root_depth = 0;
  // The nodes of the helpers' searches that stop has ended since reset_count.
  std::uint64_t carried = 0;
  std::vector<std::thread> threads;
};
