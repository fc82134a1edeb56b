// The platform layer's big zero-filled blocks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace {

// The index of the first byte that is not zero, or bytes when all are.
std::size_t first_nonzero(const unsigned char* p, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    if (p[i]) return i;
  return bytes;
}

TEST(Zeroed_Block, ZeroingCoversExactlyTheBytesAsked) {
  // Small blocks, and blocks split among several threads into slices that do not divide
  // them evenly: every byte asked for is zero again, the bytes after it keep their value.
  const std::size_t MIB = std::size_t(1) << 20;
  for (const std::size_t bytes :
       {std::size_t(1), std::size_t(5000), 33 * MIB + 123, 97 * MIB + 4095}) {
    Zeroed_Block block = allocate_zeroed(bytes + 64);
    ASSERT_NE(block.data, nullptr) << bytes;
    auto* p = static_cast<unsigned char*>(block.data);
    EXPECT_EQ(first_nonzero(p, bytes + 64), bytes + 64) << "a fresh block reads as zero";
    std::memset(p, 0xA5, bytes + 64);
    zero_block(block, bytes);
    EXPECT_EQ(first_nonzero(p, bytes), bytes) << bytes;
    for (std::size_t i = bytes; i < bytes + 64; ++i) ASSERT_EQ(p[i], 0xA5) << bytes << " " << i;
    free_block(block);
    EXPECT_EQ(block.data, nullptr);
  }
}

}  // namespace
