// Piece-square table learning: counts where each kind of piece stands in won, lost and
// drawn games of a PGN file and writes the resulting table as program text.
#pragma once

#include <iosfwd>
#include <string>

#include "board/board.h"

struct PSQ_Statistics {
  double total = 0, won = 0, lost = 0, drawn = 0;
  // By kind and square relative to the piece's owner (rank 0 = the owner's home rank).
  double counts[6][64] = {};
  double won_counts[6][64] = {};
  double lost_counts[6][64] = {};
  double drawn_counts[6][64] = {};

  // Adds one position of a game with that result (WHITE won, BLACK won, NULL_COLOR drawn).
  void sample(const Board& board, Color result);
  // The learnt value of a kind on a relative square.
  double value(Kind kind, int square) const;
};

// ln(p / (1 - p)) / 0.01182.
double psq_logit(double p);

// Writes the table text of the statistics.
void write_psq_table(const PSQ_Statistics& stats, std::ostream& os);

// Gathers the statistics of every game of the file that has a result and writes the table.
void gen_psq(const std::string& path, std::ostream& os);
