// Search_Record: what one search owns, from its counters and statistics to its clock, its
// root and the iterations it completed. A search begins with a fresh record (the main
// engine's and each helper's alike, Search_Engine::begin_search) and leaves it for the
// caller to read until the next one begins.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/time_control.h"

// Nodes between two looks at the clock, and milliseconds between two looks at the input.
constexpr int POLL_INTERVAL = 1024;
constexpr clock_ms_t INPUT_CHECK_MS = 2;

struct Search_Record {
  typedef std::uint64_t counter;

  // The clock: when the search started, what it may spend (Time_Budget), when it last
  // looked at the input and wrote "info currmove", and the milliseconds held in a pause,
  // which count as no time searched. interrupted: the clock, the input or a limit ended
  // it before its depth; stop_requested: the input asked for the end before it wrote
  // anything (it ends at its first poll).
  clock_ms_t start_time = 0;
  clock_ms_t allocated_time = 1;
  clock_ms_t deadline = -1;
  counter iteration_node_budget = 0;  // 0: none
  clock_ms_t last_input_check = 0;
  clock_ms_t last_currmove = 0;
  clock_ms_t held_time = 0;
  bool helpers_held = false;
  int poll_countdown = POLL_INTERVAL;
  bool interrupted = false;
  bool stop_requested = false;
  // The input ended the search (a command the front end's poll stops it for).
  bool stopped_by_input = false;

  // The iterations: the one searched now and when it began, how many are complete, the
  // nodes of the running iteration (full-width and quiescence) and the sum of the completed
  // ones (a helper's: of all its iterations), and each completed iteration's nodes and
  // milliseconds by depth. Each engine counts its own nodes.
  int current_depth = 0;
  clock_ms_t iteration_start = 0;
  int completed_iterations = 0;
  counter nodes = 0, qnodes = 0;
  counter searched_nodes = 0;
  counter iteration_nodes[MAX_DEPTH + 1] = {};
  clock_ms_t iteration_time[MAX_DEPTH + 1] = {};
  // The completed iterations in a row, before the last, whose best move the last kept.
  int best_move_stood = 0;

  // The root, how many legal moves it has, how many of them the current iteration has
  // begun, and the one it searches now; the root moves this pass leaves out (the lines
  // already found); the deepest ply reached, and the quiescence search's own depth below
  // the ply it started at.
  Board root_board{Board::ZEROED};
  int root_moves = 0, root_searched = 0;
  Move root_move = NULL_MOVE;
  Move_Vector root_excluded;
  int seldepth = 0, quiescence_ply = 0, quiescence_level = 0;

  // Statistics: the move index that ended a node (full-width and quiescence), the table's
  // hits, misses, writes and collisions, aspiration successes, delta prunes, extensions,
  // extended futility prunes, futility prunes, late-move reductions, null-move cut-offs and
  // razored nodes.
  counter pv_hist[HISTOGRAM_BUCKETS] = {}, qpv_hist[HISTOGRAM_BUCKETS] = {};
  counter tt_hits = 0, tt_misses = 0, tt_writes = 0, tt_collisions = 0;
  counter asp = 0, dlt = 0, ext = 0, xft = 0, fut = 0, lmr = 0, null = 0, rzr = 0;

  // Whether the deadline, passed at now, ends the search: the iterations up to min_depth
  // run whatever the clock says, but a first iteration that has used a first budget of
  // nodes gives way (the best root move seen so far is played).
  bool past_deadline(clock_ms_t now, int min_depth) const {
    return deadline > 0 && now >= deadline &&
           (completed_iterations >= min_depth ||
            (completed_iterations == 0 && nodes + qnodes >= NO_TIME_NODE_BUDGET));
  }
};
