/*
 * Tests the rules that turn requested 1-based, inclusive bounds into valid ones for a dimension of
 * n elements.
 */
#include "internal/range.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(Range, RulesOfOneDimensionAndOfAnyRank) {
  struct Case {
    int32_t lo, hi, n, wantLo, wantHi;
  };
  // (0, 0) selects 1..n, and reversed bounds are swapped. Bounds are clamped into 1..n, so (7, 7)
  // with n 5 gives (5, 5). An empty or negative n gives (1, 0).
  const Case valid[] = {
      {0, 0, 5, 1, 5},                                     // (0, 0): all
      {2, 4, 5, 2, 4},  {4, 2, 5, 2, 4},                   // reversed
      {-3, 9, 5, 1, 5},                                    // clamped
      {0, 3, 5, 1, 3},  {7, 7, 5, 5, 5}, {0, 0, 0, 1, 0},  // empty dimension
      {3, 1, -1, 1, 0},
  };
  for (const auto& c : valid) {
    int32_t lo = c.lo, hi = c.hi;
    Zel_internal::ValidRange(lo, hi, c.n);
    EXPECT_EQ(lo, c.wantLo) << c.lo << " " << c.hi << " " << c.n;
    EXPECT_EQ(hi, c.wantHi) << c.lo << " " << c.hi << " " << c.n;
  }
  int32_t lo = 0, hi = 0;
  Zel_internal::ClampRange(lo, hi, 5);  // (0, 0) is not special here
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 1);

  std::array<int32_t, 3> los = {0, 3, -1}, his = {0, 1, 99};
  // Each dimension follows ValidRange on its own: (0, 0) gives 1..4, (3, 1) gives 1..3, and n 0
  // gives (1, 0).
  Zel_internal::ValidRanges<3>(los, his, {4, 6, 0});
  EXPECT_EQ(los, (std::array<int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(his, (std::array<int32_t, 3>{4, 3, 0}));
}

}  // namespace
