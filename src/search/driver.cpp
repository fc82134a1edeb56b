// The search driver: compute_pv, the per-search preparation (which starts and stops the
// helper threads of a multi-threaded search), iterative deepening with its aspiration
// window at the root, pondering, the lengthening of the principal variation from the
// table, and the thinking output.
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "board/genmoves.h"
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
  return think(b, depth, pv);
}

Score Search_Engine::think(const Board& b, int depth, Move_Vector& pv) {
  pv.count = 0;
  KV_ASSERT(depth > 0);
  const Score s = start_search(b, std::min(depth, 256), pv);
  extend_pv(b, pv, 10);
  KV_ASSERT(pv.count > 0);
  return s;
}

void Search_Engine::start_clock(const Time_Control& c) {
  controls = c;
  const clock_ms_t began = start_time;
  const bool stopped = interrupted;
  new_deadline();
  start_time = began;
  interrupted = stopped;
}

void Search_Engine::hold_search() {
  helpers_held = helpers && helpers->searching() > 0;
  if (helpers_held) helpers->stop();
}

void Search_Engine::resume_search(clock_ms_t held, bool go_on) {
  start_time += held;
  iteration_start += held;
  if (deadline > 0) deadline += held;
  last_currmove += held;
  held_time += held;
  if (go_on && helpers_held) helpers->start(root_board, 256);
  helpers_held = false;
}

bool Search_Engine::root_allowed(const Move& m) const {
  const auto holds = [&m](const Move_Vector& v) {
    for (int i = 0; i < v.count; ++i)
      if (v.moves[i] == m) return true;
    return false;
  };
  if (settings.search_moves.count > 0 && !holds(settings.search_moves)) return false;
  return !holds(root_excluded);
}

void Search_Engine::report_root_move(const Move& m, int number) {
  if (settings.format != THINKING_UCI || !settings.show_thinking) return;
  const clock_ms_t now = clock_ms();
  if (now - start_time < 1000 || now - last_currmove < 1000) return;
  last_currmove = now;
  *settings.out << "info currmove " << root_board.to_calg(m) << " currmovenumber " << number
                << std::endl;
}

