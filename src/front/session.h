// The session: the engine's view of the game being played, the command loop that reads
// one command per line, and the unit of engine work done while no command waits.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "board/board.h"
#include "front/commands.h"
#include "notation/util.h"

class Search_Engine;

enum Protocol : int { PROTOCOL_CONSOLE = 0, PROTOCOL_XBOARD = 1 };

class Session {
 public:
  static std::FILE* in;
  static std::FILE* out;
  static int quiet;
  static std::string prompt;
  static Protocol protocol;
  static bool poll_input;
  // The game board.
  static Board board;
  // The one search engine of the run, built by init.
  static std::unique_ptr<Search_Engine> engine;
  // Think on the opponent's time (HARD / EASY).
  static bool ponder;

  static void init();
  static void run();

  // Next input line without its newline (a newly allocated copy the caller frees with
  // free), or nullptr at end of input or on a read error.
  static char* read_line(std::FILE* stream);
  static void print_prompt();
  // Runs one command line; false only for QUIT.
  static bool execute(char* line);
  // One step of engine work: a move search when the engine is to move, or pondering.
  static void work();
  // Called by the search every 65,536 nodes: stops it (throws the integer 1) when its
  // deadline has passed or, while poll_input is on, when a command is waiting.
  static void poll();

 private:
  static bool dispatch(Command code, const string_vector& words);
  static char line_buffer[4096];
};
