// Search_Engine life cycle, the transposition table, the time controls with the time budget
// of each search, and the poll that stops a search.
#include "search/search_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "front/session.h"
#include "platform/platform.h"
#include "search/search_threads.h"

TT_Slot* Search_Engine::Table_Storage::allocate(std::size_t entries, bool map_now) {
  Zeroed_Block fresh = allocate_zeroed(entries * sizeof(TT_Slot));
  if (fresh.data == nullptr) return nullptr;
  if (block.base) free_block(block);
  block = fresh;
  bytes = entries * sizeof(TT_Slot);
  // Written once now, before any search: mapping the pages costs more than the zeros, and
  // left to the first searches it would slow them.
  if (map_now) zero_block(block, bytes);
  return static_cast<TT_Slot*>(block.data);
}

// The pages stay mapped: handing them back to the system would make every search after a
// new game map them again.
void Search_Engine::Table_Storage::clear() {
  if (block.data) zero_block(block, bytes);
}

Search_Engine::Table_Storage::~Table_Storage() {
  if (block.base) free_block(block);
}

Search_Engine::Pawn_Storage::~Pawn_Storage() {
  if (block.base) free_block(block);
}

Search_Engine::Search_Engine() {
  // The main pawn table's pages are then mapped eight at a time instead of 4096.
  advise_huge_pages(::pawn_table, sizeof ::pawn_table);
  // The default table is mapped by the first searches or the first new game: start-up
  // stays fast, and the few huge pages of a small table cost little.
  tt = tt_storage.allocate(DEFAULT_TT_ENTRIES, false);
  KV_ASSERT(tt != nullptr);
  std::memset(static_cast<void*>(current_move), 0, sizeof current_move);
  reset_state(false);
}

Search_Engine::Search_Engine(TT_Slot* shared_table, std::size_t entries,
                             const std::atomic<bool>* stop, int index)
    : tt_mask(entries - 1), tt(shared_table), helper_index(index), stop_signal(stop) {
  KV_ASSERT(tt != nullptr && stop != nullptr && index > 0);
  pawn_storage.block = allocate_zeroed(PAWN_TABLE_SIZE * sizeof(Pawn_Entry));
  pawn_storage.table.entries = static_cast<Pawn_Entry*>(pawn_storage.block.data);
  if (pawn_storage.table.entries == nullptr)
    throw std::string("threads: no memory for the pawn table of a search thread");
  pawns = &pawn_storage.table;
  std::memset(static_cast<void*>(current_move), 0, sizeof current_move);
  // Never looks at the input and writes nowhere: only the main engine talks to the front end.
  settings_.watch_input = false;
  settings_.out = nullptr;
  settings_.err = nullptr;
  reset_state(false);
}

// Out of line, where Search_Threads is complete. The helpers end before the table they
// share goes.
Search_Engine::~Search_Engine() { helpers.reset(); }

void Search_Engine::reset() { reset_state(true); }

void Search_Engine::clear_eval_cache() { std::fill_n(eval_cache.get(), EVAL_CACHE_SIZE, 0); }

Score Search_Engine::cached_eval(const Board& b) {
  // The castled bonus of the king shelter reads whether a side has castled, which the
  // position's hash leaves out.
  const std::uint64_t key =
      b.hash ^ std::uint64_t(b.castling_flags & (CASTLED_BITS[WHITE] | CASTLED_BITS[BLACK])) *
                   0x9E3779B97F4A7C15ULL;
  std::uint64_t& slot = eval_cache[key & (EVAL_CACHE_SIZE - 1)];
  // The slot's index is the key's low bits, so the upper bits beside the score check it.
  constexpr std::uint64_t SCORE_BITS = 0xffff;
  if (slot != 0 && (slot & ~SCORE_BITS) == (key & ~SCORE_BITS))
    return Score(std::int16_t(slot & SCORE_BITS));
  const Score e = Eval(b, *pawns, weights).evaluate();
  slot = (key & ~SCORE_BITS) | std::uint16_t(e);
  return e;
}

Score Search_Engine::evaluate(const Board& b, Rule_Set_Id set) {
  take_rules(set);
  return Eval(b, *pawns, weights).evaluate();
}

bool Search_Engine::resize_table(std::size_t entries) {
  KV_ASSERT(entries > 0 && (entries & (entries - 1)) == 0);
  if (entries == tt_mask + 1) return true;
  TT_Slot* fresh = tt_storage.allocate(entries, true);
  if (fresh == nullptr) return false;
  tt = fresh;
  tt_mask = entries - 1;
  if (helpers) helpers->share_table(tt, entries);
  record_.tt_hits = record_.tt_misses = record_.tt_writes = record_.tt_collisions = 0;
  return true;
}

void Search_Engine::clear_table() { tt_storage.clear(); }

void Search_Engine::reset_state(bool clear_table) {
  if (clear_table) tt_storage.clear();
  if (helpers) helpers->clear_ordering_tables();
  record_ = Search_Record();
  pondered = Ponder_Result();
  controls_ = Time_Control();
  repetitions_.clear();
  ordering.clear();
}

// ---------------------------------------------------------------------------------------
// Transposition table.

Move Search_Engine::tt_move(const Board& b) {
  TT_Entry e;
  return tt_lookup(b, e) ? e.best_move : NULL_MOVE;
}

