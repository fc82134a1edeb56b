// Program entry: stream set-up, tables, the command line, the session and its command loop.
#include <cstdio>
#include <exception>
#include <string>

#include "board/gentables.h"
#include "front/command_line.h"
#include "front/session.h"
#include "notation/util.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  try {
    setup_standard_streams();
    init_tables();
    int status = 0;
    // A true return ends the program here with the status the call filled in; otherwise control
    // goes on to the session.
    if (run_command_line(argc, argv, status)) return status;
    Session::init();
    Session::run();
  } catch (const std::string& error) {
    // The FEN and move readers throw bare std::string, which does not derive from std::exception,
    // so the handler below would miss it.
    std::fprintf(stderr, "Caught exception at top level: %s\n", printable(error).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Caught exception at top level: %s\n", printable(error.what()).c_str());
  }
  return 0;
}
