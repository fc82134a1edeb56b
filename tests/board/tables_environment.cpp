// Builds the lookup tables and Zobrist keys once per test process, before any test runs,
// as program entry does for the engine. Every test in the binary may build Boards.
#include <gtest/gtest.h>

#include "board/gentables.h"

namespace {

class Tables_Environment : public ::testing::Environment {
 public:
  void SetUp() override { init_tables(); }
};

[[maybe_unused]] const ::testing::Environment* const tables_environment =
    ::testing::AddGlobalTestEnvironment(new Tables_Environment);

}  // namespace
