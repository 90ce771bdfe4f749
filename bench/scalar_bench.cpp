// Scalar functions beside their baselines in one run: the convex hull
// against a monotone-chain hull, prime factoring against plain trial
// division, and number text against std::to_chars.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

using zel::TPDblArray;
using zel::TPointDouble;

// 10^5 random points per hull call.
constexpr size_t kHullPoints = 100000;
constexpr size_t kFactorValues = 100000;
constexpr size_t kTextValues = 4096;

// Both hull benchmarks call this with seed 1, so they get the same points, with both coordinates
// drawn uniformly from [-1, 1).
TPDblArray RandomPoints(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  TPDblArray p(n);
  // The two draws inside a braced list are evaluated left to right, so x is always drawn before y.
  for (auto& q : p) q = {u(rng), u(rng)};
  return p;
}

// Andrew's monotone chain: sort by x then y, build lower and upper chains.
TPDblArray MonotoneChain(TPDblArray p) {
  // p is taken by value, so the sort reorders a copy and leaves the caller's points in place; the
  // order is by x, with ties broken by y.
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Fewer than three points are returned sorted, as their own hull.
  if (p.size() < 3) return p;
  // The cross product of (a − o) and (b − o): positive for a counter-clockwise turn o → a → b,
  // zero when the three points are collinear.
  const auto cross = [](const TPointDouble& o, const TPointDouble& a, const TPointDouble& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // 2n slots are enough because each point is pushed at most once per chain.
  TPDblArray h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // t = k + 1 stops the upper chain from popping points of the lower chain. The i-- > 0 test
  // visits indices from size − 2 down to 0, because the last point already ends the lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The last point pushed is p[0], which repeats the first hull point, so it is cut off.
  h.resize(k - 1);
  return h;
}

void BM_Convex2DHull(benchmark::State& st) {
  const TPDblArray pts = RandomPoints(kHullPoints, 1);
  for (auto _ : st) benchmark::DoNotOptimize(zel::Convex2DHull(pts));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kHullPoints));
}
BENCHMARK(BM_Convex2DHull)->Unit(benchmark::kMillisecond);

void BM_Convex2DHull_Baseline_MonotoneChain(benchmark::State& st) {
  const TPDblArray pts = RandomPoints(kHullPoints, 1);
  // MonotoneChain copies pts on each call, so the copy and the sort are timed too.
  for (auto _ : st) benchmark::DoNotOptimize(MonotoneChain(pts));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kHullPoints));
}
BENCHMARK(BM_Convex2DHull_Baseline_MonotoneChain)->Unit(benchmark::kMillisecond);

// With a fixed seed of 7, shifting the 32-bit output right by one keeps 31 bits, so every value
// lies in 0 … 2^31 − 1 and fits a non-negative int32.
std::vector<int32_t> RandomPositive(size_t n) {
  std::mt19937 rng(7);
  std::vector<int32_t> v(n);
  for (auto& x : v) x = static_cast<int32_t>(rng() >> 1);
  return v;
}

void BM_FindPrimeFactors(benchmark::State& st) {
  const auto values = RandomPositive(kFactorValues);
  for (auto _ : st)
    for (const int32_t v : values) benchmark::DoNotOptimize(zel::FindPrimeFactors(v));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kFactorValues));
}
BENCHMARK(BM_FindPrimeFactors)->Unit(benchmark::kMillisecond);

// Trial division by 2 and the odd numbers up to the square root of what is
// left, with the hardware divide.
std::vector<int32_t> TrialDivision(int32_t n) {
  std::vector<int32_t> f;
  // 0, 1 and negative inputs give no factors.
  if (n <= 1) return f;
  auto m = static_cast<uint32_t>(n);
  while ((m & 1u) == 0) {
    f.push_back(2);
    m >>= 1;
  }
  // d <= m / d tests d² <= m without overflowing d². The bound shrinks as m is divided. Example:
  // 360 loses three 2s to give 45; d = 3 divides twice to give 5; at d = 5 the test 5 <= 1 fails,
  // and 5 is pushed below, giving {2, 2, 2, 3, 3, 5}.
  for (uint32_t d = 3; d <= m / d; d += 2)
    while (m % d == 0) {
      f.push_back(static_cast<int32_t>(d));
      m /= d;
    }
  // A remainder above 1 is a prime larger than the square root of what was left.
  if (m > 1) f.push_back(static_cast<int32_t>(m));
  return f;
}

