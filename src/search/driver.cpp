// The search driver: compute_pv, the start of every search (its record, and the helper
// threads of a multi-threaded search started and stopped), iterative deepening with its
// aspiration window at the root, pondering and analysis, and the lengthening of the
// principal variation from the table.
#include <algorithm>
#include <cmath>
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
  const Score s = start_search(b, std::min(depth, MAX_DEPTH), pv);
  extend_pv(b, pv, PV_FROM_TABLE);
  KV_ASSERT(pv.count > 0);
  return s;
}

void Search_Engine::start_clock(const Time_Control& c) {
  controls_ = c;
  const Time_Budget budget = allocate_time(controls_, clock_ms(), *settings_.err);
  record_.allocated_time = budget.allocated;
  record_.deadline = budget.deadline;
  record_.iteration_node_budget = budget.iteration_nodes;
}

void Search_Engine::hold_search() {
  record_.helpers_held = helpers && helpers->searching() > 0;
  if (record_.helpers_held) helpers->stop();
}

void Search_Engine::resume_search(clock_ms_t held, bool go_on) {
  record_.start_time += held;
  record_.iteration_start += held;
  if (record_.deadline > 0) record_.deadline += held;
  record_.last_currmove += held;
  record_.held_time += held;
  if (go_on && record_.helpers_held) helpers->start(record_.root_board, MAX_DEPTH);
  record_.helpers_held = false;
}

bool Search_Engine::root_allowed(const Move& m) const {
  const auto holds = [&m](const Move_Vector& v) {
    for (int i = 0; i < v.count; ++i)
      if (v.moves[i] == m) return true;
    return false;
  };
  if (settings_.search_moves.count > 0 && !holds(settings_.search_moves)) return false;
  return !holds(record_.root_excluded);
}

void Search_Engine::report_root_move(const Move& m, int number) {
  if (settings_.format != THINKING_UCI || !settings_.show_thinking) return;
  const clock_ms_t now = clock_ms();
  if (now - record_.start_time < 1000 || now - record_.last_currmove < 1000) return;
  record_.last_currmove = now;
  *settings_.out << "info currmove " << record_.root_board.to_calg(m) << " currmovenumber "
                 << number << std::endl;
}

void Search_Engine::begin_search(const Board& b) {
  take_rules(settings_.rules);
  if (settings_.clear_ordering)
    ordering.clear();
  else
    ordering.age();
  record_ = Search_Record();
  record_.root_board = b;
  repetitions_.clear_line();
  completed_lines = 0;
}

void Search_Engine::take_rules(Rule_Set_Id id) {
  const Rule_Set& set = rule_set(id);
  // The reduction table is a function of the rules: filled again only when they change.
  if (!(set.search == rules)) lmr_filled = false;
  rules = set.search;
  if (rules.lmr_by_depth_and_move && !lmr_filled) {
    lmr_filled = true;
    for (int d = 0; d < 64; ++d)
      for (int i = 0; i < 64; ++i)
        lmr_table[d][i] = d == 0 ? 0
                                 : uint8(rules.lmr_base / 100.0 + std::log(d) * std::log(i + 1) /
                                                                      (rules.lmr_divisor / 100.0));
  }
  if (!(set.eval == weights)) {
    clear_pawn_table(*pawns);
    weights = set.eval;
    clear_eval_cache();
  }
}

Score Search_Engine::start_search(const Board& b, int depth, Move_Vector& pv) {
  begin_search(b);
  tt_generation = uint8((tt_generation + 1) % TT_GENERATIONS);
  new_deadline();
  record_.last_input_check = record_.start_time;
  record_.root_moves = count_legal_moves(b);

  if (pondered.serves(b, record_.allocated_time)) {
    if (settings_.show_thinking && settings_.format != THINKING_UCI)
      *settings_.out << "ponder hit: " << pondered.time << std::endl;
    pv = pondered.pv;
    return pondered.score;
  }
  if (controls_.fixed_depth > 0 && depth > controls_.fixed_depth) depth = controls_.fixed_depth;
  if (!helpers || !settings_.use_helpers) {
    if (helpers) helpers->reset_count();  // none of their nodes belong to this search
    return iterative_deepening(b, depth, pv);
  }
  // The helpers search the same root, past this search's depth limit too (what they store
  // deeper still serves it), until this search ends, however it ends.
  struct Stop_Helpers {
    Search_Threads& threads;
    ~Stop_Helpers() { threads.stop(); }
  } stop_helpers{*helpers};
  helpers->reset_count();
  helpers->start(b, MAX_DEPTH);
  return iterative_deepening(b, depth, pv);
}

