// Search_Engine life cycle, the repetition table, the transposition table, the time
// controls with the time allocation of each search, and the poll that stops a search.
#include "search/search_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "front/session.h"
#include "platform/platform.h"
#include "search/search_threads.h"

const char* mode_name(int32 mode) {
  switch (mode) {
    case UNLIMITED: return "UNLIMITED";
    case CONVENTIONAL: return "CONVENTIONAL";
    case ICS: return "ICS";
    case EXACT: return "EXACT";
    default: return "";
  }
}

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
  advise_huge_pages(pawn_table, sizeof pawn_table);
  // The default table is mapped by the first searches or the first new game: start-up
  // stays fast, and the few huge pages of a small table cost little.
  tt = tt_storage.allocate(DEFAULT_TT_ENTRIES, false);
  KV_ASSERT(tt != nullptr);
  rt.clear();
  line_length = 0;
  ponder_pv.count = 0;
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
  line_length = 0;
  ponder_pv.count = 0;
  std::memset(static_cast<void*>(current_move), 0, sizeof current_move);
  // Never looks at the input and writes nowhere: only the main engine talks to the front end.
  settings.watch_input = false;
  settings.out = nullptr;
  settings.err = nullptr;
  reset_state(false);
}

// Out of line, where Search_Threads is complete. The helpers end before the table they
// share goes.
Search_Engine::~Search_Engine() { helpers.reset(); }

void Search_Engine::reset() { reset_state(true); }

bool Search_Engine::resize_table(std::size_t entries) {
  KV_ASSERT(entries > 0 && (entries & (entries - 1)) == 0);
  if (entries == tt_mask + 1) return true;
  TT_Slot* fresh = tt_storage.allocate(entries, true);
  if (fresh == nullptr) return false;
  tt = fresh;
  tt_mask = entries - 1;
  if (helpers) helpers->share_table(tt, entries);
  tt_hits = tt_misses = tt_writes = tt_collisions = 0;
  return true;
}

void Search_Engine::clear_table() { tt_storage.clear(); }

void Search_Engine::reset_state(bool clear_table) {
  if (clear_table) tt_storage.clear();
  if (helpers) helpers->clear_ordering_tables();
  tt_hits = tt_misses = tt_writes = tt_collisions = 0;
  ponder_time = 0;
  ponder_score = 0;
  ponder_complete = false;
  ponder_pv.count = 0;
  controls = Time_Control();
  interrupted = false;
  deadline = -1;
  allocated_time = 1;
  rt_clear();
  clear_ordering_tables();
}

// Ordering tables: aged by every search, cleared by reset (and by a search while pondering
// is on).

void Search_Engine::age_ordering_tables() {
  for (auto& row : history)
    for (counter& c : row) c >>= 2;
  for (auto& row : mate_history)
    for (counter& c : row) c >>= 2;
  history_max >>= 2;
  mate_history_max >>= 2;
  for (Move* table : {killers, killers2, mate_killers}) {
    for (int p = 0; p <= 253; ++p) table[p] = table[p + 2];
    table[254] = NULL_MOVE;
    table[255] = NULL_MOVE;
  }
}

void Search_Engine::clear_ordering_tables() {
  std::memset(history, 0, sizeof history);
  std::memset(mate_history, 0, sizeof mate_history);
  history_max = 0;
  mate_history_max = 0;
  std::memset(static_cast<void*>(killers), 0, sizeof killers);
  std::memset(static_cast<void*>(killers2), 0, sizeof killers2);
  std::memset(static_cast<void*>(mate_killers), 0, sizeof mate_killers);
}

// ---------------------------------------------------------------------------------------
// Repetition table. It has no size limit: a long game without NEW must not stop the engine.

void Search_Engine::rt_clear() {
  rt.clear();
  game_position = 0;
}

void Search_Engine::rt_push(const Board& b) {
  ++rt[b.hash];
  game_position = b.hash;
}

int Search_Engine::rep_count(const Board& b) const {
  int count = 0;
  for (int i = 0; i < line_length; ++i) count += line[i] == b.hash;
  if (rt.empty()) return count;
  auto i = rt.find(b.hash);
  return i == rt.end() ? count : count + i->second;
}

// Three or more occurrences: moves entered in force mode after a threefold repetition can
// raise a count beyond 3, and that position is no less a draw.
bool Search_Engine::is_triple_rep(const Board& b) const {
  const int count = rep_count(b);
  KV_ASSERT(count >= 0);
  return count >= 3;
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
  ++tt_writes;
  if (old_key != 0 && old_key != b.hash) ++tt_collisions;
  slot.store(TT_Entry{b.hash, pv.count ? pv.moves[0] : NULL_MOVE, Score(stored), std::int8_t(depth),
                      bound, tt_generation});
}