void BM_FindPrimeFactors_Baseline_TrialDivision(benchmark::State& st) {
  const auto values = RandomPositive(kFactorValues);
  for (auto _ : st)
    for (const int32_t v : values) benchmark::DoNotOptimize(TrialDivision(v));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kFactorValues));
}
BENCHMARK(BM_FindPrimeFactors_Baseline_TrialDivision)->Unit(benchmark::kMillisecond);

// Each value is a random sign × a mantissa in [1, 10) × 10^e with e in −5 … 8, so magnitudes run
// from about 10^-5 to 10^9.
std::vector<double> TextValues() {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> m(1, 10);
  std::uniform_int_distribution<int> e(-5, 8);
  std::vector<double> v(kTextValues);
  // The order of the three draws within this expression is unspecified, so the exact values can
  // differ between compilers; every benchmark in one binary still sees the same vector.
  for (auto& x : v) x = (rng() & 1 ? -1 : 1) * m(rng) * std::pow(10.0, e(rng));
  return v;
}

void BM_strf_Fixed(benchmark::State& st) {
  const auto v = TextValues();
  for (auto _ : st)
    for (const double x : v) benchmark::DoNotOptimize(zel::strf(x, 0, 6));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_strf_Fixed);

void BM_strf_Fixed_Baseline_ToChars(benchmark::State& st) {
  const auto v = TextValues();
  // The largest fixed value, near 10^9 with a sign and 6 decimals, needs about 18 characters, well
  // inside 64.
  char buf[64];
  for (auto _ : st)
    for (const double x : v) {
      auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
      // Keeping the end pointer live and clobbering memory keeps to_chars and its writes into buf
      // from being removed.
      benchmark::DoNotOptimize(r.ptr);
      benchmark::ClobberMemory();
    }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_strf_Fixed_Baseline_ToChars);

void BM_strf_Exponential(benchmark::State& st) {
  const auto v = TextValues();
  for (auto _ : st)
    for (const double x : v) benchmark::DoNotOptimize(zel::strf(x, 12, -2));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_strf_Exponential);

void BM_strf_Exponential_Baseline_ToChars(benchmark::State& st) {
  const auto v = TextValues();
  char buf[64];
  for (auto _ : st)
    for (const double x : v) {
      // Five digits after the point give six significant digits, for example -1.23457e+08.
      auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 5);
      benchmark::DoNotOptimize(r.ptr);
      benchmark::ClobberMemory();
    }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_strf_Exponential_Baseline_ToChars);

void BM_FPNumToHex(benchmark::State& st) {
  const auto v = TextValues();
  for (auto _ : st)
    for (const double x : v) benchmark::DoNotOptimize(zel::FPNumToHex(x));
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_FPNumToHex);

// The bit image in base 16 into a caller's buffer (lower case, no leading
// zeros: a little less work than the 16 fixed digits).
void BM_FPNumToHex_Baseline_ToChars(benchmark::State& st) {
  const auto v = TextValues();
  // A 64-bit value in base 16 needs at most 16 digits.
  char buf[32];
  for (auto _ : st)
    for (const double x : v) {
      // bit_cast takes the double's bit pattern as a uint64_t, which to_chars then writes in base
      // 16.
      auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint64_t>(x), 16);
      benchmark::DoNotOptimize(r.ptr);
      benchmark::ClobberMemory();
    }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_FPNumToHex_Baseline_ToChars);

// The same, returned as a std::string as FPNumToHex returns it (16 digits do
// not fit the library's short-string buffer, so both allocate).
void BM_FPNumToHex_Baseline_ToCharsString(benchmark::State& st) {
  const auto v = TextValues();
  char buf[32];
  for (auto _ : st)
    for (const double x : v) {
      auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint64_t>(x), 16);
      // A std::string is built and destroyed for each value, so its construction is part of the
      // timing.
      benchmark::DoNotOptimize(std::string(buf, r.ptr));
    }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kTextValues));
}
BENCHMARK(BM_FPNumToHex_Baseline_ToCharsString);

}  // namespace
