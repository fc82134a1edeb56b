// Search_Engine: the engine's thinker. It owns the transposition table, the game's positions
// for the repetitions, the time controls, the move-ordering tables and the record of the
// last search, and finds the best move of a position by iterative deepening over an
// alpha-beta search. With more than one thread it also owns the helper threads
// (search/search_threads.h), each a Search_Engine of its own that shares the main engine's
// transposition table. Its callers set the controls, the settings and the game's positions,
// start searches and read their results through the operations below; its state is its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/move.h"
#include "eval/eval.h"
#include "eval/pawns.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/repetition.h"
#include "search/rules.h"
#include "search/search_record.h"
#include "search/time_control.h"
#include "search/tt.h"

// MATE_SCORE, MATE_BOUND and INFINITE_SCORE are defined beside Score in board/common.h,
// where the evaluation sees them too.

// Thrown by the poll to stop a search; only the iterative deepening catches it.
constexpr int SEARCH_INTERRUPTED = 1;

// How the thinking lines are written: for a person at the console, for an xboard front end
// (time in centiseconds, one node count), or as the Universal Chess Interface's info lines.
enum Thinking_Format : int { THINKING_CONSOLE = 0, THINKING_XBOARD = 1, THINKING_UCI = 2 };

// What the caller of a search decides, set before the search starts: the engine asks the
// front end nothing else while it runs.
struct Search_Settings {
  Thinking_Format format = THINKING_CONSOLE;
  // The poll asks the front end (Session::poll) whether a command waits.
  bool watch_input = false;
  // Every search starts from cleared ordering tables instead of aged ones (pondering is on).
  bool clear_ordering = false;
  // The thinking output (header, iteration lines, statistics) is written at all.
  bool show_thinking = true;
  // A move printed at the head of every principal variation, on the board before it: the
  // opponent's expected move while the engine ponders on the position after it.
  Move leading_move = NULL_MOVE;
  Board leading_board{Board::ZEROED};
  // The root moves the search may choose among (none: all of them), and how many best lines
  // it finds and reports (the best, then the best of the others, ..., MAX_PV_LINES at most).
  Move_Vector search_moves;
  int multipv = 1;
  // The search ends once it has searched this many nodes (0: no limit), or once it has
  // found a mate in this many moves or fewer (0: no such goal).
  std::uint64_t node_limit = 0;
  int mate_moves = 0;
  // The iterations searched whatever the clock says: a passed deadline ends the search only
  // once this many are complete (the first iteration alone, by default; a short search such
  // as HINT's asks for a few more, so that a loaded machine cannot cut it to one ply).
  int min_depth = 1;
  // The helper threads search beside the main engine (when there are any). A search without
  // them counts the same nodes on every run, as the strength levels need.
  bool use_helpers = true;
  // The rule set of the search and of the evaluations it makes.
  Rule_Set_Id rules = RULES_CLASSIC;
  // Where the thinking output and the time-allocation trace go.
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
};

// The result of the last ponder search: the position pondered, what the search found and
// how long it took (the pauses left out), and whether it ran to its end (every iteration
// searched).
struct Ponder_Result {
  Board board{Board::ZEROED};
  Move_Vector pv;
  Score score = 0;
  clock_ms_t time = 0;
  bool complete = false;
  // Whether it serves a search of b that may take allocated milliseconds (-1: no limit):
  // the same position, a move found, and no less time thought than the search would have.
  bool serves(const Board& b, clock_ms_t allocated) const {
    return board.hash == b.hash && pv.count > 0 && time >= allocated;
  }
};

// A score as the xboard protocol writes it: centipawns, or 100000 + N for a mate in N moves
// and -100000 - N for being mated in N moves.
int xboard_score(Score score);

class Search_Threads;

class Search_Engine {
 public:
  typedef std::uint64_t counter;