// The lines one iteration found: the best, then the best of the others, ..., and whether the
// clock or the input stopped it before it found them all.
struct Search_Engine::Iteration_Lines {
  int found = 0;
  bool stopped = false;
  Move_Vector pv[MAX_PV_LINES];
  Score score[MAX_PV_LINES];
};

Score Search_Engine::iterative_deepening(const Board& b, int depth, Move_Vector& pv) {
  // The search line, empty at the start, is emptied again whatever happens, also after an
  // interruption that left pushes of the line unmatched; a stop asked for before the search
  // wrote anything ends with it.
  struct Restore {
    Search_Engine& engine;
    ~Restore() {
      engine.repetitions_.clear_line();
      engine.record_.stop_requested = false;
    }
  } restore{*this};

  // 1. A look at the input before anything is written: a PAUSE sent with the command that
  // started the search holds it here. A line that ends the search ends it at its first poll
  // (the first iteration gives the move).
  record_.stop_requested = false;
  if (settings_.watch_input) record_.stop_requested = must_stop(true);
  print_header(b);

  // 2. The lines to find each iteration, and the scores of the last completed one, around
  // which the next one's windows are set.
  const int wanted = std::max(1, std::min({settings_.multipv, MAX_PV_LINES, record_.root_moves}));
  Score previous[MAX_PV_LINES] = {};
  Score score = 0;
  for (int i = 1; i <= depth; ++i) {
    // 3. The first iteration always runs: it gives the move to play even when the clock has
    // already run out. Before every later one the clock and the input are looked at.
    if (i > 1 && must_stop(true)) {
      record_.interrupted = true;
      break;
    }
    if (i > settings_.min_depth && !time_for_iteration()) break;

    // 4. The iteration's lines.
    begin_iteration(i);
    Iteration_Lines lines;
    search_lines(b, i, wanted, previous, lines, pv);
    if (lines.found == 0) break;

    // 5. The best line of this iteration stands even when the others were cut short; an
    // iteration after the first that is missing lines ends the search uncounted.
    pv = lines.pv[0];
    score = lines.score[0];
    if (lines.stopped && lines.found < wanted && i > 1) break;

    // 6. A completed iteration: counted, its scores kept, its lines shown; how long its
    // best move has stood.
    if (completed_lines > 0 && completed_pv[0].count > 0 && pv.moves[0] == completed_pv[0].moves[0])
      ++record_.best_move_stood;
    else
      record_.best_move_stood = 0;
    complete_iteration(b, i, lines, previous);

    // 7. The end: the clock or the input stopped it, or it found a mate as short as the one
    // asked for.
    if (lines.stopped || mate_goal_reached(score)) break;
  }

  // 8. The statistics of the whole search.
  print_statistics();
  KV_ASSERT(pv.count > 0);
  return score;
}

bool Search_Engine::time_for_iteration() const {
  if ((controls_.mode != CONVENTIONAL && controls_.mode != ICS) || record_.deadline <= 0)
    return true;
  const clock_ms_t now = clock_ms();
  const clock_ms_t left = record_.deadline - now;
  if (!rules.flexible_time)
    return left >= 0 && double(left) >= 0.2 * double(record_.allocated_time);
  // Tuned (+133 +- 62 Elo at 40 moves in 20 s): a new best move asks for more time, one
  // that stood for three iterations for less.
  const int stood = record_.best_move_stood;
  const double share = stood == 0 ? 1.0 : stood >= 3 ? 0.5 : 0.7;
  return left > 0 && double(now - record_.start_time) < share * double(record_.allocated_time);
}

void Search_Engine::begin_iteration(int depth) {
  record_.nodes = 0;
  record_.qnodes = 0;
  record_.current_depth = depth;
  record_.root_searched = 0;
  record_.quiescence_level = 0;
  record_.iteration_start = clock_ms();
}

void Search_Engine::search_lines(const Board& b, int depth, int wanted, const Score* previous,
                                 Iteration_Lines& lines, Move_Vector& pv) {
  for (int k = 0; k < wanted; ++k) {
    // Each line leaves out the first moves of the lines found before it.
    Move_Vector scratch;
    record_.root_excluded.count = 0;
    for (int j = 0; j < k; ++j) record_.root_excluded.push(lines.pv[j].moves[0]);
    Score s;
    try {
      s = search_root(b, depth, scratch, previous[k]);
    } catch (int code) {
      if (code != SEARCH_INTERRUPTED) throw;
      // Stopped before any iteration completed (a first iteration of more than 65,536
      // nodes): rather than no move at all, the best root move seen so far, or the first
      // legal move in the root's order.
      if (pv.count == 0 && k == 0)
        pv = scratch.count > 0 ? Move_Vector(scratch[0]) : first_legal_move(b);
      lines.stopped = true;
      break;
    }
    if (scratch.count == 0) break;  // no root move left for another line
    lines.pv[lines.found] = scratch;
    lines.score[lines.found] = s;
    ++lines.found;
  }
  record_.root_excluded.count = 0;
}

