// The evaluation tuner: a logistic fit of the tapered evaluation's weights to labelled quiet
// positions (the lines of `korvane tuning-games`, optionally scored by another engine).
// Each position is traced once (eval/trace.h) into the counts of the weights it uses, so
// that the evaluation is a linear function of the weights; the mean squared error between
// the label and the logistic of the evaluation is then brought down by gradient descent.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "eval/weights.h"

struct Tuning_Settings {
  // The label fitted: this share of the game's result, the rest the logistic of the other
  // engine's score (with its own scale, fitted to the results). Lines without a score are
  // labelled by their result alone.
  double result_weight = 0.5;
  // At most this many positions are read (0: all of them). Every tenth position read is
  // kept apart to measure the fit on positions it was not made on.
  std::size_t limit = 0;
  int epochs = 1000;
  double learning_rate = 1.0;
  // Whether the left and right halves of each piece-square table keep equal values.
  bool mirror_files = true;
  // The fields fitted, by name (TERM_WEIGHT_FIELDS); none: every field.
  std::vector<std::string> fields;
};

// Label, phase and weight counts of one position, the counts at [first, first + count) of
// the set's entries.
struct Tuning_Position {
  float target;
  float result;
  float opening;  // the middle-game share of the phase blend (the endgame's is 1 - opening)
  std::uint32_t first;
  std::uint16_t count;
};

struct Tuning_Entry {
  std::uint16_t index;  // of the weight, as the trace numbers them
  std::int16_t count;
};

struct Tuning_Set {
  std::vector<Tuning_Position> positions;
  std::vector<Tuning_Entry> entries;
};

struct Tuning_Data {
  Tuning_Set fit, check;    // the positions fitted and those kept apart
  std::size_t skipped = 0;  // lines left out: unreadable, in check, or a side cannot mate
};

// Reads the data file, labels each position (settings.result_weight) and traces it with
// the weights' record. Throws an error text when the file cannot be read.
Tuning_Data read_tuning_data(const std::string& path, const Eval_Weights& weights,
                             const Tuning_Settings& settings);

// The logistic scale k that makes 1 / (1 + exp(-k * e)) of the evaluations e of the
// weights fit the labels best.
double fit_scale(const Tuning_Set& set, const Eval_Weights& weights);

// The mean squared error of the set's labels against the logistic of the evaluations.
double tuning_error(const Tuning_Set& set, const Eval_Weights& weights, double scale);

struct Tuning_Result {
  Eval_Weights weights;
  double scale;
  double fit_before, fit_after, check_before, check_after;
};

// Fits the weights (rounded to whole centipawns at the end), starting from start, which
// must be in the tapered form; progress lines go to log.
Tuning_Result tune(const Tuning_Data& data, const Eval_Weights& start,
                   const Tuning_Settings& settings, std::ostream& log);

// The weights' record as program text: a designated initializer of every Term_Weights
// member, for eval/weights.cpp.
void write_term_weights(const Term_Weights& weights, std::ostream& os);
