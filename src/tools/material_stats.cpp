// Material statistics: sampling of quiet positions, Good-Turing smoothing of the two
// histograms and the table of winning shares.
#include "tools/material_stats.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <vector>

#include "notation/pgn.h"

void Material_Statistics::add_game(const std::vector<Move>& moves, Color winner) {
  Board board;
  int quiet = 0;
  for (const Move& m : moves) {
    if (m.is_capture()) {
      quiet = 0;
    } else if (++quiet > 4) {
      // The fifth quiet move in a row or later: the position before it is sampled.
      int diff = std::int16_t(board.material[WHITE] - board.material[BLACK]);
      if (winner == WHITE) {
        won[diff] += 1;
        lost[-diff] += 1;
      } else {
        won[-diff] += 1;
        lost[diff] += 1;
      }
    }
    if (!replay_move(board, m)) return;
  }
}

void good_turing_smooth(Histogram& h) {
  std::map<long long, double> n;  // count value r to the number of keys with that count
  for (const auto& entry : h) n[static_cast<long long>(entry.second)] += 1;
  std::vector<double> r, z;
  for (const auto& entry : n) {
    r.push_back(double(entry.first));
    z.push_back(entry.second);
  }
  std::size_t m = r.size();
  if (m >= 2) {
    std::vector<double> smoothed(m);
    smoothed[0] = z[0] / (r[1] - r[0]);
    for (std::size_t j = 1; j + 1 < m; ++j) smoothed[j] = 2 * z[j] / (r[j + 1] - r[j - 1]);
    smoothed[m - 1] = z[m - 1] / (r[m - 1] - r[m - 2]);
    z = smoothed;
  }
  double mean_x = 0, mean_y = 0;
  for (std::size_t j = 0; j < m; ++j) {
    mean_x += std::log(r[j]);
    mean_y += std::log(z[j]);
  }
  mean_x /= double(m);
  mean_y /= double(m);
  double sxy = 0, sxx = 0;
  for (std::size_t j = 0; j < m; ++j) {
    double dx = std::log(r[j]) - mean_x;
    sxy += dx * (std::log(z[j]) - mean_y);
    sxx += dx * dx;
  }
  // A single frequency class gives 0 / 0: every smoothed count is then not a number.
  double slope = sxy / sxx;
  for (auto& entry : h) {
    double x = entry.second;
    entry.second = x * std::pow(1 + 1 / x, slope + 1);
  }
}

void write_material_stats(Material_Statistics& stats, std::ostream& os) {
  good_turing_smooth(stats.won);
  good_turing_smooth(stats.lost);
  std::ios::fmtflags flags = os.flags();
  std::streamsize precision = os.precision();
  for (int i = -200; i <= 200; ++i) {
    auto w = stats.won.find(i);
    auto l = stats.lost.find(i);
    double a = w == stats.won.end() ? 0 : w->second;
    double f = a + (l == stats.lost.end() ? 0 : l->second);
    if (f > 0 && a > 0) {
      os << std::defaultfloat << std::setw(10) << i << std::fixed << std::setprecision(4)
         << std::setw(10) << a / f << "\n";
    }
  }
  os.flags(flags);
  os.precision(precision);
}

void gen_material_stats(const std::string& path, std::ostream& os) {
  Material_Statistics stats;
  // Games without a result are skipped by for_each_game_with_result; drawn games here.
  for_each_game_with_result(path, [&stats](const PGN_Game& game) {
    if (game.result != NULL_COLOR) stats.add_game(game.moves, game.result);
  });
  write_material_stats(stats, os);
}
