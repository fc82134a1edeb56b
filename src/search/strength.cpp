// The strength levels: the table of levels, the choice of a move among the best lines, the
// level's random numbers and the limited move search.
#include "search/strength.h"

#include <algorithm>
#include <cmath>

#include "search/search_engine.h"

namespace {

// The levels between which the others are drawn; the rows at 1350, 1600 and 1900 are
// calibrated in games against another engine's own levels (see the README), the others
// continue them. Nodes grow geometrically from row to row, the rest linearly.
struct Level_Row {
  int elo;
  Level level;
};
constexpr Level_Row ROWS[] = {
    {800, {5000, 1, 6, 1000, 500, 500}},  {1100, {20000, 2, 5, 900, 300, 400}},
    {1350, {50000, 3, 4, 725, 190, 300}}, {1600, {100000, 5, 4, 550, 140, 150}},
    {1900, {1500000, 64, 1, 0, 0, 0}}, {2200, {20000000, 256, 1, 0, 0, 0}},
};

int between(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

}  // namespace

Level level_of(int elo) {
  elo = std::clamp(elo, Strength::MIN_ELO, Strength::MAX_ELO);
  std::size_t i = 0;
  while (i + 2 < std::size(ROWS) && elo > ROWS[i + 1].elo) ++i;
  const Level& a = ROWS[i].level;
  const Level& b = ROWS[i + 1].level;
  const double t = double(elo - ROWS[i].elo) / double(ROWS[i + 1].elo - ROWS[i].elo);
  Level l;
  l.nodes =
      std::uint64_t(std::llround(double(a.nodes) * std::pow(double(b.nodes) / double(a.nodes), t)));
  l.depth = between(a.depth, b.depth, t);
  l.lines = between(a.lines, b.lines, t);
  l.error_permille = between(a.error_permille, b.error_permille, t);
  l.noise = between(a.noise, b.noise, t);
  l.delay_ms = between(int(a.delay_ms), int(b.delay_ms), t);
  return l;
}

Level_Random::Level_Random(std::uint32_t seed, hash_t key)
    : state(key ^ (std::uint64_t(seed) * 0x9E3779B97F4A7C15u)) {}

std::uint32_t Level_Random::below(std::uint32_t n) {
  // splitmix64: every state gives a well mixed output.
  state += 0x9E3779B97F4A7C15u;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return std::uint32_t(((z >> 32) * n) >> 32);
}

int choose_line(const Level& level, const Score* scores, int count, Level_Random& random) {
  if (count <= 1 || int(random.below(1000)) >= level.error_permille) return 0;
  // Each line's score with a random bonus of up to the noise: a line worse than the best by
  // more than the noise is never played.
  int chosen = 0, chosen_value = 0;
  for (int i = 0; i < count; ++i) {
    const int loss = int(scores[0]) - int(scores[i]);
    const int value = -loss + int(random.below(std::uint32_t(level.noise) + 1));
    if (i == 0 || value > chosen_value) {
      chosen = i;
      chosen_value = value;
    }
  }
  return chosen;
}

clock_ms_t level_delay(const Level& level, clock_ms_t budget) {
  return budget < 0 ? level.delay_ms : std::min(level.delay_ms, budget / 4);
}

Score search_at_level(Search_Engine& engine, const Board& b, int depth, const Strength& strength,
                      Move_Vector& pv) {
  const Level level = level_of(strength.elo);
  const Search_Settings before = engine.settings();
  Search_Settings settings = before;
  settings.multipv = std::max(before.multipv, level.lines);
  settings.node_limit =
      before.node_limit == 0 ? level.nodes : std::min(before.node_limit, level.nodes);
  settings.use_helpers = false;
  engine.configure(settings);
  // A ponder result of the full engine (pondering is off at a level) must not stand in.
  engine.forget_ponder();
  Score score = engine.think(b, std::min(depth, level.depth), pv);
  Score scores[MAX_PV_LINES];
  const int count = engine.line_count();
  for (int i = 0; i < count; ++i) scores[i] = engine.line_score(i);
  Level_Random random(strength.seed, b.hash);
  const int k = choose_line(level, scores, count, random);
  if (k > 0) score = engine.play_line(b, k, pv);
  engine.linger(level_delay(level, engine.record().allocated_time));
  // The settings as they were; the thinking output as the search's poll may have switched it.
  settings = engine.settings();
  settings.multipv = before.multipv;
  settings.node_limit = before.node_limit;
  settings.use_helpers = before.use_helpers;
  engine.configure(settings);
  return score;
}