Score Search_Engine::start_search(const Board& b, int depth, Move_Vector& pv) {
  if (settings.clear_ordering)
    clear_ordering_tables();
  else
    age_ordering_tables();

  tt_hits = tt_misses = tt_writes = tt_collisions = 0;
  asp = nodes = qnodes = dlt = ext = xft = fut = lmr = null = rzr = 0;
  held_time = 0;
  tt_generation = uint8((tt_generation + 1) % TT_GENERATIONS);
  std::fill(std::begin(iteration_nodes), std::end(iteration_nodes), 0);
  std::fill(std::begin(iteration_time), std::end(iteration_time), 0);
  std::fill(std::begin(pv_hist), std::end(pv_hist), 0);
  std::fill(std::begin(qpv_hist), std::end(qpv_hist), 0);

  new_deadline();
  poll_countdown = POLL_INTERVAL;
  last_input_check = start_time;
  completed_iterations = 0;
  searched_nodes = 0;
  current_depth = 0;
  seldepth = 0;
  line_count = 0;
  last_currmove = 0;
  root_excluded.count = 0;
  root_board = b;
  root_moves = count_legal_moves(b);
  root_searched = 0;
  root_move = NULL_MOVE;

  if (ponder_board.hash == b.hash && ponder_pv.count > 0 && ponder_time >= allocated_time) {
    if (settings.show_thinking && settings.format != THINKING_UCI)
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
  helpers->reset_count();
  helpers->start(b, 256);
  return iterative_deepening(b, depth, pv);
}

Score Search_Engine::iterative_deepening(const Board& b, int depth, Move_Vector& pv) {
  // The search line starts empty and is emptied again whatever happens, also after an
  // interruption that left pushes of the line unmatched; a stop asked for before the search
  // wrote anything ends with it.
  line_length = 0;
  struct Restore {
    Search_Engine& engine;
    ~Restore() {
      engine.line_length = 0;
      engine.stop_requested = false;
    }
  } restore{*this};

  // A look at the input before anything is written: a PAUSE sent with the command that
  // started the search holds it here. A line that ends the search ends it at its first poll
  // (the first iteration gives the move).
  stop_requested = false;
  if (settings.watch_input) stop_requested = must_stop(true);
  print_header(b);
  Score score = 0;
  // The lines to find each iteration: the best, then the best of the others, ...
  const int wanted = std::max(1, std::min({settings.multipv, MAX_PV_LINES, root_moves}));
  Score previous[MAX_PV_LINES] = {};
  for (int i = 1; i <= depth; ++i) {
    // The first iteration always runs: it gives the move to play even when the clock has
    // already run out. Before every later one the clock and the input are looked at.
    if (i > 1 && must_stop(true)) {
      interrupted = true;
      break;
    }
    if (i > settings.min_depth && (controls.mode == CONVENTIONAL || controls.mode == ICS) &&
        deadline > 0) {
      const clock_ms_t left = deadline - clock_ms();
      if (left < 0 || double(left) < 0.2 * double(allocated_time)) break;
    }
    nodes = 0;
    qnodes = 0;
    current_depth = i;
    root_searched = 0;
    quiescence_level = 0;
    iteration_start = clock_ms();
    int found = 0;
    Move_Vector found_pv[MAX_PV_LINES];
    Score found_score[MAX_PV_LINES];
    bool stopped = false;
    for (int k = 0; k < wanted; ++k) {
      Move_Vector scratch;
      root_excluded.count = 0;
      for (int j = 0; j < k; ++j) root_excluded.push(found_pv[j].moves[0]);
      Score s;
      try {
        s = search_root(b, i, scratch, previous[k]);
      } catch (int code) {
        if (code != SEARCH_INTERRUPTED) throw;
        // Stopped before any iteration completed (a first iteration of more than 65,536
        // nodes): rather than no move at all, the best root move seen so far, or the first
        // legal move in the root's order.
        if (pv.count == 0 && k == 0)
          pv = scratch.count > 0 ? Move_Vector(scratch[0]) : first_legal_move(b);
        stopped = true;
        break;
      }
      if (scratch.count == 0) break;  // no root move left for another line
      found_pv[found] = scratch;
      found_score[found] = s;
      ++found;
    }
    root_excluded.count = 0;
    if (found == 0) break;
    // The best line of this iteration stands even when the others were cut short.
    pv = found_pv[0];
    const Score s = found_score[0];
    if (stopped && found < wanted && i > 1) {
      score = s;
      break;
    }
    ++completed_iterations;
    searched_nodes += nodes + qnodes;
    iteration_nodes[i] = nodes + qnodes;
    iteration_time[i] = clock_ms() - iteration_start;
    line_count = found;
    for (int k = 0; k < found; ++k) {
      lines[k] = found_pv[k];
      line_scores[k] = found_score[k];
      previous[k] = found_score[k];
    }
    // Every completed iteration is shown, a mate found earlier or not: the search goes on
    // to its limit, and a front end shows its depth and nodes grow.
    if (settings.format == THINKING_UCI) {
      for (int k = 0; k < found; ++k) print_uci_line(i, k + 1, found_score[k], found_pv[k]);
    } else {
      print_iteration(b, i, s, pv);
    }
    score = s;
    if (stopped) break;
    // A mate as short as the one asked for ends the search.
    if (settings.mate_moves > 0 && s > MATE_BOUND &&
        (MATE_SCORE - s + 1) / 2 <= settings.mate_moves)
      break;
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
  Score s;
  // With only some root moves to choose among, the table and the node search (which know
  // nothing of the choice) are left out: the full-width loop alone searches the root.
  const bool restricted = root_restricted();
  if (!restricted) {
    const Score lo = Score(previous - 15), hi = Score(previous + 15);
    s = search_with_memory(b, depth, 0, pv, lo, hi, true);
    if (lo < s && s < hi && pv.count > 0) {
      ++asp;
      tt_store_exact(b, pv.moves[0], s, depth);
      return s;
    }
  }

  pv.count = 0;
  Move_Vector moves(b);
  order_moves(b, 0, moves);
  Score best = -INFINITE_SCORE;
  root_searched = 0;
  for (int i = 0; i < moves.count; ++i) {
    const Move m = moves.moves[i];
    if (restricted && !root_allowed(m)) continue;
    Board copy = b;
    current_move[0] = m;
    v.count = 0;
    if (!copy.apply(m)) continue;
    root_move = m;
    ++root_searched;
    report_root_move(m, root_searched);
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
  if (restricted) return best;  // pv is empty when no allowed move is legal
  KV_ASSERT(pv.count > 0);
  tt_store_exact(b, pv.moves[0], best, depth);
  return best;
}

void Search_Engine::ponder(const Board& b) {
  const clock_ms_t t = clock_ms();
  held_time = 0;
  // The same position again after a ponder search that ran to its end, its wait ended by a
  // command that left the game alone (the front end's TIME before the opponent's move): the
  // result stands, and only the wait goes on. Searching again would print it all anew and
  // spend the time it had for its hit.
  if (ponder_complete && ponder_board.hash == b.hash && ponder_pv.count > 0) {
    wait_for_input();
    ponder_time += clock_ms() - t - held_time;
    return;
  }
  ponder_pv.count = 0;
  ponder_board = b;
  const int32 saved_mode = controls.mode;
  controls.mode = UNLIMITED;
  deadline = -1;
  ponder_score = start_search(b, 256, ponder_pv);
  controls.mode = saved_mode;
  ponder_complete = !interrupted;
  // Finished by itself, every iteration searched: nothing is left to find, so it waits for
  // the opponent instead of searching the same position again.
  if (!interrupted) wait_for_input();
  ponder_time = clock_ms() - t - held_time;
}

void Search_Engine::wait_for_input() {
  if (settings.watch_input)
    while (!must_stop(true)) idle_sleep();
}

void Search_Engine::analyze(const Board& b) {
  // A ponder result of the same position must not stand in for the search.
  ponder_pv.count = 0;
  const int32 saved_mode = controls.mode;
  controls.mode = UNLIMITED;
  deadline = -1;
  Move_Vector pv;
  start_search(b, 256, pv);
  controls.mode = saved_mode;
  if (!interrupted) wait_for_input();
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
