// The unit tests' way to the parts of the node search (a friend of Search_Engine): the node
// search's functions called one at a time, and the record, ordering tables, move stack,
// ponder result and rules they work on, set up and read by the tests.
#pragma once

#include "search/search_engine.h"

struct Search_Parts {
  Search_Engine& e;

  Search_Record& record() { return e.record_; }
  Ordering_Tables& ordering() { return e.ordering; }
  Move* current_move() { return e.current_move; }
  Ponder_Result& ponder_result() { return e.pondered; }
  Repetition_Table& repetitions() { return e.repetitions_; }
  Search_Rules& rules() { return e.rules; }

  Score search(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha, Score beta,
               bool null_ok) {
    return e.search(b, depth, ply, pv, alpha, beta, null_ok);
  }
  Score search_with_memory(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha,
                           Score beta, bool null_ok) {
    return e.search_with_memory(b, depth, ply, pv, alpha, beta, null_ok);
  }
  Score quiesce(const Board& b, Score alpha, Score beta) { return e.quiesce(b, alpha, beta); }
  Score static_eval(const Board& b) { return e.static_eval(b); }
  int late_move_reduction(int depth, int i, const Move& m, int ply, bool pv_node) const {
    return e.late_move_reduction(depth, i, m, ply, pv_node);
  }
  int compute_extension(const Board& b, const Move& m, int ply) {
    return e.compute_extension(b, m, ply);
  }
  Score start_search(const Board& b, int depth, Move_Vector& pv) {
    return e.start_search(b, depth, pv);
  }

  TT_Slot& tt_slot(const Board& b) { return e.tt_slot(b); }
  TT_Slot* table() { return e.tt; }
  Move tt_move(const Board& b) { return e.tt_move(b); }
  void tt_update(const Board& b, int depth, int ply, const Move_Vector& pv, Score s, int alpha,
                 int beta) {
    e.tt_update(b, depth, ply, pv, s, alpha, beta);
  }

  void score_moves(const Board& b, int ply, const Move_Vector& moves, int32* scores) {
    e.score_moves(b, ply, moves, scores, e.tt_move(b));
  }
  void order_moves(const Board& b, int ply, Move_Vector& moves) { e.order_moves(b, ply, moves); }

  void print_header(const Board& b) const { e.print_header(b); }
  void print_iteration(const Board& b, int depth, Score score, const Move_Vector& pv) const {
    e.print_iteration(b, depth, score, pv);
  }
  void poll() { e.poll(); }
};
