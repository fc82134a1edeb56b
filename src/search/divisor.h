// Division of many 64-bit numbers by one divisor as a multiplication and two shifts: the
// ordering scores divide every history counter by the largest one.
#pragma once

#include <bit>
#include <cstdint>

// The quotient is exact for every dividend and every divisor from 1 up (the round-up method
// of division by invariant integers: a 64-bit multiplier m and l = ceil(log2 d), with
// q = (t + ((n - t) >> 1)) >> (l - 1) where t is the high word of m * n).
class Invariant_Divisor {
 public:
  std::uint64_t divisor() const { return divisor_; }

  void set(std::uint64_t d) {
    divisor_ = d;
    const int l = d <= 1 ? 0 : 64 - std::countl_zero(d - 1);
    // 2^l - d, which wraps correctly when l is 64.
    const std::uint64_t excess = (l == 64 ? 0 : std::uint64_t(1) << l) - d;
    magic_ = std::uint64_t(((unsigned __int128)excess << 64) / d + 1);
    first_shift_ = l > 0 ? 1 : 0;
    second_shift_ = l > 0 ? l - 1 : 0;
  }

  std::uint64_t divide(std::uint64_t n) const {
    const std::uint64_t t = std::uint64_t(((unsigned __int128)magic_ * n) >> 64);
    return (t + ((n - t) >> first_shift_)) >> second_shift_;
  }

 private:
  std::uint64_t divisor_ = 0, magic_ = 0;
  int first_shift_ = 0, second_shift_ = 0;
};