  Search_Engine();
  // A helper of a multi-threaded search: it probes and stores into the table of another
  // engine, evaluates with a pawn table of its own, and stops when stop is raised. index
  // (1 and up) chooses the depths it skips.
  Search_Engine(TT_Slot* shared_table, std::size_t entries, const std::atomic<bool>* stop,
                int index);
  Search_Engine(const Search_Engine&) = delete;
  Search_Engine& operator=(const Search_Engine&) = delete;
  ~Search_Engine();

  // Forgets everything: table, game positions, ordering tables, ponder result, time
  // controls, the last search's record.
  void reset();

  // --- The transposition table ---
  // A new, empty table of `entries` slots (a power of two); false, with the old table kept,
  // when the memory cannot be had.
  bool resize_table(std::size_t entries);
  std::size_t table_entries() const { return tt_mask + 1; }
  // Empties the table, nothing else.
  void clear_table();
  static constexpr std::size_t DEFAULT_TT_ENTRIES = std::size_t(1) << 20;  // 16 MiB

  // --- Threads ---
  // The number of search threads, this one included: 1 to MAX_THREADS, anything else is
  // refused with an error text. The helpers are started here and wait between searches;
  // set_threads(1) ends them.
  static constexpr int MAX_THREADS = 64;
  void set_threads(int n);
  int threads() const;
  // Whether helper index skips the iteration of this depth (the main engine, index 0, skips
  // none): the helpers spread over neighbouring depths instead of all searching the same.
  static bool skips_depth(int index, int depth);
  // The helper threads (nullptr with one thread); a helper's index (0: the main engine) and
  // the pawn table it evaluates with.
  const Search_Threads* helper_threads() const { return helpers.get(); }
  int index() const { return helper_index; }
  const Pawn_Table& pawn_table() const { return *pawns; }

  // --- Settings and time controls of the searches to come ---
  const Search_Settings& settings() const { return settings_; }
  // Also while a search runs, from its poll (POST and NOPOST switch its thinking output).
  void configure(const Search_Settings& s) { settings_ = s; }
  const Time_Control& controls() const { return controls_; }
  void set_controls(const Time_Control& c) { controls_ = c; }
  void set_level(int32 moves, int32 time_ms, int32 increment);
  void set_fixed_time(int32 ms);
  void set_fixed_depth(int32 depth);
  void set_time_remaining(int32 ms);
  // The clock bookkeeping after one of the engine's move searches, elapsed ms long.
  void update_clock(clock_ms_t elapsed);

  // --- The game's positions, which count for repetitions ---
  // Forgets them; then each is added in the order played, the last one being the position
  // the game stands in.
  void clear_game_positions() { repetitions_.clear(); }
  void add_game_position(const Board& b) { repetitions_.push(b); }
  const Repetition_Table& repetitions() const { return repetitions_; }
  // Whether b has occurred three times (or more) in the game and the line searched.
  bool is_triple_rep(const Board& b) const { return repetitions_.is_triple(b); }

  // --- Searches ---
  // The move search: pv receives the principal variation (at least one move), the result
  // is its score. Requires depth > 0 and a position that is no threefold repetition.
  Score compute_pv(const Board& b, int depth, Move_Vector& pv);
  // The search of b to depth as compute_pv runs it, also of a position seen three times
  // (a front end may ask for one; its score is then the draw's).
  Score think(const Board& b, int depth, Move_Vector& pv);
  // Thinks on b without a time limit until input arrives; the result serves the next
  // search of the same position (a ponder hit).
  void ponder(const Board& b);
  // Thinks on b without a time or depth limit until the input stops it (analysis); when
  // every iteration is done, waits for the input.
  void analyze(const Board& b);
  // The time controls take over a search that ran without a clock (a ponder search whose
  // expected move was played): its budget counts from now.
  void start_clock(const Time_Control& c);
  // PAUSE during a search (the front end holds it in its poll): hold_search stops the helper
  // threads; resume_search moves the search's clock on by the milliseconds held, which count
  // as no time searched (held_time sums them over the search), and when the search goes on
  // starts the helpers again on its root.
  void hold_search();
  void resume_search(clock_ms_t held, bool go_on);
  // After a search that found its move early: waits until the search has taken ms (counted
  // from its start, a pause not counted), or less when its deadline comes first or the
  // input stops it. The wait is for a front end: at once when the input already stopped
  // the search or is not watched (a tool's or a test's search).
  void linger(clock_ms_t ms);
  // Forgets the last ponder search, whose result would otherwise serve the next search of
  // the same position.
  void forget_ponder() { pondered = Ponder_Result(); }

