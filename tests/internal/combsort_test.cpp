#include "internal/combsort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/base/zelbase.h"

namespace {

using Exchanges = std::vector<std::pair<int64_t, int64_t>>;

// The comb sort as documented, written out plainly: the gap starts at Gap
// and is floor(gap / 1.3), at least 1, at the start of every pass; a pass
// exchanges every out-of-order pair (i, i + gap) for i = First while
// i + gap <= Last; the passes end after a gap-1 pass without exchange.
// d is indexed by position.
Exchanges ReferenceSort(std::vector<double>& d, int64_t First, int64_t Last, int64_t Gap, bool Asc, int& Passes) {
  Exchanges ex;
  Passes = 0;
  bool swapped = true;
  while (Gap > 1 || swapped) {
    Gap = std::max<int64_t>(1, static_cast<int64_t>(std::floor(static_cast<double>(Gap) / 1.3)));
    swapped = false;
    ++Passes;
    for (int64_t i = First; i + Gap <= Last; ++i) {
      double& a = d[static_cast<size_t>(i)];
      double& b = d[static_cast<size_t>(i + Gap)];
      if (Asc ? a > b : b > a) {
        std::swap(a, b);
        ex.emplace_back(i, i + Gap);
        swapped = true;
      }
    }
  }
  return ex;
}

// Data with runs of equal values and NaNs, which must never move or loop.
std::vector<double> Data(size_t n, std::mt19937_64& gen) {
  std::uniform_int_distribution<int> d(0, 40);
  std::vector<double> v(n);
  for (auto& x : v) {
    const int k = d(gen);
    x = k == 0 ? std::numeric_limits<double>::quiet_NaN() : (k == 1 ? -0.0 : k / 4.0);
  }
  return v;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::signbit(a[i]) != std::signbit(b[i]) || !(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
      return false;
  return true;
}

TEST(CombSort, ExchangesPassesAndValuesMatchTheDefinition) {
  std::mt19937_64 gen(zel_test::TestSeed());
  for (size_t n : {2, 3, 9, 10, 57, 1000}) {
    for (bool asc : {true, false}) {
      const auto data = Data(n, gen);
      // Positions 1..n (a container's numbering), start gap n - 1.
      std::vector<double> ref(n + 1, 0.0), d(n + 1, 0.0);
      std::copy(data.begin(), data.end(), ref.begin() + 1);
      std::copy(data.begin(), data.end(), d.begin() + 1);
      int passes = 0;
      const Exchanges expect = ReferenceSort(ref, 1, static_cast<int64_t>(n), static_cast<int64_t>(n) - 1, asc, passes);

      Exchanges got;
      const double before = Zel_zelbase::ProcStat;
      const bool done = Zel_internal::CombSort(
          1, static_cast<int64_t>(n), static_cast<int64_t>(n) - 1, true,
          [&](int64_t i, int64_t j) { return asc ? d[i] > d[j] : d[j] > d[i]; },
          [&](int64_t i, int64_t j) {
            std::swap(d[i], d[j]);
            got.emplace_back(i, j);
            return true;
          });
      EXPECT_TRUE(done);
      EXPECT_EQ(got, expect) << n;
      EXPECT_TRUE(SameBits(d, ref)) << n;
      EXPECT_EQ(Zel_zelbase::ProcStat - before, passes) << n;

      // The event-free form: the same values, bit for bit (start gap n).
      std::vector<double> flat = data, flatRef(n + 1, 0.0);
      std::copy(data.begin(), data.end(), flatRef.begin());
      ReferenceSort(flatRef, 0, static_cast<int64_t>(n) - 1, static_cast<int64_t>(n), asc, passes);
      flatRef.pop_back();
      const double before2 = Zel_zelbase::ProcStat;
      Zel_internal::CombSortValues(flat.data(), n, n, asc, false);
      EXPECT_TRUE(SameBits(flat, flatRef)) << n;
      EXPECT_EQ(Zel_zelbase::ProcStat, before2);  // no progress asked for
    }
  }
}

TEST(CombSort, StopsWhenTheExchangeSaysSo) {
  std::vector<double> d = {0, 5, 4, 3, 2, 1};
  int calls = 0;
  const double before = Zel_zelbase::ProcStat;
  const bool done = Zel_internal::CombSort(
      1, 5, 4, true, [&](int64_t i, int64_t j) { return d[i] > d[j]; },
      [&](int64_t i, int64_t j) {
        std::swap(d[i], d[j]);
        return ++calls < 2;
      });
  EXPECT_FALSE(done);
  EXPECT_EQ(calls, 2);
  // Gap 4 -> 3: (1, 4) and (2, 5) exchanged, then the stop; no progress step.
  EXPECT_EQ(d, (std::vector<double>{0, 2, 1, 3, 5, 4}));
  EXPECT_EQ(Zel_zelbase::ProcStat, before);
}

}  // namespace
