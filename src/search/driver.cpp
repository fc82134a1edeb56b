// The search driver: compute_pv, the per-search preparation (which starts and stops the
// helper threads of a multi-threaded search), iterative deepening with its aspiration
// window at the root, pondering, the lengthening of the principal variation from the
// table, and the thinking output.
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "eval/pawns.h"
#include "search/search_engine.h"
#include "search/search_threads.h"

Score Search_Engine::compute_pv(const Board& b, int depth, Move_Vector& pv) {
  pv.count = 0;
  KV_ASSERT(depth > 0);
  // The failed condition is reported as written here.
  // clang-format off
  KV_ASSERT(!is_triple_rep (b));
  // clang-format on
  const Score s = start_search(b, std::min(depth, 256), pv);
  extend_pv(b, pv, 10);
  KV_ASSERT(pv.count > 0);
  return s;
}

Score Search_Engine::start_search(const Board& b, int depth, Move_Vector& pv) {
  if (settings.clear_ordering)
    clear_ordering_tables();
  else
    age_ordering_tables();

  tt_hits = tt_misses = tt_writes = tt_collisions = 0;
  asp = nodes = qnodes = dlt = ext = xft = fut = lmr = null = rzr = 0;
  std::fill(std::begin(iteration_nodes), std::end(iteration_nodes), 0);
  std::fill(std::begin(iteration_time), std::end(iteration_time), 0);
  std::fill(std::begin(pv_hist), std::end(pv_hist), 0);
  std::fill(std::begin(qpv_hist), std::end(qpv_hist), 0);

  new_deadline();
  poll_countdown = POLL_INTERVAL;
  last_input_check = start_time;
  completed_iterations = 0;

  if (ponder_board.hash == b.hash && ponder_pv.count > 0 && ponder_time >= allocated_time) {
    *settings.out << "ponder hit: " << ponder_time << std::endl;
    pv = ponder_pv;
    return ponder_score;
  }
  if (controls.fixed_depth > 0 && depth > controls.fixed_depth) depth = controls.fixed_depth;
  if (!helpers) return iterative_deepening(b, depth, pv);
  // The helpers search the same root, past this search's depth limit too (what they store
  // deeper still serves it), until this search ends, however it ends.
  struct Stop_Helpers {
    Search_Threads& threads;
    ~Stop_Helpers() { threads.stop(); }
  } stop_helpers{*helpers};
  helpers->start(b, 256);
  return iterative_deepening(b, depth, pv);
}

Score Search_Engine::iterative_deepening(const Board& b, int depth, Move_Vector& pv) {
  // The search line starts empty and is emptied again whatever happens, also after an
  // interruption that left pushes of the line unmatched.
  line_length = 0;
  struct Restore {
    Search_Engine& engine;
    ~Restore() { engine.line_length = 0; }
  } restore{*this};

  print_header(b);
  Score score = 0;
  bool mate_seen = false;
  int mate_best = 0;
  for (int i = 1; i <= depth; ++i) {
    Move_Vector scratch;
    // The first iteration always runs: it gives the move to play even when the clock has
    // already run out. Before every later one the clock and the input are looked at.
    if (i > 1 && must_stop(true)) {
      interrupted = true;
      break;
    }
    if (i > 1 && (controls.mode == CONVENTIONAL || controls.mode == ICS) && deadline > 0) {
      const clock_ms_t left = deadline - clock_ms();
      if (left < 0 || double(left) < 0.2 * double(allocated_time)) break;
    }
    nodes = 0;
    qnodes = 0;
    iteration_start = clock_ms();
    Score s;
    try {
      s = search_root(b, i, scratch, score);
    } catch (int code) {
      if (code != SEARCH_INTERRUPTED) throw;
      // Stopped before any iteration completed (a first iteration of more than 65,536
      // nodes): rather than no move at all, the best root move seen so far, or the first
      // legal move in the root's order.
      if (pv.count == 0) pv = scratch.count > 0 ? Move_Vector(scratch[0]) : first_legal_move(b);
      break;
    }
    pv = scratch;
    ++completed_iterations;
    iteration_nodes[i] = nodes + qnodes;
    iteration_time[i] = clock_ms() - iteration_start;
    const int magnitude = std::abs(int(s));
    if (!(mate_seen && magnitude <= mate_best)) {
      if (magnitude > MATE_BOUND) {
        mate_best = std::max(mate_best, magnitude);
        mate_seen = true;
      }
      print_iteration(b, i, s, pv);
    }
    score = s;
  }
  print_statistics();
  KV_ASSERT(pv.count > 0);
  return score;
}

Move_Vector Search_Engine::first_legal_move(const Board& b) {
  Move_Vector moves(b);
  order_moves(b, 0, moves);
  for (int i = 0; i < moves.count; ++i) {
    Board copy = b;
    if (copy.apply(moves.moves[i])) return Move_Vector(moves.moves[i]);
  }
  return Move_Vector();
}