  // --- The static evaluation ---
  // The evaluation of b with the weights of a rule set, through this engine's pawn table.
  Score evaluate(const Board& b, Rule_Set_Id set);

  // --- Results ---
  // The record of the last search (or of the one running): its counters, statistics and
  // clock, kept until the next search begins.
  const Search_Record& record() const { return record_; }
  const Ponder_Result& ponder_result() const { return pondered; }
  // The lines of the last search's last completed iteration, best first: as many as its
  // settings asked for (multipv) and the position has, none before an iteration completed.
  int line_count() const { return completed_lines; }
  const Move_Vector& line(int k) const { return completed_pv[k]; }
  Score line_score(int k) const { return completed_score[k]; }
  // Makes line k of the last search the move played: pv receives it, lengthened from the
  // table, and it is shown again as the search's last line. The result is its score.
  Score play_line(const Board& b, int k, Move_Vector& pv);
  // Where a running search stands, in the xboard protocol's "stat01:" form: centiseconds and
  // nodes since it began, the depth of the iteration, root moves left and in all, the root
  // move being searched.
  std::string status_line() const;

 private:
  // The helper pool sets its helpers up for each search and points them at the table.
  friend class Search_Threads;
  // The unit tests' way to the parts of the node search (tests/search/search_parts.h).
  friend struct Search_Parts;

  // The start of a search, the main engine's and each helper's alike: the ordering tables
  // aged (or cleared while pondering is on), a fresh record of the root b, an empty line.
  void begin_search(const Board& b);
  // The main engine's search: its clock and root moves, a ponder hit, the helpers started
  // and stopped around the iterative deepening.
  Score start_search(const Board& b, int depth, Move_Vector& pv);
  // Iterative deepening: one iteration after another up to depth, each finding the lines
  // asked for, until the depth, the clock, the input or a goal ends it.
  Score iterative_deepening(const Board& b, int depth, Move_Vector& pv);
  struct Iteration_Lines;
  // Whether the clock leaves time for another iteration (always, without a clock).
  bool time_for_iteration() const;
  // The record's counters of the iteration of this depth, started now.
  void begin_iteration(int depth);
  // The iteration's lines of b at depth, each searched around its score in the last
  // iteration (previous); pv receives a move when the first iteration is stopped before it
  // found one.
  void search_lines(const Board& b, int depth, int wanted, const Score* previous,
                    Iteration_Lines& lines, Move_Vector& pv);
  // A completed iteration counted in the record, its scores kept in previous, its lines
  // shown.
  void complete_iteration(const Board& b, int depth, const Iteration_Lines& lines, Score* previous);
  // Whether score s is a mate as short as the settings' mate goal.
  bool mate_goal_reached(Score s) const;
  // The helper's search of b: iterative deepening up to depth, skipping the depths its index
  // skips, until the depth or the stop flag is reached. Its results reach the main engine
  // through the shared table only.
  void helper_search(const Board& b, int depth);
  Score search_root(const Board& b, int depth, Move_Vector& pv, Score previous);
  void extend_pv(const Board& b, Move_Vector& pv, int limit);
  // The first legal move of b in the root's move order (empty when there is none).
  Move_Vector first_legal_move(const Board& b);
  // A search with nothing left to find (every iteration searched) waits here until the
  // input stops it; at once when the input is not watched.
  void wait_for_input();