void Search_Engine::complete_iteration(const Board& b, int depth, const Iteration_Lines& lines,
                                       Score* previous) {
  ++record_.completed_iterations;
  record_.searched_nodes += record_.nodes + record_.qnodes;
  record_.iteration_nodes[depth] = record_.nodes + record_.qnodes;
  record_.iteration_time[depth] = clock_ms() - record_.iteration_start;
  for (int k = 0; k < lines.found; ++k) previous[k] = lines.score[k];
  completed_lines = lines.found;
  for (int k = 0; k < lines.found; ++k) {
    completed_pv[k] = lines.pv[k];
    completed_score[k] = lines.score[k];
  }
  // Every completed iteration is shown, a mate found earlier or not: the search goes on to
  // its limit, and a front end shows its depth and nodes grow.
  if (settings_.format == THINKING_UCI) {
    for (int k = 0; k < lines.found; ++k) print_uci_line(depth, k + 1, lines.score[k], lines.pv[k]);
  } else {
    print_iteration(b, depth, lines.score[0], lines.pv[0]);
  }
}

Score Search_Engine::play_line(const Board& b, int k, Move_Vector& pv) {
  KV_ASSERT(k >= 0 && k < completed_lines);
  pv = completed_pv[k];
  extend_pv(b, pv, PV_FROM_TABLE);
  const Score s = completed_score[k];
  if (settings_.format == THINKING_UCI)
    print_uci_line(record_.completed_iterations, 1, s, pv);
  else
    print_iteration(b, record_.completed_iterations, s, pv);
  return s;
}

bool Search_Engine::mate_goal_reached(Score s) const {
  return settings_.mate_moves > 0 && s > MATE_BOUND &&
         (MATE_SCORE - s + 1) / 2 <= settings_.mate_moves;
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
  ++record_.nodes;
  Score s;
  // With only some root moves to choose among, the table and the node search (which know
  // nothing of the choice) are left out: the full-width loop alone searches the root.
  const bool restricted = root_restricted();
  if (!restricted) {
    const Score lo = Score(previous - 15), hi = Score(previous + 15);
    s = search_with_memory(b, depth, 0, pv, lo, hi, true);
    if (lo < s && s < hi && pv.count > 0) {
      ++record_.asp;
      tt_store_exact(b, pv.moves[0], s, depth);
      return s;
    }
  }

  pv.count = 0;
  Move_Vector moves(b);
  order_moves(b, 0, moves);
  Score best = -INFINITE_SCORE;
  record_.root_searched = 0;
  for (int i = 0; i < moves.count; ++i) {
    const Move m = moves.moves[i];
    if (restricted && !root_allowed(m)) continue;
    Board copy = b;
    current_move[0] = m;
    v.count = 0;
    if (!copy.apply(m)) continue;
    record_.root_move = m;
    ++record_.root_searched;
    report_root_move(m, record_.root_searched);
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
      ordering.history_update(depth, 0, m, s);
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
  record_.held_time = 0;
  // The same position again after a ponder search that ran to its end, its wait ended by a
  // command that left the game alone (the front end's TIME before the opponent's move): the
  // result stands, and only the wait goes on. Searching again would print it all anew and
  // spend the time it had for its hit.
  if (pondered.complete && pondered.board.hash == b.hash && pondered.pv.count > 0) {
    wait_for_input();
    pondered.time += clock_ms() - t - record_.held_time;
    return;
  }
  pondered.pv.count = 0;
  pondered.board = b;
  const int32 saved_mode = controls_.mode;
  controls_.mode = UNLIMITED;
  pondered.score = start_search(b, MAX_DEPTH, pondered.pv);
  controls_.mode = saved_mode;
  pondered.complete = !record_.interrupted;
  // Finished by itself, every iteration searched: nothing is left to find, so it waits for
  // the opponent instead of searching the same position again.
  if (!record_.interrupted) wait_for_input();
  pondered.time = clock_ms() - t - record_.held_time;
}

void Search_Engine::wait_for_input() {
  if (settings_.watch_input)
    while (!must_stop(true)) idle_sleep();
}

void Search_Engine::analyze(const Board& b) {
  // A ponder result of the same position must not stand in for the search.
  pondered.pv.count = 0;
  const int32 saved_mode = controls_.mode;
  controls_.mode = UNLIMITED;
  Move_Vector pv;
  start_search(b, MAX_DEPTH, pv);
  controls_.mode = saved_mode;
  if (!record_.interrupted) wait_for_input();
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
