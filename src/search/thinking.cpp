// The thinking output of a search: the header, one line per completed iteration, the
// statistics block at the end, and the analysis status line; in the format the caller asked
// for (for a person at the console, or for an xboard front end), or not at all.
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "eval/pawns.h"
#include "search/search_engine.h"

namespace {

double percent(double part, double whole) { return whole == 0 ? 0.0 : part * 100.0 / whole; }

void print_histogram(std::ostream& os, const char* label,
                     const std::uint64_t (&buckets)[HISTOGRAM_BUCKETS]) {
  double sum = 0;
  for (std::uint64_t x : buckets) sum += double(x);
  os << label;
  for (std::uint64_t x : buckets) os << percent(double(x), sum) << "% ";
  os << '\n';
}

}  // namespace

int xboard_score(Score score) {
  const int magnitude = std::abs(int(score));
  if (magnitude <= MATE_BOUND) return score;
  const int plies = MATE_SCORE - magnitude;
  // A mate in N moves is 100000 + N; being mated in N moves -100000 - N.
  return score > 0 ? 100000 + (plies + 1) / 2 : -100000 - plies / 2;
}

void Search_Engine::print_header(const Board& b) const {
  if (!settings_.show_thinking || settings_.format == THINKING_UCI) return;
  std::ostream& out = *settings_.out;
  out << b.to_fen() << std::endl;
  if (settings_.format == THINKING_XBOARD)
    out << "Ply    Eval    Time     Nodes   Principal Variation" << std::endl;
  else
    out << "Ply    Eval    Time     Nodes    QNodes   Principal Variation" << std::endl;
}

void Search_Engine::print_iteration(const Board& b, int depth, Score score,
                                    const Move_Vector& pv) const {
  if (!settings_.show_thinking) return;
  std::ostringstream os;
  os << std::setw(3) << depth;
  if (settings_.format == THINKING_XBOARD) {
    // The protocol's integers, and the time and nodes of the whole search so far, so that
    // a front end can read the score and the counts never go down within a move.
    const clock_ms_t elapsed = clock_ms() - record_.start_time;
    os << std::setw(8) << xboard_score(score) << std::setw(8) << elapsed / 10 << std::setw(10)
       << record_.searched_nodes + helper_nodes();
  } else {
    const int magnitude = std::abs(int(score));
    if (magnitude > MATE_BOUND)
      os << std::setw(2) << (score > 0 ? "+" : "-") << std::setw(4) << "Mate" << std::setw(2)
         << (MATE_SCORE - magnitude);
    else
      os << std::setw(8) << score;
    const clock_ms_t elapsed = clock_ms() - record_.iteration_start;
    os << std::fixed << std::setprecision(2) << std::setw(8) << double(elapsed) / 1000.0
       << std::setw(10) << record_.nodes << std::setw(10) << record_.qnodes;
  }
  os << "   ";
  // While pondering, the line starts with the opponent's expected move, from the game's
  // position.
  if (settings_.leading_move != NULL_MOVE)
    os << settings_.leading_board.to_san(settings_.leading_move) << " ";
  Board position = b;
  for (int i = 0; i < pv.count; ++i) {
    os << position.to_san(pv.moves[i]) << " ";
    position.apply(pv.moves[i]);
  }
  os << '\n';
  *settings_.out << os.str() << std::flush;
}

void Search_Engine::print_statistics() const {
  if (!settings_.show_thinking || settings_.format == THINKING_UCI) return;
  std::ostringstream os;
  os << std::fixed << std::setprecision(2);
  os << '\n';
  print_histogram(os, "pv hist: ", record_.pv_hist);
  print_histogram(os, "qpv hist: ", record_.qpv_hist);
  os << "tt hit rate "
     << percent(double(record_.tt_hits), double(record_.tt_hits + record_.tt_misses)) << "%, "
     << "coll rate " << percent(double(record_.tt_collisions), double(record_.tt_writes)) << "%, "
     << "ph hit " << percent(double(ph_hits), double(ph_hits + ph_misses)) << "%, "
     << "ph coll " << percent(double(ph_collisions), double(ph_writes)) << "%, "
     << "asp: " << record_.asp << std::endl;
  os << "null: " << record_.null << ", ext: " << record_.ext << " rzr: " << record_.rzr
     << ", fut: " << record_.fut << ", xft: " << record_.xft << ", lmr: " << record_.lmr
     << std::endl;
  counter total_nodes = 0;
  clock_ms_t total_time = 0;
  for (int i = 0; i <= MAX_DEPTH; ++i) {
    total_nodes += record_.iteration_nodes[i];
    total_time += record_.iteration_time[i];
  }
  os << "dlt: " << record_.dlt;
  if (total_time != 0)
    os << ", " << double(total_nodes) / double(total_time) << " knps.\n";
  else
    os << "? knps.\n";
  *settings_.out << os.str() << std::flush;
}

int Search_Engine::hashfull() const {
  const std::size_t sample = std::min<std::size_t>(1000, tt_mask + 1);
  int used = 0;
  for (std::size_t i = 0; i < sample; ++i) {
    const TT_Entry e = tt[i].load();
    used += e.key != 0 && e.generation == tt_generation;
  }
  return int(used * 1000 / sample);
}

void Search_Engine::print_uci_line(int depth, int k, Score score, const Move_Vector& pv) const {
  if (!settings_.show_thinking) return;
  const clock_ms_t elapsed = clock_ms() - record_.start_time;
  std::ostringstream os;
  os << "info depth " << depth << " seldepth " << std::max(record_.seldepth, depth) << " multipv "
     << k << " score ";
  const int magnitude = std::abs(int(score));
  if (magnitude > MATE_BOUND) {
    const int plies = MATE_SCORE - magnitude;
    os << "mate " << (score > 0 ? (plies + 1) / 2 : -(plies / 2));
  } else {
    os << "cp " << score;
  }
  // The nodes of every thread, the helpers' as they last showed them.
  const counter searched = record_.searched_nodes + helper_nodes();
  os << " nodes " << searched << " nps "
     << (elapsed > 0 ? searched * 1000 / counter(elapsed) : searched) << " hashfull " << hashfull()
     << " time " << elapsed << " pv";
  for (int i = 0; i < pv.count; ++i) os << " " << record_.root_board.to_calg(pv.moves[i]);
  os << "\n";
  *settings_.out << os.str() << std::flush;
}

std::string Search_Engine::status_line() const {
  // stat01: centiseconds, nodes, depth, root moves left, root moves in all, the move now
  // searched.
  std::ostringstream os;
  const int left =
      record_.root_moves > record_.root_searched ? record_.root_moves - record_.root_searched : 0;
  os << "stat01: " << (clock_ms() - record_.start_time) / 10 << " " << all_nodes() << " "
     << record_.current_depth << " " << left << " " << record_.root_moves;
  if (record_.root_move != NULL_MOVE) os << " " << record_.root_board.to_san(record_.root_move);
  return os.str();
}