  // The node search below the root.
  Score search_with_memory(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha,
                           Score beta, bool null_ok);
  Score search(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha, Score beta,
               bool null_ok);
  // The null-move search of b: the score with the other side to move.
  Score null_move_score(const Board& b, int depth, int ply, Score beta);
  // Whether futility pruning or razoring applies to one quiet move; the node search counts it
  // (in fut, xft or rzr) once it applies.
  enum Pruning { SEARCH_MOVE, PRUNE_MOVE, RAZOR_NODE };
  Pruning futility(const Board& b, const Move& m, int depth, int material, Score alpha) const;
  // The score of the move at list index i leading to child (depth d after extension): the
  // full window for the first move, a null window (first reduction plies shallower) for the
  // others, widened again when the score falls inside the window.
  Score search_move(const Board& child, int i, int d, int reduction, int ply, Move_Vector& v,
                    Score alpha, Score beta);
  // The plies a reducible late move m (list index i) of a node of this depth is reduced by:
  // one, or with the rules' table by depth and move number, less in the principal variation
  // and for killers and moves of good history (0: not reduced).
  int late_move_reduction(int depth, int i, const Move& m, int ply, bool pv_node) const;
  // The rules' reductions by depth and list index, filled when a search takes rules that
  // use them and the table does not hold them yet (lmr_filled).
  uint8 lmr_table[64][64] = {};
  bool lmr_filled = false;
  // The extension of move m of b at this ply, added to the statistic.
  int compute_extension(const Board& b, const Move& m, int ply);
  int extension(bool in_check, const Move& m, int ply) const;
  // The move that led to this node of b at this ply when the opponent played it, the entry
  // the continuation history is kept by; NULL_MOVE at the root and after a null move (where
  // the move before is the side's own).
  Move opponents_move_before(const Board& b, int ply) const {
    const Move m = ply > 0 ? current_move[ply - 1] : NULL_MOVE;
    return m != NULL_MOVE && m.color != b.to_move ? m : NULL_MOVE;
  }
  // Quiescence search.
  Score quiesce(const Board& b, Score alpha, Score beta);
  // The quiescence search of a side in check (with the rules' qsearch_evasions).
  Score quiesce_evasions(const Board& b, Score alpha, Score beta);

  // Transposition table.
  TT_Slot& tt_slot(const Board& b) { return tt[b.hash & tt_mask]; }
  // Reads b's slot into e; true when it is a hit (counted as a hit or a miss).
  bool tt_lookup(const Board& b, TT_Entry& e) {
    e = tt_slot(b).load();
    if (e.key == b.hash && e.bound != BOUND_NONE) {
      ++record_.tt_hits;
      return true;
    }
    ++record_.tt_misses;
    return false;
  }
  Move tt_move(const Board& b);
  void tt_update(const Board& b, int depth, int ply, const Move_Vector& pv, Score s, int alpha,
                 int beta);
  void tt_store_exact(const Board& b, const Move& m, Score s, int depth);

  // Move ordering: the ordering score of each move (hm is b's move in the table, tt_move(b),
  // or NULL_MOVE), and the moves sorted by it.
  void score_moves(const Board& b, int ply, const Move_Vector& moves, int32* scores, Move hm);
  void order_moves(const Board& b, int ply, Move_Vector& moves);

  // The time budget of the search starting now.
  void new_deadline();
  // Counts one node toward the next poll.
  void tick() {
    if (--record_.poll_countdown <= 0) poll();
  }
  // Stops the search (throws SEARCH_INTERRUPTED) when must_stop says so.
  void poll();
  // Whether the search must end now: its deadline has passed (Search_Record::past_deadline),
  // the iteration has used its node budget, the node limit is reached, or the front end has
  // a command waiting (asked at most every INPUT_CHECK_MS unless always_ask_input); for a
  // helper, whether its stop flag is raised.
  bool must_stop(bool always_ask_input);

  // Thinking output, on the settings' stream.
  void print_header(const Board& b) const;
  void print_iteration(const Board& b, int depth, Score score, const Move_Vector& pv) const;
  void print_statistics() const;

