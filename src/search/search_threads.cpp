// The helper threads of a multi-threaded search: the pool (Search_Threads), the thread
// count of the main engine (Search_Engine::set_threads) and a helper's own iterative
// deepening (Search_Engine::helper_search) with the depths it skips.
#include "search/search_threads.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "search/search_engine.h"

Search_Threads::Search_Threads(Search_Engine& main_engine, int count) : main(main_engine) {
  KV_ASSERT(count > 0);
  for (int i = 1; i <= count; ++i)
    engines.push_back(
        std::make_unique<Search_Engine>(main.tt, main.table_entries(), &stop_flag, i));
  threads.reserve(std::size_t(count));
  try {
    for (int i = 0; i < count; ++i) threads.emplace_back([this, i] { run(i); });
  } catch (const std::system_error& error) {
    // The system refused a thread: the ones started end again, and the command is refused.
    {
      std::lock_guard<std::mutex> lock(mutex);
      quitting = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
    throw "threads: cannot start " + std::to_string(count) + " helper threads (" + error.what() +
        ")";
  }
}

Search_Threads::~Search_Threads() {
  stop();
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  wake.notify_all();
  for (std::thread& t : threads) t.join();
}

void Search_Threads::run(int index) {
  std::uint64_t seen = 0;
  Search_Engine& engine = *engines[std::size_t(index)];
  while (true) {
    Board b{Board::ZEROED};
    int depth;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return quitting || generation != seen; });
      if (quitting) return;
      seen = generation;
      b = root;
      depth = root_depth;
    }
    engine.helper_search(b, depth);
    std::lock_guard<std::mutex> lock(mutex);
    if (--busy == 0) idle.notify_all();
  }
}

void Search_Threads::start(const Board& b, int depth) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    KV_ASSERT(busy == 0);
    for (auto& engine : engines) {
      engine->repetitions_ = main.repetitions_;
      engine->settings_.clear_ordering = main.settings_.clear_ordering;
      engine->tt_generation = main.tt_generation;
      engine->published_nodes.store(0, std::memory_order_relaxed);
      engine->settings_.rules = main.settings_.rules;
    }
    stop_flag.store(false, std::memory_order_relaxed);
    root = b;
    root_depth = depth;
    busy = count();
    ++generation;
  }
  wake.notify_all();
}

void Search_Threads::stop() {
  stop_flag.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(mutex);
  idle.wait(lock, [&] { return busy == 0; });
  // Each helper showed its final count before it went idle.
  for (auto& engine : engines) carried += engine->published_nodes.exchange(0);
}

std::uint64_t Search_Threads::nodes() const {
  std::uint64_t sum = carried;
  for (const auto& engine : engines) sum += engine->published_nodes.load(std::memory_order_relaxed);
  return sum;
}

int Search_Threads::searching() const {
  std::lock_guard<std::mutex> lock(mutex);
  return busy;
}

void Search_Threads::share_table(TT_Slot* table, std::size_t entries) {
  for (auto& e : engines) {
    e->tt = table;
    e->tt_mask = entries - 1;
  }
}

void Search_Threads::clear_ordering_tables() {
  std::lock_guard<std::mutex> lock(mutex);
  KV_ASSERT(busy == 0);
  for (auto& engine : engines) engine->ordering.clear();
}

// ---------------------------------------------------------------------------------------
// The main engine's side.

void Search_Engine::set_threads(int n) {
  KV_ASSERT(helper_index == 0);
  if (n < 1 || n > MAX_THREADS)
    throw "threads: " + std::to_string(n) + " is out of range (1 to " +
        std::to_string(MAX_THREADS) + ")";
  if (n == threads()) return;
  helpers.reset();
  if (n > 1) helpers = std::make_unique<Search_Threads>(*this, n - 1);
}

int Search_Engine::threads() const { return helpers ? helpers->count() + 1 : 1; }

Search_Engine::counter Search_Engine::helper_nodes() const {
  return helpers ? helpers->nodes() : 0;
}

// The helpers' schedule: helper k (counted from 0, repeating after 20) skips the depths d
// with (d + PHASE[k]) / SIZE[k] odd, that is runs of SIZE[k] depths searched and skipped
// in turn. Half the helpers are one depth ahead of the other half, some ahead by more, so
// the table receives deeper results while the main engine is still on the iteration before.
bool Search_Engine::skips_depth(int index, int depth) {
  static constexpr int SIZE[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  static constexpr int PHASE[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
  if (index <= 0) return false;
  const int k = (index - 1) % 20;
  return ((depth + PHASE[k]) / SIZE[k]) % 2 != 0;
}

void Search_Engine::helper_search(const Board& b, int depth) {
  KV_ASSERT(helper_index > 0);
  begin_search(b);
  Search_Record& r = record_;
  Score score = 0;
  for (int i = 1; i <= depth; ++i) {
    if (skips_depth(helper_index, i)) continue;
    if (must_stop(true)) break;
    r.nodes = 0;
    r.qnodes = 0;
    r.iteration_start = clock_ms();
    Move_Vector scratch;
    try {
      score = search_root(b, i, scratch, score);
    } catch (int code) {
      if (code != SEARCH_INTERRUPTED) throw;
      break;
    }
    ++r.completed_iterations;
    r.searched_nodes += r.nodes + r.qnodes;
    r.iteration_nodes[i] = r.nodes + r.qnodes;
    r.iteration_time[i] = clock_ms() - r.iteration_start;
    r.nodes = r.qnodes = 0;
  }
  // An interruption leaves pushes of the line unmatched.
  repetitions_.clear_line();
  published_nodes.store(r.searched_nodes + r.nodes + r.qnodes, std::memory_order_relaxed);
}
