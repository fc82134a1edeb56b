// The time-control commands: LEVEL, ST, SD, TIME and the DTC listing.
#include <cstdint>
#include <cstdio>
#include <string>

#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {

// LEVEL's base time, "minutes" or "minutes:seconds", in milliseconds; refused when a number
// or the total is outside the 32-bit range.
int32 level_base_time(const std::string& base) {
  int32 minutes = 0, seconds = 0;
  const std::size_t colon = base.find(':');
  bool ok;
  if (colon == std::string::npos)
    ok = read_int32(base, minutes);
  else
    ok = (colon == 0 || read_int32(base.substr(0, colon), minutes)) &&
         read_int32(base.substr(colon + 1), seconds);
  const std::int64_t ms = (std::int64_t(minutes) * 60 + seconds) * 1000;
  if (!ok || ms < INT32_MIN || ms > INT32_MAX) out_of_range("LEVEL", base);
  return int32(ms);
}

}  // namespace

bool cmd_level(const string_vector& words) {
  if (words.size() < 4) return true;
  if (!all_digits(words[1]))
    throw std::string("LEVEL: the number of moves must be decimal digits, not " + words[1]);
  // All three numbers are read before anything is set: a refused one sets no field.
  const int32 moves = parse_int32(words[1], "LEVEL");
  const int32 time_ms = level_base_time(words[2]);
  const int32 increment = parse_int32(words[3], "LEVEL");
  Session::engine->set_level(moves, time_ms, increment);
  return true;
}

bool cmd_st(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_fixed_time(parse_int32(words[1], "ST", 1000));
  return true;
}

bool cmd_sd(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_fixed_depth(parse_int32(words[1], "SD"));
  return true;
}

bool cmd_time(const string_vector& words) {
  if (words.size() < 2) return true;  // no argument: nothing changes
  Session::engine->set_time_remaining(parse_int32(words[1], "TIME", 10));
  return true;
}

bool cmd_dtc(const string_vector&) {
  const Time_Control& c = Session::engine->controls();
  *Session::out << "mode:            " << mode_name(c.mode) << "\n"
                << "moves_ptc:       " << c.moves_ptc << "\n"
                << "time_ptc:        " << c.time_ptc << "\n"
                << "increment:       " << c.increment << "\n"
                << "fixed_time:      " << c.fixed_time << "\n"
                << "fixed_depth:     " << c.fixed_depth << "\n"
                << "time_remaining:  " << c.time_remaining << "\n"
                << "moves_remaining: " << c.moves_remaining << "\n";
  return true;
}
