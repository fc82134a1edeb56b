// Session state, start-up and the command loop.
#include "front/session.h"

#include <cstdlib>
#include <cstring>

#include "build_info.h"
#include "front/platform.h"
#include "search/search_engine.h"

std::FILE* Session::in = nullptr;
std::FILE* Session::out = nullptr;
int Session::quiet = 1;
std::string Session::prompt;
Protocol Session::protocol = PROTOCOL_CONSOLE;
bool Session::poll_input = true;
// Built zeroed at static initialisation (before the tables exist); init() sets the position.
Board Session::board(Board::ZEROED);
std::unique_ptr<Search_Engine> Session::engine;
bool Session::ponder = false;
char Session::line_buffer[4096];

void Session::init() {
  in = stdin;
  out = stdout;
  protocol = PROTOCOL_CONSOLE;
  poll_input = true;
  board = Board();
  engine_color = BLACK;
  pv.count = 0;
  running = false;
  engine = std::make_unique<Search_Engine>();
  if (is_terminal(fileno(in))) {
    quiet = 0;
    prompt = "> ";
  } else {
    quiet = 1;
    prompt.clear();
  }
}

void Session::print_prompt() {
  if (!prompt.empty() && quiet == 0) std::fputs(prompt.c_str(), out);
}

char* Session::read_line(std::FILE* stream) {
  if (!std::fgets(line_buffer, sizeof line_buffer, stream)) return nullptr;
  size_t length = std::strlen(line_buffer);
  if (length > 0 && line_buffer[length - 1] == '\n') line_buffer[--length] = '\0';
  char* copy = static_cast<char*>(std::malloc(length + 1));
  KV_ASSERT(copy != nullptr);
  std::memcpy(copy, line_buffer, length + 1);
  return copy;
}

void Session::run() {
  if (quiet == 0) {
    std::fprintf(out, "%s (%s)\n\n%s\n%s\n", KORVANE_NAME, KORVANE_BUILD_TAG, KORVANE_COPYRIGHT,
                 KORVANE_LICENCE);
  }
  print_prompt();
  while (char* line = read_line(in)) {
    bool go_on = execute(line);
    std::free(line);
    if (!go_on) break;
    print_prompt();
    while (!input_pending(fileno(in))) {
      work();
      idle_sleep();
    }
  }
}
