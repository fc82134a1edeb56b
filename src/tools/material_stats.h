// Material statistics: how often the side with a given material advantage in quiet
// positions of decisive games went on to win, smoothed with a Good-Turing estimate.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"

// Material difference (centipawns) to a count of positions.
typedef std::map<int, double> Histogram;

struct Material_Statistics {
  Histogram won;   // keyed by the difference as seen from the side that won
  Histogram lost;  // keyed by the difference as seen from the side that lost

  // Adds the quiet positions of one decisive game (winner WHITE or BLACK), replayed from the
  // initial position.
  void add_game(const std::vector<Move>& moves, Color winner);
};

// Replaces every count x by x * (1 + 1/x)^(slope + 1), the slope being that of a
// least-squares fit of ln Z_r over ln r for the frequencies of counts.
void good_turing_smooth(Histogram& h);

// Smooths both histograms and writes one line per difference from -200 to 200 whose
// winning share is defined and positive.
void write_material_stats(Material_Statistics& stats, std::ostream& os);

void gen_material_stats(const std::string& path, std::ostream& os);
