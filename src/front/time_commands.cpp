// The time-control commands: LEVEL, ST, SD, TIME and the DTC listing.
#include <cstdint>
#include <cstdio>
#include <string>

#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {

// A product of command numbers as a 32-bit value, held at the ends of the range instead
// of wrapping into a time of the other sign.
int32 clamp32(std::int64_t x) {
  if (x > INT32_MAX) return INT32_MAX;
  if (x < INT32_MIN) return INT32_MIN;
  return int32(x);
}

}  // namespace

bool cmd_level(const string_vector& words) {
  if (words.size() < 4) return true;
  if (!all_digits(words[1]))
    throw std::string("LEVEL: the number of moves must be decimal digits, not " + words[1]);
  const int32 moves = to_int32(words[1]);
  const std::string& base = words[2];
  std::int64_t minutes = 0, seconds = 0;
  const std::size_t colon = base.find(':');
  if (colon == std::string::npos) {
    minutes = to_int32(base);
  } else {
    minutes = colon == 0 ? 0 : to_int32(base.substr(0, colon));
    seconds = to_int32(base.substr(colon + 1));
  }
  const int32 time_ms = clamp32((minutes * 60 + seconds) * 1000);
  const int32 increment = to_int32(words[3]);
  Session::engine->set_level(moves, time_ms, increment);
  return true;
}

bool cmd_st(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_fixed_time(clamp32(std::int64_t(to_int32(words[1])) * 1000));
  return true;
}

bool cmd_sd(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_fixed_depth(to_int32(words[1]));
  return true;
}

bool cmd_time(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_time_remaining(clamp32(std::int64_t(to_int32(words[1])) * 10));
  return true;
}

bool cmd_dtc(const string_vector&) {
  const Time_Control& c = Session::engine->controls;
  std::FILE* out = Session::out;
  std::fprintf(out, "mode:            %s\n", mode_name(c.mode));
  std::fprintf(out, "moves_ptc:       %i\n", c.moves_ptc);
  std::fprintf(out, "time_ptc:        %i\n", c.time_ptc);
  std::fprintf(out, "increment:       %i\n", c.increment);
  std::fprintf(out, "fixed_time:      %i\n", c.fixed_time);
  std::fprintf(out, "fixed_depth:     %i\n", c.fixed_depth);
  std::fprintf(out, "time_remaining:  %i\n", c.time_remaining);
  std::fprintf(out, "moves_remaining: %i\n", c.moves_remaining);
  return true;
}
