// The Mann-Whitney U distribution: exact for moderate sample sizes, the
// Edgeworth-corrected normal approximation beyond.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "internal/special_functions.h"
#include "zelnumkit/statis/distrib.h"

namespace Zel_statis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Exact computation while min(m, n) * m * n stays below kExactWork (a few
// million multiply-adds) and the table of m n / 2 + 1 probabilities below
// 8 MB.
constexpr double kExactWork = 4e6;
constexpr double kExactRange = 2e6;

bool Exact(int64_t m, int64_t n) noexcept {
  const double dm = static_cast<double>(m), dn = static_cast<double>(n);
  return std::min(dm, dn) * dm * dn <= kExactWork && dm * dn <= kExactRange;
}

// P(U = j) for j = 0 ... last (last <= m n / 2). The generating function of
// the counts is the Gaussian binomial coefficient
//   [m + n choose k]_q = prod_{i=1..k} (1 - q^(N+i)) / (1 - q^i)
// (k = min(m, n), N = max(m, n); H. B. Mann and D. R. Whitney, Ann. Math.
// Statist. 18 (1947) 50; G. E. Andrews, The Theory of Partitions, 3.3), and
// C(N + k, k) = prod (N + i) / i. Each factor is applied to the truncated
// polynomial as a division by (1 - q^i) (a running sum, no cancellation)
// followed by the multiplication by (1 - q^(N+i)), and scaled by i/(N + i) so
// that the coefficients stay probabilities. In the lower half the subtracted
// terms are small against the ones they meet, so the relative error stays
// near 1e-14 for sizes up to about 100 x 100.
// An empty table when it cannot be allocated (the callers then use the
// approximation).
std::vector<double> ULowerProbabilities(int64_t m, int64_t n, int64_t last) noexcept {
  const int64_t k = std::min(m, n), big = std::max(m, n);
  std::vector<double> c;
  try {
    c.assign(static_cast<size_t>(last + 1), 0.0);
  } catch (...) {
    return c;
  }
  c[0] = 1;
  double* const v = c.data();
  for (int64_t i = 1; i <= k; ++i) {
    for (int64_t j = i; j <= last; ++j) v[j] += v[j - i];
    const int64_t shift = big + i;
    for (int64_t j = last; j >= shift; --j) v[j] -= v[j - shift];
    const double f = static_cast<double>(i) / static_cast<double>(big + i);
    for (int64_t j = 0; j <= last; ++j) v[j] *= f;
  }
  return c;
}

// Moments of U: mean m n / 2, variance m n (m + n + 1) / 12, excess kurtosis
// -6 (N^2 + N - m n) / (5 m n (N + 1)), N = m + n (from the second and
// fourth cumulants of the rank sum; checked against the exact distribution).
struct TUMoments {
  double mean, sd, kurt;
};

TUMoments UMoments(int64_t m, int64_t n) noexcept {
  const double dm = static_cast<double>(m), dn = static_cast<double>(n), big = dm + dn;
  return {0.5 * dm * dn, std::sqrt(dm * dn * (big + 1) / 12),
          -6 * (big * big + big - dm * dn) / (5 * dm * dn * (big + 1))};
}

// P(U <= u) from the normal distribution with continuity correction and the
// Edgeworth term of the kurtosis: Phi(z) - phi(z) kurt/24 (z^3 - 3 z).
double UApproxCdf(const TUMoments& mo, double u) noexcept {
  const double z = (u + 0.5 - mo.mean) / mo.sd;
  const Zel_internal::TTails t = Zel_internal::NormalPQ(z);
  const double phi = 0.39894228040143267794 * std::exp(-0.5 * z * z);
  const double corr = phi * mo.kurt / 24 * (z * z * z - 3 * z);
  return std::clamp(z < 0 ? t.p - corr : 1 - (t.q + corr), 0.0, 1.0);
}

}  // namespace

double UDistriDensity(int32_t m, int32_t n, int32_t u) noexcept {
  if (m < 0 || n < 0) return kNaN;
  const int64_t total = static_cast<int64_t>(m) * n;
  if (u < 0 || u > total) return 0;
  if (total == 0) return 1;
  const int64_t j = std::min<int64_t>(u, total - u);
  if (Exact(m, n)) {
    const std::vector<double> c = ULowerProbabilities(m, n, j);
    if (!c.empty()) return c.back();
  }
  const TUMoments mo = UMoments(m, n);
  return std::max(0.0, UApproxCdf(mo, static_cast<double>(j)) - UApproxCdf(mo, static_cast<double>(j) - 1));
}

double UDistriIntegral(int32_t m, int32_t n, int32_t u) noexcept {
  if (m < 0 || n < 0) return kNaN;
  const int64_t total = static_cast<int64_t>(m) * n;
  if (u < 0) return 0;
  if (u >= total) return 1;
  if (Exact(m, n)) {
    // The lower half directly; above it 1 - P(U <= total - u - 1) by symmetry.
    const bool upper = 2 * static_cast<int64_t>(u) >= total;
    const int64_t j = upper ? total - u - 1 : u;
    const std::vector<double> c = ULowerProbabilities(m, n, j);
    if (!c.empty()) {
      double sum = 0;
      for (const double x : c) sum += x;
      return upper ? 1 - sum : sum;
    }
  }
  return UApproxCdf(UMoments(m, n), u);
}

int32_t UDistriQuantile(int32_t m, int32_t n, double p) noexcept {
  if (m < 0 || n < 0 || std::isnan(p) || p < 0 || p > 1) return -1;
  const int64_t total = static_cast<int64_t>(m) * n;
  const auto clip = [](int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
  };
  if (p == 0 || total == 0) return 0;
  if (p == 1) return clip(total);
  // Comparisons allow a relative 1e-12 and, on the upper side where 1 - p
  // carries the rounding of p, one unit of rounding of 1.
  constexpr double kSlack = 1e-12, kUnit = 2.3e-16;
  const int64_t half = total / 2;
  const std::vector<double> c = Exact(m, n) ? ULowerProbabilities(m, n, half) : std::vector<double>();
  if (!c.empty()) {
    if (p <= 0.5) {
      // Smallest u with P(U <= u) >= p.
      double sum = 0;
      for (int64_t u = 0; u <= half; ++u) {
        sum += c[static_cast<size_t>(u)];
        if (sum >= p * (1 - kSlack)) return clip(u);
      }
      return clip(half);
    }
    // P(U <= u) >= p  <=>  P(U <= total - u - 1) <= 1 - p: find the largest
    // v = total - u - 1 with P(U <= v) <= q.
    const double q = 1 - p;
    double sum = 0;
    int64_t v = -1;
    for (int64_t j = 0; j <= half; ++j) {
      sum += c[static_cast<size_t>(j)];
      if (sum > q * (1 + kSlack) + kUnit) break;
      v = j;
    }
    return clip(total - v - 1);
  }
  // Cornish-Fisher start from the normal quantile, then unit steps on the
  // approximate distribution function.
  const TUMoments mo = UMoments(m, n);
  const double z = Zel_internal::NormalQuantile(p, 1 - p);
  const double w = z + mo.kurt / 24 * (z * z * z - 3 * z);
  int64_t u = static_cast<int64_t>(std::ceil(mo.mean + mo.sd * w - 0.5));
  u = std::clamp<int64_t>(u, 0, total);
  const double need = p * (1 - kSlack) - kUnit;
  while (u > 0 && UApproxCdf(mo, static_cast<double>(u - 1)) >= need) --u;
  while (u < total && UApproxCdf(mo, static_cast<double>(u)) < need) ++u;
  return clip(u);
}

}  // namespace Zel_statis
