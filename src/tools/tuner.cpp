// The evaluation tuner: reading and tracing the data, the logistic scale, and the gradient
// descent (Adam) over the pairs of the chosen fields.
#include "tools/tuner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "board/board.h"
#include "eval/eval.h"
#include "eval/trace.h"

namespace {

// Maps an evaluation times a scale to an expected share of the points between 0 and 1; an
// evaluation of 0 gives 0.5.
double logistic(double x) { return 1 / (1 + std::exp(-x)); }

// The weights as real numbers, by trace index: middle-game and endgame halves.
struct Real_Weights {
  // Kept as doubles so that steps much smaller than one unit add up over the epochs; rounding
  // waits until the fit is over.
  std::vector<double> mg, eg;
  explicit Real_Weights(const Term_Weights& w) : mg(TERM_WEIGHT_COUNT), eg(TERM_WEIGHT_COUNT) {
    for (int i = 0; i < TERM_WEIGHT_COUNT; ++i) {
      mg[i] = mg_of(weight_at(w, i));
      eg[i] = eg_of(weight_at(w, i));
    }
  }
};

// The evaluation as a linear sum over the position's traced entries, blended by its opening share:
// sums of 40 and 20 with an opening share of 0.75 give 35. Being linear in the weights, it needs
// no board, and its gradient is simply the counts.
double evaluation(const Tuning_Set& set, const Tuning_Position& p, const Real_Weights& w) {
  double mg = 0, eg = 0;
  for (std::uint32_t j = p.first; j < p.first + p.count; ++j) {
    const Tuning_Entry& e = set.entries[j];
    mg += e.count * w.mg[e.index];
    eg += e.count * w.eg[e.index];
  }
  return mg * p.opening + eg * (1 - p.opening);
}

// Mean squared difference between target and predicted share. An empty set gives 0 instead of 0 /
// 0, which happens to the check set when fewer than ten positions are kept.
double error_of(const Tuning_Set& set, const Real_Weights& w, double scale) {
  if (set.positions.empty()) return 0;
  double sum = 0;
  for (const Tuning_Position& p : set.positions) {
    const double d = p.target - logistic(scale * evaluation(set, p, w));
    sum += d * d;
  }
  return sum / double(set.positions.size());
}

// The minimum of a function that falls and then rises over [low, high], by golden sections.
template <class F>
double golden_minimum(F f, double low, double high) {
  // With this ratio one inner point of the old interval is also an inner point of the new one, so
  // each pass calls f only once. On [0, 1] the points are 0.382 and 0.618; if the left is lower,
  // the interval becomes [0, 0.618], 0.382 becomes its right point and only 0.236 is new.
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = low, b = high;
  double c = b - ratio * (b - a), d = a + ratio * (b - a);
  double fc = f(c), fd = f(d);
  // Each pass keeps about 0.618 of the interval, so 60 passes leave less than a millionth of a
  // millionth of its width.
  for (int i = 0; i < 60; ++i) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - ratio * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + ratio * (b - a);
      fd = f(d);
    }
  }
  return (a + b) / 2;
}

// One parsed data line; score has a meaning only when scored is true.
struct Line {
  std::string fen;
  double result = 0;
  bool scored = false;
  double score = 0;
};

