// The command input: standard input read in blocks and cut into complete lines, kept in a
// queue until the command loop takes them. The search and the long tools look into the
// queue (what is waiting, and whether the input has ended) without taking anything from
// the command loop.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

// The longest command line, without its newline; a longer one is refused as a whole.
constexpr std::size_t MAX_LINE_LENGTH = 4095;

struct Input_Line {
  std::string text;       // the line without its newline; ends at the first NUL byte
  bool too_long = false;  // longer than the input's limit: text is empty
};

class Command_Input {
 public:
  explicit Command_Input(int fd = 0) : fd(fd) {}

  // Reads what is waiting on the descriptor without blocking: at most one block, so that a
  // large file on standard input is not taken into memory at once.
  void read_available();
  // A complete line, or the end of the input, is waiting (after read_available).
  bool pending();
  // Takes the next line, waiting until one is complete; false at the end of input.
  bool next_line(Input_Line& line);

  const std::deque<Input_Line>& queued() const { return lines; }
  // Takes the waiting line at index i out of the queue, ahead of those before it.
  Input_Line take(std::size_t i);
  bool ended() const { return at_end; }
  int descriptor() const { return fd; }

  // Starts over on another descriptor (tests feed the input through a pipe).
  void reset(int new_fd);

  // The longest line taken from now on (MAX_LINE_LENGTH until set otherwise, and again
  // after reset).
  void set_line_limit(std::size_t length) { limit = length; }
  std::size_t line_limit() const { return limit; }

 private:
  // One blocking read of whatever the descriptor has; false at the end or on an error.
  bool read_block();
  void add_bytes(const char* bytes, std::size_t count);
  void finish_line();

  int fd;
  std::size_t limit = MAX_LINE_LENGTH;
  std::string partial;  // the line being read, before its newline
  bool partial_too_long = false;
  bool at_end = false;
  std::deque<Input_Line> lines;
};