  // The rules of the running search, taken from the set the settings name when it starts;
  // the pawn table is emptied when the set's evaluation weights differ from those the table
  // was filled with.
  void take_rules(Rule_Set_Id id);
  Search_Rules rules;
  Eval_Weights weights;
  // The tapered form's static evaluations by position (the key's upper 48 bits beside the
  // score), for the positions the search reaches again; emptied with the weights. The
  // classic form is cheaper to compute than to look up.
  static constexpr std::size_t EVAL_CACHE_SIZE = std::size_t(1) << 16;
  std::unique_ptr<std::uint64_t[]> eval_cache{new std::uint64_t[EVAL_CACHE_SIZE]()};
  Score static_eval(const Board& b) {
    return weights.tapered ? cached_eval(b) : Eval(b, *pawns, weights).evaluate();
  }
  Score cached_eval(const Board& b);
  void clear_eval_cache();
  // Whether move m may be searched at the root in this pass.
  bool root_allowed(const Move& m) const;
  bool root_restricted() const {
    return settings_.search_moves.count > 0 || record_.root_excluded.count > 0;
  }
  // Writes "info currmove ..." at most once a second (UCI).
  void report_root_move(const Move& m, int number);
  // The UCI info line of one line of the iteration.
  void print_uci_line(int depth, int k, Score score, const Move_Vector& pv) const;
  // Permille of the table's slots that the running search (or the last one) has written,
  // from a sample.
  int hashfull() const;
  // The nodes of the helper threads in this search so far (0 with one thread), and those of
  // every thread: what the thinking output and the node limit count.
  counter helper_nodes() const;
  counter all_nodes() const {
    return record_.searched_nodes + record_.nodes + record_.qnodes + helper_nodes();
  }

  Search_Settings settings_;
  Time_Control controls_;
  Search_Record record_;
  Ordering_Tables ordering;
  // The game's positions and the search line.
  Repetition_Table repetitions_;
  Ponder_Result pondered;
  // The lines of the last completed iteration (line_count, line, line_score).
  int completed_lines = 0;
  Move_Vector completed_pv[MAX_PV_LINES];
  Score completed_score[MAX_PV_LINES] = {};
  // The move being searched at each ply.
  Move current_move[MAX_PLY];

  // Transposition table: entries - 1 (a power of two less one), the slots, and the number of
  // the search in the entries it stores (TT_Entry::generation).
  std::size_t tt_mask = DEFAULT_TT_ENTRIES - 1;
  TT_Slot* tt = nullptr;
  uint8 tt_generation = 0;

  // The pawn table the evaluation probes: the global one for the main engine.
  Pawn_Table* pawns = &main_pawn_table;

  // Multi-threaded search. helper_index is 0 for the main engine; stop_signal is the helpers'
  // stop flag (nullptr for the main engine); helpers is empty with one thread. A helper's
  // nodes in its search so far are written every poll for the main engine to read.
  int helper_index = 0;
  const std::atomic<bool>* stop_signal = nullptr;
  std::unique_ptr<Search_Threads> helpers;
  std::atomic<counter> published_nodes{0};

  // The table's memory: an anonymous mapping on Linux, the C heap elsewhere. Its pages
  // stay mapped once written: a new game writes zeros over them instead of handing them
  // back.
  struct Table_Storage {
    Zeroed_Block block;
    std::size_t bytes = 0;
    // A fresh zero-filled table replacing the old one, or nullptr (the old one kept) when
    // the memory cannot be had; with map_now its pages are all written at once.
    TT_Slot* allocate(std::size_t entries, bool map_now);
    void clear();
    ~Table_Storage();
  } tt_storage;
  // A helper's pawn table.
  struct Pawn_Storage {
    Zeroed_Block block;
    Pawn_Table table{nullptr};
    ~Pawn_Storage();
  } pawn_storage;
  // reset, with or without zero-filling the table (fresh storage is zero already).
  void reset_state(bool clear_table);
};
