// The command input: blocks read from standard input, cut into lines and queued.
#include "front/input.h"

#include <cstring>

#include "platform/platform.h"

namespace {
constexpr std::size_t BLOCK_SIZE = 4096;
}

void Command_Input::reset(int new_fd) {
  fd = new_fd;
  limit = MAX_LINE_LENGTH;
  partial.clear();
  partial_too_long = false;
  at_end = false;
  lines.clear();
}

void Command_Input::finish_line() {
  Input_Line line;
  line.too_long = partial_too_long;
  if (!partial_too_long) {
    // The text ends at the first NUL byte, as a C string would.
    const std::size_t nul = partial.find('\0');
    line.text = nul == std::string::npos ? partial : partial.substr(0, nul);
  }
  lines.push_back(std::move(line));
  partial.clear();
  partial_too_long = false;
}

void Command_Input::add_bytes(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      finish_line();
    } else if (!partial_too_long) {
      if (partial.size() >= limit) {
        // Refused whole: the rest of the line up to its newline is dropped unread.
        partial_too_long = true;
        partial.clear();
      } else {
        partial += c;
      }
    }
  }
}

bool Command_Input::read_block() {
  char block[BLOCK_SIZE];
  const long n = read_input(fd, block, sizeof block);
  if (n <= 0) {
    // The end of the input, or an error reading it: a last line without its newline still
    // counts, and nothing more will come.
    if (!partial.empty() || partial_too_long) finish_line();
    at_end = true;
    return false;
  }
  add_bytes(block, std::size_t(n));
  return true;
}

void Command_Input::read_available() {
  if (!at_end && input_pending(fd)) read_block();
}

bool Command_Input::pending() {
  if (lines.empty() && !at_end) read_available();
  return !lines.empty() || at_end;
}

Input_Line Command_Input::take(std::size_t i) {
  Input_Line line = std::move(lines[i]);
  lines.erase(lines.begin() + std::ptrdiff_t(i));
  return line;
}

bool Command_Input::next_line(Input_Line& line) {
  while (lines.empty()) {
    if (at_end) return false;
    read_block();
  }
  line = std::move(lines.front());
  lines.pop_front();
  return true;
}