void Search_Engine::tt_store_exact(const Board& b, const Move& m, Score s, int depth) {
  TT_Slot& slot = tt_slot(b);
  const hash_t old_key = slot.load().key;
  ++tt_writes;
  if (old_key != 0 && old_key != b.hash) ++tt_collisions;
  slot.store(TT_Entry{b.hash, m, s, std::int8_t(depth), BOUND_EXACT, tt_generation});
}

// ---------------------------------------------------------------------------------------
// Time controls.

void Search_Engine::set_level(int32 moves, int32 time_ms, int32 increment) {
  controls.mode = increment > 0 ? ICS : CONVENTIONAL;
  controls.moves_ptc = moves;
  controls.time_ptc = time_ms;
  controls.increment = increment;
  controls.fixed_time = -1;
  if (time_ms > 0) controls.time_remaining = time_ms;
  if (moves > 0) controls.moves_remaining = moves;
}

void Search_Engine::set_fixed_time(int32 ms) {
  controls.mode = EXACT;
  controls.fixed_time = ms;
  controls.moves_ptc = -1;
  controls.time_ptc = -1;
  controls.increment = -1;
  controls.time_remaining = -1;
  controls.moves_remaining = -1;
}

void Search_Engine::set_fixed_depth(int32 depth) { controls.fixed_depth = depth; }

void Search_Engine::set_time_remaining(int32 ms) { controls.time_remaining = ms; }

void Search_Engine::update_clock(clock_ms_t elapsed) {
  if (elapsed < controls.time_remaining)
    controls.time_remaining = int32(controls.time_remaining - elapsed);
  else
    controls.time_remaining = 0;
  if (controls.moves_remaining > 0)
    --controls.moves_remaining;
  else
    controls.moves_remaining = controls.moves_ptc;
}

// Budget of a search in CONVENTIONAL or ICS mode while the clock is negative (LEVEL with a
// base time of 0 and no TIME yet): small, so that the engine still moves promptly.
constexpr clock_ms_t NO_CLOCK_BUDGET_MS = 100;

void Search_Engine::new_deadline() {
  interrupted = false;
  start_time = clock_ms();
  iteration_node_budget = 0;
  if (controls.mode == UNLIMITED) {
    allocated_time = -1;
    deadline = -1;
    return;
  }
  if (controls.mode == EXACT || controls.fixed_time >= 0) {
    allocated_time = controls.fixed_time;
    if (allocated_time < 0) {
      // No time set at all: a node budget per iteration instead of a deadline.
      deadline = -1;
      iteration_node_budget = NO_TIME_NODE_BUDGET;
      return;
    }
    deadline = start_time + allocated_time;
    return;
  }
  std::ostream& trace = *settings.err;
  if (controls.time_remaining < 0) {
    allocated_time = NO_CLOCK_BUDGET_MS;
  } else if (controls.moves_remaining > 0) {
    allocated_time =
        (clock_ms_t(controls.time_remaining) - 1) / (clock_ms_t(controls.moves_remaining) + 5);
    trace << "time_remaining: " << controls.time_remaining << std::endl;
    trace << "moves_remaining: " << controls.moves_remaining << std::endl;
    trace << "time allocated: " << allocated_time << std::endl;
  } else {
    allocated_time = (clock_ms_t(controls.time_remaining) - 1) / 25;
  }
  deadline = start_time + allocated_time;
}

bool Search_Engine::must_stop(bool always_ask_input) {
  // A helper has no clock and no input of its own: it stops with the main engine's search.
  if (stop_signal) return stop_signal->load(std::memory_order_relaxed);
  if (stop_requested) return true;
  const clock_ms_t now = clock_ms();
  // The first iteration gives the move to play: a passed deadline cuts it only once it has
  // used a first budget of nodes (it then plays the best root move seen so far), and the
  // iterations up to the settings' minimum depth not at all.
  if (deadline > 0 && now >= deadline &&
      (completed_iterations >= settings.min_depth ||
       (completed_iterations == 0 && nodes + qnodes >= NO_TIME_NODE_BUDGET)))
    return true;
  if (iteration_node_budget != 0 && nodes + qnodes >= iteration_node_budget) return true;
  if (settings.node_limit != 0 &&
      searched_nodes + nodes + qnodes + helper_nodes() >= settings.node_limit &&
      (completed_iterations > 0 || nodes + qnodes >= NO_TIME_NODE_BUDGET))
    return true;
  if (settings.watch_input && (always_ask_input || now - last_input_check >= INPUT_CHECK_MS)) {
    last_input_check = now;
    if (Session::poll()) return true;
  }
  return false;
}

void Search_Engine::poll() {
  poll_countdown = POLL_INTERVAL;
  // A helper shows the main engine how far it has got (Search_Threads::nodes).
  if (stop_signal)
    published_nodes.store(searched_nodes + nodes + qnodes, std::memory_order_relaxed);
  if (must_stop(false)) {
    interrupted = true;
    throw SEARCH_INTERRUPTED;
  }
}