// "FEN;RESULT" or "FEN;RESULT;SCORE"; false for anything else.
bool parse_line(const std::string& text, Line& line) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ';');) parts.push_back(part);
  if (parts.size() < 2 || parts.size() > 3) return false;
  line.fen = parts[0];
  // stod throws when it finds no number or one out of range, and it stops quietly at the first
  // character that doesn't fit. Comparing used with the length catches the second case: "1/2-1/2"
  // would otherwise be read as 1.
  try {
    std::size_t used = 0;
    line.result = std::stod(parts[1], &used);
    if (used != parts[1].size() || line.result < 0 || line.result > 1) return false;
    line.scored = parts.size() == 3;
    if (line.scored) {
      line.score = std::stod(parts[2], &used);
      if (used != parts[2].size()) return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

Tuning_Data read_tuning_data(const std::string& path, const Eval_Weights& weights,
                             const Tuning_Settings& settings) {
  std::ifstream in(path);
  if (!in) throw std::string("cannot read " + path);
  Tuning_Data data;
  std::vector<Line> lines;
  for (std::string text; std::getline(in, text);) {
    // The limit counts lines read, malformed ones included, and 0 means no limit. Positions
    // dropped further down are not replaced by later lines.
    if (settings.limit != 0 && lines.size() + data.skipped >= settings.limit) break;
    Line line;
    if (!parse_line(text, line)) {
      ++data.skipped;
      continue;
    }
    lines.push_back(line);
  }

  // The other engine's scores become win shares on the scale that fits the results best.
  std::vector<const Line*> scored;
  // The pointers stay valid because lines no longer grows from here on.
  for (const Line& line : lines)
    if (line.scored) scored.push_back(&line);
  double score_scale = 0;
  if (!scored.empty()) {
    score_scale = golden_minimum(
        [&scored](double k) {
          double sum = 0;
          for (const Line* line : scored) {
            const double d = line->result - logistic(k * line->score);
            sum += d * d;
          }
          return sum;
        },
        0.0001, 0.05);
  }

  // Counts kept positions only, so skipped ones don't disturb the split into nine for fitting and
  // one for checking.
  std::size_t read = 0;
  for (const Line& line : lines) {
    Board board;
    try {
      board = Board::from_fen(line.fen, false);
    } catch (...) {
      ++data.skipped;
      continue;
    }
    const Eval eval(board, main_pawn_table, weights);
    // Positions in check, or where either side cannot mate, are left out of both sets and counted
    // as skipped.
    if (board.in_check(board.to_move) || eval.cannot_mate(WHITE) || eval.cannot_mate(BLACK)) {
      ++data.skipped;
      continue;
    }
    Eval_Trace trace(weights.terms);
    eval.trace(trace);
    // Of 25 kept positions the 10th and the 20th go to check and the other 23 to fit.
    Tuning_Set& set = read++ % 10 == 9 ? data.check : data.fit;
    Tuning_Position p;
    p.result = float(line.result);
    // With a result weight of 0.25, a won game (1) and a score worth 0.6 give 0.25 + 0.75 * 0.6 =
    // 0.7. A line without a score uses its result alone.
    p.target =
        float(line.scored ? settings.result_weight * line.result +
                                (1 - settings.result_weight) * logistic(score_scale * line.score)
                          : line.result);
    const int total = board.material[WHITE] + board.material[BLACK];
    p.opening = float(double(total) / TOTAL_MATERIAL);
    // Taken before the entries are added: a position owns the unbroken run of count entries
    // starting at first, and weights with a zero count are not stored.
    p.first = std::uint32_t(set.entries.size());
    for (int i = 0; i < TERM_WEIGHT_COUNT; ++i)
      if (trace.counts[i] != 0) set.entries.push_back({std::uint16_t(i), trace.counts[i]});
    p.count = std::uint16_t(set.entries.size() - p.first);
    set.positions.push_back(p);
  }
  return data;
}

// Finds the scale at which these weights predict the targets best, searching between 0.0001 and
// 0.05.
double fit_scale(const Tuning_Set& set, const Eval_Weights& weights) {
  const Real_Weights w(weights.terms);
  return golden_minimum([&](double k) { return error_of(set, w, k); }, 0.0001, 0.05);
}

double tuning_error(const Tuning_Set& set, const Eval_Weights& weights, double scale) {
  return error_of(set, Real_Weights(weights.terms), scale);
}

Tuning_Result tune(const Tuning_Data& data, const Eval_Weights& start,
                   const Tuning_Settings& settings, std::ostream& log) {
  if (!start.tapered) throw std::string("the tuner fits weights of the tapered form");
  Tuning_Result result;
  result.scale = fit_scale(data.fit, start);
  result.fit_before = tuning_error(data.fit, start, result.scale);
  result.check_before = tuning_error(data.check, start, result.scale);

  // Which weights are fitted, and which parameter each takes its value from: the right half
  // of a piece-square table follows the left half when the files are mirrored.
  std::vector<int> parameter(TERM_WEIGHT_COUNT, -1);
  int parameters = 0;
  for (const Weight_Field& field : TERM_WEIGHT_FIELDS) {
    const bool chosen = settings.fields.empty() ||
                        std::find(settings.fields.begin(), settings.fields.end(), field.name) !=
                            settings.fields.end();
    if (!chosen) continue;
    // A parameter of -1 marks a weight that is not fitted. For a mirrored square, offset 12 takes
    // the parameter of 12 ^ 7 = 11, which has already been numbered because the left half of a row
    // comes first.
    for (int i = field.index; i < field.index + field.count; ++i) {
      const int in_row = (i - field.index) % field.row;
      const bool mirrored =
          settings.mirror_files &&
          field.index == int(offsetof(Term_Weights, piece_square) / sizeof(Pair)) &&
          in_row % 8 >= 4;
      parameter[i] = mirrored ? parameter[field.index + ((i - field.index) ^ 7)] : parameters++;
    }
  }
  std::vector<double> value_mg(parameters), value_eg(parameters), shared(parameters);
  Real_Weights w(start.terms);
  for (int i = 0; i < TERM_WEIGHT_COUNT; ++i) {
    if (parameter[i] < 0) continue;
    value_mg[parameter[i]] += w.mg[i];
    value_eg[parameter[i]] += w.eg[i];
    shared[parameter[i]] += 1;
  }
  // Weights sharing a parameter start from their mean: 10 and 14 both become 12. No divisor is
  // zero, since every parameter was numbered for at least one weight.
  for (int j = 0; j < parameters; ++j) {
    value_mg[j] /= shared[j];
    value_eg[j] /= shared[j];
  }
  // Copies the parameters back into the weights that evaluation reads. It must run after every
  // change of the parameters; weights not fitted keep their starting values.
  const auto spread = [&]() {
    for (int i = 0; i < TERM_WEIGHT_COUNT; ++i) {
      if (parameter[i] < 0) continue;
      w.mg[i] = value_mg[parameter[i]];
      w.eg[i] = value_eg[parameter[i]];
    }
  };
  spread();

  // Adam over the full set each epoch.
  const double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
  // Middle-game values sit at even places and endgame values at odd ones, in all three vectors.
  std::vector<double> m(2 * parameters), v(2 * parameters), gradient(2 * TERM_WEIGHT_COUNT);
  const double n = double(std::max<std::size_t>(data.fit.positions.size(), 1));
  for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
    std::fill(gradient.begin(), gradient.end(), 0.0);
    const Tuning_Set& set = data.fit;
    for (const Tuning_Position& p : set.positions) {
      const double s = logistic(result.scale * evaluation(set, p, w));
      // Derivative of the mean squared error with respect to this position's evaluation. With s =
      // 0.5 and a target of 1 it is -0.25 * scale / n; as the step is subtracted, weights with
      // positive counts are pushed up.
      const double d = 2 * (s - p.target) * s * (1 - s) * result.scale / n;
      const double dmg = d * p.opening, deg = d * (1 - p.opening);
      for (std::uint32_t j = p.first; j < p.first + p.count; ++j) {
        const Tuning_Entry& e = set.entries[j];
        gradient[2 * e.index] += dmg * e.count;
        gradient[2 * e.index + 1] += deg * e.count;
      }
    }
    // A shared parameter's gradient is the sum of the gradients of the weights it feeds.
    std::vector<double> g(2 * parameters, 0.0);
    for (int i = 0; i < TERM_WEIGHT_COUNT; ++i) {
      if (parameter[i] < 0) continue;
      g[2 * parameter[i]] += gradient[2 * i];
      g[2 * parameter[i] + 1] += gradient[2 * i + 1];
    }
    // The averages start at zero and would be too small at first. In epoch 1, m is 0.1 * g and the
    // correction 0.1, which restores g. Epochs must count from 1, since 0 would make both
    // corrections zero.
    const double correction1 = 1 - std::pow(beta1, epoch);
    const double correction2 = 1 - std::pow(beta2, epoch);
    for (int j = 0; j < 2 * parameters; ++j) {
      m[j] = beta1 * m[j] + (1 - beta1) * g[j];
      v[j] = beta2 * v[j] + (1 - beta2) * g[j] * g[j];
      // The division makes the first step about the learning rate whatever the gradient's size.
      // For a weight that occurs in no position, epsilon turns 0 / 0 into a step of 0.
      const double step =
          settings.learning_rate * (m[j] / correction1) / (std::sqrt(v[j] / correction2) + epsilon);
      double& value = j % 2 == 0 ? value_mg[j / 2] : value_eg[j / 2];
      value = std::clamp(value - step, -30000.0, 30000.0);
    }
    spread();
    if (epoch % 100 == 0 || epoch == settings.epochs)
      log << "epoch " << epoch << ": error " << std::setprecision(8)
          << error_of(data.fit, w, result.scale) << ", kept apart "
          << error_of(data.check, w, result.scale) << std::endl;
  }

  // Starting from a copy keeps everything that was not fitted exactly as it was.
  result.weights = start;
  for (int i = 0; i < TERM_WEIGHT_COUNT; ++i)
    if (parameter[i] >= 0)
      weight_at(result.weights.terms, i) = S(int(std::lround(w.mg[i])), int(std::lround(w.eg[i])));
  // Measured with the rounded weights, so these can differ slightly from the last logged errors.
  result.fit_after = tuning_error(data.fit, result.weights, result.scale);
  result.check_after = tuning_error(data.check, result.weights, result.scale);
  return result;
}

// Writes the weights as a braced initializer with a named entry per field; no semicolon or newline
// follows the last brace.
void write_term_weights(const Term_Weights& weights, std::ostream& os) {
  const auto pair = [&weights](int i) {
    const Pair p = weight_at(weights, i);
    return "S(" + std::to_string(mg_of(p)) + ", " + std::to_string(eg_of(p)) + ")";
  };
  static const char* const KINDS[6] = {"PAWN", "ROOK", "KNIGHT", "BISHOP", "QUEEN", "KING"};
  os << "{\n";
  for (const Weight_Field& field : TERM_WEIGHT_FIELDS) {
    os << "    ." << field.name << " = ";
    if (field.count == 1) {
      os << pair(field.index) << ",\n";
      continue;
    }
    if (field.count == field.row) {
      os << "{";
      for (int k = 0; k < field.count; ++k) os << (k ? ", " : "") << pair(field.index + k);
      os << "},\n";
      continue;
    }
    // A table of boards (the piece-square values): one row of eight a line, the owner's
    // far rank first, as the board is seen from its owner's side.
    os << "{\n";
    for (int r = 0; r < field.count / field.row; ++r) {
      // The temporary string behind c_str() lives until the end of this statement, so the text is
      // still there when it is printed.
      os << "        // " << (field.row == 64 && r < 6 ? KINDS[r] : std::to_string(r).c_str())
         << "\n        {";
      for (int k = 0; k < field.row; ++k) {
        if (k > 0) os << (k % 8 == 0 ? ",\n         " : ", ");
        os << pair(field.index + r * field.row + k);
      }
      os << "},\n";
    }
    os << "    },\n";
  }
  os << "}";
}