Score Search_Engine::search_root(const Board& b, int depth, Move_Vector& pv, Score previous) {
  Move_Vector v;
  ++nodes;
  const Score lo = Score(previous - 15), hi = Score(previous + 15);
  Score s = search_with_memory(b, depth, 0, pv, lo, hi, true);
  if (lo < s && s < hi && pv.count > 0) {
    ++asp;
    tt_store_exact(b, pv.moves[0], s, depth);
    return s;
  }

  pv.count = 0;
  Move_Vector moves(b);
  order_moves(b, 0, moves);
  Score best = -INFINITE_SCORE;
  for (int i = 0; i < moves.count; ++i) {
    const Move m = moves.moves[i];
    Board copy = b;
    current_move[0] = m;
    v.count = 0;
    if (!copy.apply(m)) continue;
    const int e = compute_extension(b, m, 0);
    if (i > 0) {
      s = Score(
          -search_with_memory(copy, depth - 1 + e, 1, v, Score(-best - 1), Score(-best), true));
      if (s <= best) continue;
      v.count = 0;
    }
    s = Score(-search_with_memory(copy, depth - 1 + e, 1, v, -INFINITE_SCORE, Score(-best), true));
    if (s > best) {
      pv = Move_Vector(m, v);
      history_update(depth, 0, m, s);
      best = s;
    }
  }
  KV_ASSERT(pv.count > 0);
  tt_store_exact(b, pv.moves[0], best, depth);
  return best;
}

void Search_Engine::ponder(const Board& b) {
  ponder_pv.count = 0;
  ponder_board = b;
  const clock_ms_t t = clock_ms();
  const int32 saved_mode = controls.mode;
  controls.mode = UNLIMITED;
  deadline = -1;
  ponder_score = start_search(b, 256, ponder_pv);
  controls.mode = saved_mode;
  // Finished by itself, every iteration searched: nothing is left to find, so it waits for
  // the opponent instead of searching the same position again.
  if (!interrupted && settings.watch_input)
    while (!must_stop(true)) idle_sleep();
  ponder_time = clock_ms() - t;
}

void Search_Engine::extend_pv(const Board& b, Move_Vector& pv, int limit) {
  Board copy = b;
  for (int i = 0; i < pv.count; ++i)
    if (!copy.apply(pv.moves[i])) return;
  while (pv.count < limit) {
    const Move m = tt_move(copy);
    if (m == NULL_MOVE) return;
    Board next = copy;
    if (!next.apply(m)) return;
    copy = next;
    pv.push(m);
  }
}

// ---------------------------------------------------------------------------------------
// Thinking output.

void Search_Engine::print_header(const Board& b) const {
  std::ostream& out = *settings.out;
  out << b.to_fen() << std::endl;
  if (settings.format == THINKING_XBOARD)
    out << "Ply    Eval    Time     Nodes   Principal Variation" << std::endl;
  else
    out << "Ply    Eval    Time     Nodes    QNodes   Principal Variation" << std::endl;
}

void Search_Engine::print_iteration(const Board& b, int depth, Score score,
                                    const Move_Vector& pv) const {
  std::ostringstream os;
  os << std::setw(3) << depth;
  const int magnitude = std::abs(int(score));
  if (magnitude > MATE_BOUND)
    os << std::setw(2) << (score > 0 ? "+" : "-") << std::setw(4) << "Mate" << std::setw(2)
       << (MATE_SCORE - magnitude);
  else
    os << std::setw(8) << score;
  const clock_ms_t elapsed = clock_ms() - iteration_start;
  const bool xboard = settings.format == THINKING_XBOARD;
  os << std::fixed << std::setprecision(xboard ? 0 : 2) << std::setw(8)
     << (xboard ? double(elapsed) / 10.0 : double(elapsed) / 1000.0);
  if (xboard)
    os << std::setw(10) << (nodes + qnodes);
  else
    os << std::setw(10) << nodes << std::setw(10) << qnodes;
  os << "   ";
  Board position = b;
  for (int i = 0; i < pv.count; ++i) {
    os << position.to_san(pv.moves[i]) << " ";
    position.apply(pv.moves[i]);
  }
  os << '\n';
  *settings.out << os.str() << std::flush;
}

namespace {

double percent(double part, double whole) { return whole == 0 ? 0.0 : part * 100.0 / whole; }

void print_histogram(std::ostream& os, const char* label, const std::uint64_t (&buckets)[10]) {
  double sum = 0;
  for (std::uint64_t x : buckets) sum += double(x);
  os << label;
  for (std::uint64_t x : buckets) os << percent(double(x), sum) << "% ";
  os << '\n';
}

}  // namespace

void Search_Engine::print_statistics() const {
  std::ostringstream os;
  os << std::fixed << std::setprecision(2);
  os << '\n';
  print_histogram(os, "pv hist: ", pv_hist);
  print_histogram(os, "qpv hist: ", qpv_hist);
  os << "tt hit rate " << percent(double(tt_hits), double(tt_hits + tt_misses)) << "%, "
     << "coll rate " << percent(double(tt_collisions), double(tt_writes)) << "%, "
     << "ph hit " << percent(double(ph_hits), double(ph_hits + ph_misses)) << "%, "
     << "ph coll " << percent(double(ph_collisions), double(ph_writes)) << "%, "
     << "asp: " << asp << std::endl;
  os << "null: " << null << ", ext: " << ext << " rzr: " << rzr << ", fut: " << fut
     << ", xft: " << xft << ", lmr: " << lmr << std::endl;
  counter total_nodes = 0;
  clock_ms_t total_time = 0;
  for (int i = 0; i <= 256; ++i) {
    total_nodes += iteration_nodes[i];
    total_time += iteration_time[i];
  }
  os << "dlt: " << dlt;
  if (total_time != 0)
    os << ", " << double(total_nodes) / double(total_time) << " knps.\n";
  else
    os << "? knps.\n";
  *settings.out << os.str() << std::flush;
}