void Search_Engine::tt_update(const Board& b, int depth, int ply, const Move_Vector& pv, Score s,
                              int alpha, int beta) {
  KV_ASSERT(alpha <= beta);
  TT_Slot& slot = tt_slot(b);
  const hash_t old_key = slot.load().key;
  // A result without a best move never replaces an existing entry.
  if (pv.count == 0 && old_key != 0) return;
  uint8 bound = s >= beta ? BOUND_LOWER : s > alpha ? BOUND_EXACT : BOUND_UPPER;
  int stored = s;
  // Mate distances are kept relative to this node so that the entry fits any ply.
  if (s > MATE_BOUND)
    stored = s + ply;
  else if (s < -MATE_BOUND)
    stored = s - ply;
  ++record_.tt_writes;
  if (old_key != 0 && old_key != b.hash) ++record_.tt_collisions;
  slot.store(TT_Entry{b.hash, pv.count ? pv.moves[0] : NULL_MOVE, Score(stored), std::int8_t(depth),
                      bound, tt_generation});
}

void Search_Engine::tt_store_exact(const Board& b, const Move& m, Score s, int depth) {
  TT_Slot& slot = tt_slot(b);
  const hash_t old_key = slot.load().key;
  ++record_.tt_writes;
  if (old_key != 0 && old_key != b.hash) ++record_.tt_collisions;
  slot.store(TT_Entry{b.hash, m, s, std::int8_t(depth), BOUND_EXACT, tt_generation});
}

// ---------------------------------------------------------------------------------------
// Time controls.

void Search_Engine::set_level(int32 moves, int32 time_ms, int32 increment) {
  controls_.mode = increment > 0 ? ICS : CONVENTIONAL;
  controls_.moves_ptc = moves;
  controls_.time_ptc = time_ms;
  controls_.increment = increment;
  controls_.fixed_time = -1;
  if (time_ms > 0) controls_.time_remaining = time_ms;
  if (moves > 0) controls_.moves_remaining = moves;
}

void Search_Engine::set_fixed_time(int32 ms) {
  controls_.mode = EXACT;
  controls_.fixed_time = ms;
  controls_.moves_ptc = -1;
  controls_.time_ptc = -1;
  controls_.increment = -1;
  controls_.time_remaining = -1;
  controls_.moves_remaining = -1;
}

void Search_Engine::set_fixed_depth(int32 depth) { controls_.fixed_depth = depth; }

void Search_Engine::set_time_remaining(int32 ms) { controls_.time_remaining = ms; }

void Search_Engine::update_clock(clock_ms_t elapsed) {
  if (elapsed < controls_.time_remaining)
    controls_.time_remaining = int32(controls_.time_remaining - elapsed);
  else
    controls_.time_remaining = 0;
  if (controls_.moves_remaining > 0)
    --controls_.moves_remaining;
  else
    controls_.moves_remaining = controls_.moves_ptc;
}

void Search_Engine::new_deadline() {
  KV_ASSERT(settings_.err != nullptr);
  record_.interrupted = false;
  record_.start_time = clock_ms();
  const Time_Budget budget =
      allocate_time(controls_, record_.start_time, *settings_.err, rules.flexible_time);
  record_.allocated_time = budget.allocated;
  record_.deadline = budget.deadline;
  record_.iteration_node_budget = budget.iteration_nodes;
}

bool Search_Engine::must_stop(bool always_ask_input) {
  // A helper has no clock and no input of its own: it stops with the main engine's search.
  if (stop_signal) return stop_signal->load(std::memory_order_relaxed);
  Search_Record& r = record_;
  if (r.stop_requested) return true;
  const clock_ms_t now = clock_ms();
  if (r.past_deadline(now, settings_.min_depth)) return true;
  if (r.iteration_node_budget != 0 && r.nodes + r.qnodes >= r.iteration_node_budget) return true;
  if (settings_.node_limit != 0 && all_nodes() >= settings_.node_limit &&
      (r.completed_iterations > 0 || r.nodes + r.qnodes >= NO_TIME_NODE_BUDGET))
    return true;
  if (settings_.watch_input && (always_ask_input || now - r.last_input_check >= INPUT_CHECK_MS)) {
    r.last_input_check = now;
    if (Session::poll()) return r.stopped_by_input = true;
  }
  return false;
}

void Search_Engine::linger(clock_ms_t ms) {
  if (!settings_.watch_input || record_.stopped_by_input) return;
  // Short steps, so that neither the deadline nor a command waits for the end of a sleep.
  constexpr clock_ms_t STEP_MS = 2;
  for (;;) {
    const clock_ms_t now = clock_ms();
    const clock_ms_t left = record_.start_time + ms - now;
    if (left <= 0 || (record_.deadline > 0 && now >= record_.deadline)) return;
    if (Session::poll()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, STEP_MS)));
  }
}

void Search_Engine::poll() {
  Search_Record& r = record_;
  r.poll_countdown = POLL_INTERVAL;
  // A helper shows the main engine how far it has got (Search_Threads::nodes).
  if (stop_signal)
    published_nodes.store(r.searched_nodes + r.nodes + r.qnodes, std::memory_order_relaxed);
  if (must_stop(false)) {
    r.interrupted = true;
    throw SEARCH_INTERRUPTED;
  }
}
