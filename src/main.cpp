// Program entry: stream set-up, tables, session, command loop.
#include <cstdio>
#include <exception>
#include <string>

#include "board/gentables.h"
#include "front/platform.h"
#include "front/session.h"

int main() {
  try {
    setup_standard_streams();
    init_tables();
    Session::init();
    Session::run();
  } catch (const std::string& error) {
    std::fprintf(stderr, "Caught exception at top level: %s\n", error.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Caught exception at top level: %s\n", error.what());
  }
  return 0;
}
