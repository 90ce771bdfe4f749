// TCurveFit: Kendall's tau, the Goodman-Kruskal gamma and Spearman's rank
// correlation.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "internal/errors.h"
#include "internal/naming.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/math1/helpers.h"
#include "zelnumkit/math2/curvefit.h"
#include "zelnumkit/statis/distrib.h"

namespace Zel_math2 {

namespace {

int64_t PairsOf(int64_t t) { return t * (t - 1) / 2; }

// Counts the inversions (i < j with v[i] > v[j]) of v by merge sort, which
// leaves v sorted; tmp is scratch of the same length.
int64_t CountInversions(double* v, double* tmp, size_t n) {
  int64_t inv = 0;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        if (v[j] < v[i]) {
          inv += static_cast<int64_t>(mid - i);
          tmp[k++] = v[j++];
        } else {
          tmp[k++] = v[i++];
        }
      }
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    std::copy(tmp, tmp + n, v);
  }
  return inv;
}

}  // namespace

// Counts of the n(n - 1)/2 pairs of pairs, each classified by the order of
// its x values and of its y values: concordant (same strict order),
// discordant (opposite order), tied in y only (Ties1), tied in x only
// (Ties2); ties in both and pairs involving a NaN count nowhere. Knight's
// algorithm ("A computer method for calculating Kendall's tau with
// ungrouped data", JASA 61, 1966): sort by (x, y); n1 = pairs tied in x,
// n3 = pairs tied in x and y; the inversions of the y sequence are the
// discordant pairs; after the merge sort the y values are in order and
// give n2 = pairs tied in y. Then C = n0 - n1 - n2 + n3 - D,
// Ties1 = n2 - n3, Ties2 = n1 - n3. O(n log n). Comparisons rather than
// the product of the differences decide, so differences whose product
// underflows and equal infinities are classified by their order.
void TCurveFit::BasicRankCounts() const {
  FKendall = TKendallCounts{};
  if (FNumData >= 3) {
    Zel_internal::GuardAlloc<EZELMath2Error>([this] { return MemoryMessage(); },
                                             [this] {
                                               const double* x = XData();
                                               const double* y = YData();
                                               std::vector<size_t> idx;
                                               idx.reserve(static_cast<size_t>(FNumData));
                                               for (size_t i = 0; i < static_cast<size_t>(FNumData); ++i)
                                                 if (!std::isnan(x[i]) && !std::isnan(y[i])) idx.push_back(i);
                                               std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
                                                 return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
                                               });
                                               const size_t m = idx.size();
                                               int64_t n1 = 0, n3 = 0;
                                               for (size_t i = 0; i < m;) {
                                                 size_t j = i + 1;
                                                 while (j < m && x[idx[j]] == x[idx[i]]) ++j;
                                                 n1 += PairsOf(static_cast<int64_t>(j - i));
                                                 for (size_t k = i; k < j;) {
                                                   size_t l = k + 1;
                                                   while (l < j && y[idx[l]] == y[idx[k]]) ++l;
                                                   n3 += PairsOf(static_cast<int64_t>(l - k));
                                                   k = l;
                                                 }
                                                 i = j;
                                               }
                                               std::vector<double> v(m), tmp(m);
                                               for (size_t i = 0; i < m; ++i) v[i] = y[idx[i]];
                                               const int64_t D = CountInversions(v.data(), tmp.data(), m);
                                               int64_t n2 = 0;
                                               for (size_t i = 0; i < m;) {
                                                 size_t j = i + 1;
                                                 while (j < m && v[j] == v[i]) ++j;
                                                 n2 += PairsOf(static_cast<int64_t>(j - i));
                                                 i = j;
                                               }
                                               FKendall.Concord = PairsOf(static_cast<int64_t>(m)) - n1 - n2 + n3 - D;
                                               FKendall.Discord = D;
                                               FKendall.Ties1 = n2 - n3;
                                               FKendall.Ties2 = n1 - n3;
                                             });
  }
  FKendallValid = true;
}

double TCurveFit::KendallsTau(double& p) const {
  if (!FKendallValid) BasicRankCounts();
  const double C = static_cast<double>(FKendall.Concord);
  const double D = static_cast<double>(FKendall.Discord);
  const double den =
      std::sqrt((C + D + static_cast<double>(FKendall.Ties1)) * (C + D + static_cast<double>(FKendall.Ties2)));
  if (den == 0) {
    p = 0;
    return 0;
  }
  const double tau = (C - D) / den;
  const double n = FNumData;
  const double sigma = std::sqrt((4 * n + 10) / (9 * n * (n - 1)));
  p = 1 - Zel_statis::ErfApprox(std::fabs(tau / sigma) / Zel_univconst::uc_sqrt2);
  return tau;
}

double TCurveFit::GetKruskalGamma() const {
  if (!FKendallValid) BasicRankCounts();
  const int64_t s = FKendall.Concord + FKendall.Discord;
  if (s == 0) return 0;
  return static_cast<double>(FKendall.Concord - FKendall.Discord) / static_cast<double>(s);
}

namespace {

// Ranks 1..n of v in ascending order (NaNs last), runs of equal values
// sharing their average rank; returns sum over runs of t (t^2 - 1) / 12.
double AverageRanks(const double* v, size_t n, std::vector<size_t>& order, std::vector<double>& rank) {
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [v](size_t a, size_t b) { return v[a] < v[b] || (!std::isnan(v[a]) && std::isnan(v[b])); });
  double ties = 0;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && v[order[j]] == v[order[i]]) ++j;
    const double t = static_cast<double>(j - i);
    const double r = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
    for (size_t k = i; k < j; ++k) rank[order[k]] = r;
    if (j - i >= 2) ties += t * (t * t - 1) / 12;
    i = j;
  }
  return ties;
}

}  // namespace

// Spearman's rho from the squared rank differences d = sum (rx - ry)^2,
// with average ranks for ties and the tie sums sf, sg = sum t (t^2 - 1) / 12:
// without ties 1 - 6 d / (n (n^2 - 1)); otherwise, with e = n (n^2 - 1),
// (e - 6 (d + sf + sg)) / sqrt((e - 12 sf)(e - 12 sg)), which is Pearson's
// correlation of the ranks (Kendall and Gibbons, "Rank correlation
// methods", 1990, ch. 3). 0 when either variable is wholly tied.
double TCurveFit::GetSpearman() const {
  if (FNumData < 3) return 0;
  return Zel_internal::GuardAlloc<EZELMath2Error>([this] { return MemoryMessage(); },
                                                  [this] {
                                                    const size_t n = static_cast<size_t>(FNumData);
                                                    std::vector<size_t> order(n);
                                                    std::vector<double> rx(n), ry(n);
                                                    const double sf = AverageRanks(XData(), n, order, rx);
                                                    const double sg = AverageRanks(YData(), n, order, ry);
                                                    Zel_math1::TKahanSum d;
                                                    for (size_t i = 0; i < n; ++i) {
                                                      const double t = rx[i] - ry[i];
                                                      d.Add(t * t);
                                                    }
                                                    const double dn = static_cast<double>(n);
                                                    if (sf == 0 && sg == 0) return 1 - 6 * d.Sum / (dn * (dn * dn - 1));
                                                    const double e = (dn * dn - 1) * dn;
                                                    if (12 * sf == e || 12 * sg == e) return 0.0;
                                                    return (e - 6 * (d.Sum + sf + sg)) /
                                                           std::sqrt((e - 12 * sf) * (e - 12 * sg));
                                                  });
}

}  // namespace Zel_math2
