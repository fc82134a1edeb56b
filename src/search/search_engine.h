// Search_Engine: the engine's thinker. It owns the transposition table, the repetition
// table, the time controls, the move-ordering tables and the search statistics, and finds
// the best move of a position by iterative deepening over an alpha-beta search. With more
// than one thread it also owns the helper threads (search/search_threads.h), each a
// Search_Engine of its own that shares the main engine's transposition table.
#pragma once

#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>

#include <boost/unordered_map.hpp>

#include "board/board.h"
#include "board/move.h"
#include "eval/eval.h"
#include "eval/pawns.h"
#include "platform/platform.h"
#include "search/divisor.h"
#include "search/time_control.h"
#include "search/tt.h"

// MATE_SCORE, MATE_BOUND and INFINITE_SCORE are defined beside Score in eval/eval.h, where
// the evaluation sees them too.

// Lines are cut off and handed to the quiescence search at this ply, well before the
// per-ply tables end.
constexpr int MAX_SEARCH_PLY = 240;

// The most best lines a search finds and reports (Search_Settings::multipv).
constexpr int MAX_PV_LINES = 64;

// Thrown by the poll to stop a search; only iterative_deepening catches it.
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
  // it finds and reports (the best, then the best of the others, ...).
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
  // Where the thinking output and the time-allocation trace go.
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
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

  // Forgets everything: table, repetitions, ordering tables, ponder result, time controls.
  void reset();
  // A new, empty table of `entries` slots (a power of two); false, with the old table kept,
  // when the memory cannot be had.
  bool resize_table(std::size_t entries);
  std::size_t table_entries() const { return tt_mask + 1; }
  // Empties the table, nothing else.
  void clear_table();

  // The number of search threads, this one included: 1 to MAX_THREADS, anything else is
  // refused with an error text. The helpers are started here and wait between searches;
  // set_threads(1) ends them.
  void set_threads(int n);
  int threads() const;
  static constexpr int MAX_THREADS = 64;
  // The helper's search of b: iterative deepening up to depth, skipping the depths its index
  // skips, until the depth or the stop flag is reached. Its results reach the main engine
  // through the shared table only.
  void helper_search(const Board& b, int depth);
  // Whether helper index skips the iteration of this depth (the main engine, index 0, skips
  // none): the helpers spread over neighbouring depths instead of all searching the same.
  static bool skips_depth(int index, int depth);

  // The move search: pv receives the principal variation (at least one move), the result
  // is its score. Requires depth > 0 and a position that is no threefold repetition.
  Score compute_pv(const Board& b, int depth, Move_Vector& pv);
  // Thinks on b without a time limit until input arrives; the result serves the next
  // search of the same position (a ponder hit).
  void ponder(const Board& b);

  Score start_search(const Board& b, int depth, Move_Vector& pv);
  Score iterative_deepening(const Board& b, int depth, Move_Vector& pv);
  Score search_root(const Board& b, int depth, Move_Vector& pv, Score previous);
  void extend_pv(const Board& b, Move_Vector& pv, int limit);
  // The first legal move of b in the root's move order (empty when there is none).
  Move_Vector first_legal_move(const Board& b);

  // The node search below the root.
  Score search_with_memory(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha,
                           Score beta, bool null_ok);
  Score search(const Board& b, int depth, int ply, Move_Vector& pv, Score alpha, Score beta,
               bool null_ok);
  // The null-move search of b: the score with the other side to move.
  Score null_move_score(const Board& b, int depth, int ply, Score beta);
  // Futility pruning and razoring of one quiet move (counted in fut, xft or rzr).
  enum Pruning { SEARCH_MOVE, PRUNE_MOVE, RAZOR_NODE };
  Pruning futility(const Board& b, const Move& m, int depth, int material, Score alpha);
  // The score of the move at list index i leading to child (depth d after extension): the
  // full window for the first move, a null window (reduced when reducible) for the others,
  // widened again when the score falls inside the window.
  Score search_move(const Board& child, int i, int depth, int d, int ply, bool reducible,
                    Move_Vector& v, Score alpha, Score beta);
  // The extension of move m of b at this ply, added to the statistic.
  int compute_extension(const Board& b, const Move& m, int ply);
  int extension(bool in_check, const Move& m, int ply) const;

  // Quiescence search and static exchange evaluation.
  Score quiesce(const Board& b, Score alpha, Score beta);
  // The material a capture wins when both sides go on capturing on its square with their
  // cheapest piece while it pays (0 for a move that captures nothing).
  Score see(const Board& b, const Move& m) const;
  // The same clamped to [lo, hi] (lo < hi): known, and returned, as soon as the exchange
  // can no longer leave that range, which is often long before its end.
  Score see_within(const Board& b, const Move& m, int lo, int hi) const;

  // Transposition table.
  TT_Slot& tt_slot(const Board& b) { return tt[b.hash & tt_mask]; }
  // Reads b's slot into e; true when it is a hit (counted as a hit or a miss).
  bool tt_lookup(const Board& b, TT_Entry& e) {
    e = tt_slot(b).load();
    if (e.key == b.hash && e.bound != BOUND_NONE) {
      ++tt_hits;
      return true;
    }
    ++tt_misses;
    return false;
  }
  Move tt_move(const Board& b);
  void tt_update(const Board& b, int depth, int ply, const Move_Vector& pv, Score s, int alpha,
                 int beta);
  void tt_store_exact(const Board& b, const Move& m, Score s, int depth);

  // Move ordering.
  void order_moves(const Board& b, int ply, Move_Vector& moves);
  // Stable insertion sort of moves by scores, highest first, from index first on: equal
  // scores keep generation order.
  static void sort_by_score(Move_Vector& moves, int32* scores, int first = 0);
  // The same as the moves are tried: called for i = 0, 1, 2, ... in turn, brings the move
  // that sort_by_score would put at index i there (with its score) and returns it.
  static Move next_best(Move_Vector& moves, int32* scores, int i);
  static constexpr int LAZY_PICKS = 3;
  // The ordering score of each move (one lookup of b in the table, counted).
  void score_moves(const Board& b, int ply, const Move_Vector& moves, int32* scores);
  void collect_fail_high(int ply, const Move& m, Score s, int i);
  void history_update(int depth, int ply, const Move& m, Score s);
  void age_ordering_tables();
  void clear_ordering_tables();

  // Repetition table: the game's positions (rt_clear, then rt_push of each in the order
  // played, the last one being the position the game stands in) and the positions of the
  // line being searched (line_push and line_pop); rep_count counts both.
  void rt_clear();
  void rt_push(const Board& b);
  void line_push(const Board& b) {
    KV_ASSERT(line_length < MAX_LINE);
    line[line_length++] = b.hash;
  }
  void line_pop() { --line_length; }
  int rep_count(const Board& b) const;
  // rep_count as the node search judges a node at this ply: the root, when it is the
  // game's position, is counted in the game's positions and on the line, once for the
  // same occurrence; that entry is no earlier occurrence and is left out.
  int rep_count(const Board& b, int ply) const {
    return rep_count(b) - (ply == 0 && b.hash == game_position ? 1 : 0);
  }
  bool is_triple_rep(const Board& b) const;

  // Time controls (the record is read by new_deadline).
  void set_level(int32 moves, int32 time_ms, int32 increment);
  void set_fixed_time(int32 ms);
  void set_fixed_depth(int32 depth);
  void set_time_remaining(int32 ms);
  // The clock bookkeeping after one of the engine's move searches, elapsed ms long.
  void update_clock(clock_ms_t elapsed);
  void new_deadline();
  // Counts one node toward the next poll.
  void tick() {
    if (--poll_countdown <= 0) poll();
  }
  // Stops the search (throws SEARCH_INTERRUPTED) when must_stop says so.
  void poll();
  // Whether the search must end now: its deadline has passed (in the first iteration only
  // after NO_TIME_NODE_BUDGET nodes), the iteration has used its node budget, or the front
  // end has a command waiting (asked at most every INPUT_CHECK_MS unless always_ask_input);
  // for a helper, whether its stop flag is raised.
  bool must_stop(bool always_ask_input);
  // With no time at all set (a fixed time of -1), each iteration may use this many nodes
  // and the search ends at the first iteration that needs more.
  static constexpr counter NO_TIME_NODE_BUDGET = 65536;
  // Nodes between two looks at the clock, and milliseconds between two looks at the input.
  static constexpr int POLL_INTERVAL = 1024;
  static constexpr clock_ms_t INPUT_CHECK_MS = 2;

  // Thinking output, on the settings' stream.
  void print_header(const Board& b) const;
  void print_iteration(const Board& b, int depth, Score score, const Move_Vector& pv) const;
  void print_statistics() const;
  // Where a running search stands, in the xboard protocol's "stat01:" form: centiseconds and
  // nodes since it began, the depth of the iteration, root moves left and in all, the root
  // move being searched.
  std::string status_line() const;

  // Thinks on b without a time or depth limit until the input stops it (analysis); when
  // every iteration is done, waits for the input.
  void analyze(const Board& b);
  // A search with nothing left to find (every iteration searched) waits here until the
  // input stops it; at once when the input is not watched.
  void wait_for_input();
  // The search of b to depth as compute_pv runs it, also of a position seen three times
  // (a front end may ask for one; its score is then the draw's).
  Score think(const Board& b, int depth, Move_Vector& pv);
  // The time controls take over a search that ran without a clock (a ponder search whose
  // expected move was played): its budget counts from now.
  void start_clock(const Time_Control& c);
  // PAUSE during a search (the front end holds it in its poll): hold_search stops the helper
  // threads; resume_search moves the search's clock on by the milliseconds held, which count
  // as no time searched (held_time sums them over the search), and when the search goes on
  // starts the helpers again on its root.
  void hold_search();
  void resume_search(clock_ms_t held, bool go_on);
  clock_ms_t held_time = 0;
  bool helpers_held = false;
  // The best lines of the last completed iteration (settings.multipv of them at most).
  Move_Vector lines[MAX_PV_LINES];
  Score line_scores[MAX_PV_LINES] = {};
  int line_count = 0;

  Search_Settings settings;

  // Transposition table.
  static constexpr std::size_t DEFAULT_TT_ENTRIES = std::size_t(1) << 20;  // 16 MiB
  std::size_t tt_mask = DEFAULT_TT_ENTRIES - 1;  // entries - 1, a power of two less one
  TT_Slot* tt = nullptr;
  counter tt_hits = 0, tt_misses = 0, tt_writes = 0, tt_collisions = 0;

  // The pawn table the evaluation probes: the global one for the main engine.
  Pawn_Table* pawns = &main_pawn_table;

  // Multi-threaded search. helper_index is 0 for the main engine; stop_signal is the helpers'
  // stop flag (nullptr for the main engine); helpers is empty with one thread.
  int helper_index = 0;
  const std::atomic<bool>* stop_signal = nullptr;
  std::unique_ptr<Search_Threads> helpers;

  // Repetition table: position hash to occurrence count over the game; a key is present
  // while its count is at least 1. The search line is a plain stack beside it, so that
  // searching allocates nothing: a line holds at most two positions a ply (a node and its
  // null-move child) below MAX_SEARCH_PLY.
  boost::unordered_map<hash_t, int32> rt;
  // The key of the last game position pushed (0 when there is none).
  hash_t game_position = 0;
  static constexpr int MAX_LINE = 512;
  hash_t line[MAX_LINE];
  int line_length = 0;

  // Pondering.
  Board ponder_board{Board::ZEROED};
  clock_ms_t ponder_time = 0;
  Score ponder_score = 0;
  Move_Vector ponder_pv;
  // The ponder search of ponder_board ran to its end (every iteration searched).
  bool ponder_complete = false;

  // Time control and allocation.
  Time_Control controls;
  clock_ms_t allocated_time = 1;
  clock_ms_t start_time = 0;
  clock_ms_t deadline = -1;
  bool interrupted = false;
  // The input asked for the end before the search wrote anything: it ends at its first poll.
  bool stop_requested = false;
  counter iteration_node_budget = 0;  // 0: none
  int poll_countdown = POLL_INTERVAL;
  clock_ms_t last_input_check = 0;
  int completed_iterations = 0;

  // Iteration bookkeeping; index i belongs to the completed iteration of depth i (1 to
  // 256, so one entry more than the per-ply tables). searched_nodes sums the nodes of the
  // completed iterations of the search (a helper's: of all its iterations). Each engine
  // counts its own nodes: what BENCH adds up are the main engine's; the thinking output adds
  // the helpers' (helper_nodes).
  clock_ms_t iteration_start = 0;
  counter searched_nodes = 0;
  int current_depth = 0;
  // The root of the running search, how many legal moves it has, how many of them the
  // current iteration has begun, and the one it searches now; the root moves this pass
  // leaves out (the lines already found); the deepest ply reached, and the quiescence
  // search's own depth below the ply it started at.
  Board root_board{Board::ZEROED};
  int root_moves = 0, root_searched = 0;
  Move root_move = NULL_MOVE;
  Move_Vector root_excluded;
  int seldepth = 0, quiescence_ply = 0, quiescence_level = 0;
  clock_ms_t last_currmove = 0;
  // Whether move m may be searched at the root in this pass.
  bool root_allowed(const Move& m) const;
  bool root_restricted() const {
    return settings.search_moves.count > 0 || root_excluded.count > 0;
  }
  // Writes "info currmove ..." at most once a second (UCI).
  void report_root_move(const Move& m, int number);
  // The UCI info line of one line of the iteration.
  void print_uci_line(int depth, int k, Score score, const Move_Vector& pv) const;
  // Permille of the table's slots that the running search (or the last one) has written,
  // from a sample.
  int hashfull() const;
  // The number of the search, in the table's entries (TT_Entry::generation).
  uint8 tt_generation = 0;
  // The nodes of the helper threads in this search so far (0 with one thread), and those of
  // every thread: what the thinking output and the node limit count.
  counter helper_nodes() const;
  counter all_nodes() const { return searched_nodes + nodes + qnodes + helper_nodes(); }
  // A helper's nodes in its search so far, written every poll for the main engine to read.
  std::atomic<counter> published_nodes{0};
  counter nodes = 0, qnodes = 0;
  counter iteration_nodes[257] = {};
  clock_ms_t iteration_time[257] = {};

  // Statistics.
  counter pv_hist[10] = {}, qpv_hist[10] = {};
  counter asp = 0, dlt = 0, ext = 0, xft = 0, fut = 0, lmr = 0, null = 0, rzr = 0;

  // The move being searched at each ply.
  Move current_move[256];

  // Ordering tables.
  counter history[64][64] = {};
  counter history_max = 0;
  counter mate_history[64][64] = {};
  counter mate_history_max = 0;
  // history_max and mate_history_max as divisors, set again by score_moves when they change.
  Invariant_Divisor history_divisor, mate_history_divisor;
  Move killers[256];
  Move killers2[256];
  Move mate_killers[256];

 private:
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
