// The command line: usage, version, and the bench run whose two result lines testing
// frameworks read.
#include "front/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "build_info.h"
#include "notation/format.h"
#include "search/search_engine.h"
#include "tools/bench_suite.h"

namespace {

// Goes to std::cout when asked for and to std::cerr after a bad argument. The text is printed as
// it stands, so a new option in run_command_line needs its line here too.
const char* const USAGE =
    "Usage: korvane [--help | --version | bench [DEPTH]]\n"
    "\n"
    "Without arguments Korvane reads one command per line on standard input: the xboard\n"
    "protocol (version 2) after \"xboard\", the Universal Chess Interface after \"uci\", or\n"
    "a person's commands (\"help\" lists them).\n"
    "\n"
    "  --help         print this text\n"
    "  --version      print the name and build tag\n"
    "  bench [DEPTH]  search the bench positions (each to DEPTH plies when given) and print\n"
    "                 the nodes searched and the nodes per second\n";

// A depth of decimal digits from 1 to 99.
bool read_depth(const std::string& word, int& depth) {
  // The empty test matters because find_first_not_of finds nothing in an empty word and std::stoi
  // would then throw. Two digits at most also rule out overflow: "07" gives 7, while "100", "+5"
  // and "5x" are refused.
  if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  depth = std::stoi(word);
  // Refuses "0" and "00", since a depth of 0 is what bench receives when no depth was typed.
  return depth >= 1;
}

int bench(int depth) {
  Search_Engine engine;
  const Bench_Result r = run_bench_suite(engine, depth, std::cerr);
  // The division is skipped for a run of 0 milliseconds. Otherwise 3,000,000 nodes in 1,500 ms
  // give 2,000,000, with any fraction dropped by the cast.
  const unsigned long long nps =
      r.milliseconds > 0 ? (unsigned long long)(double(r.nodes) * 1000.0 / double(r.milliseconds))
                         : 0;
  std::cout << format_text("Nodes searched  : %llu\n", (unsigned long long)r.nodes)
            << format_text("Nodes/second    : %llu\n", nps) << std::flush;
  return 0;
}

}  // namespace

bool run_command_line(int argc, char** argv, int& status) {
  if (argc <= 1) return false;
  const std::string first = argv[1];
  // The exact count makes a trailing word an error: "--help x" falls through to the last branch
  // and ends with status 2.
  if ((first == "--help" || first == "-h") && argc == 2) {
    std::cout << USAGE << std::flush;
    status = 0;
  } else if (first == "--version" && argc == 2) {
    std::cout << format_text("%s %s\n", KORVANE_NAME, KORVANE_BUILD_TAG) << std::flush;
    status = 0;
  } else if (first == "bench" && argc <= 3) {
    int depth = 0;
    if (argc == 3 && !read_depth(argv[2], depth)) {
      std::cerr << "korvane: bench depth must be a number from 1 to 99, not " << argv[2] << "\n"
                << USAGE << std::flush;
      status = 2;
    } else {
      status = bench(depth);
    }
  } else {
    std::cerr << "korvane: unknown argument " << first << "\n" << USAGE << std::flush;
    status = 2;
  }
  return true;
}
