// Adaptive Gaussian kernel density estimate.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "internal/errors.h"
#include "vector/vector_access.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/statis/hyptest.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_statis {

using Zel_vector::TVector;

// Kernel widths from the local spacing of the sorted data x_1 <= ... <= x_n:
// for each x_i two walks add up gaps x_j - x_(j-1) while the walked values
// stay within Radius of x_i. The downward walk takes the gaps ending at
// j = i + 1, i, i - 1, ... as long as |x_j - x_i| < Radius, the upward walk
// those starting at j - 1 = i - 1, i, i + 1, ... as long as
// |x_(j-1) - x_i| < Radius; both stop at the ends of the data (there is no
// gap below x_1 or above x_n). b_i is the mean gap met (Radius/count when
// they are all 0, Radius when there was none). A walk covers consecutive
// gaps, so its sum telescopes to the difference of its end values and its
// extent comes from binary searches on the sorted data: O(n log n).
//
// The estimate f(t) = 1/(n sqrt(2 pi)) sum_i exp(-((t - x_i)/g_i)^2/2)/g_i,
// g_i = Scale b_i, is summed in sorted order. A term with
// |t - x_i| > 38.7 g_i is exactly 0 (exp(-748.8) underflows), so blocks of
// 64 sorted values whose spans x_i +- 38.7 g_i all miss t are skipped: the
// sum is the one over every value, bit for bit, at a fraction of the work.
namespace {

void EstimateProbDensityImpl(TVector& Data, TVector& Density, double Low, double High, double Scale, double Radius,
                             int32_t NumSteps, int32_t& IxMin, int32_t& IxMax, const TDensityProgressProc& Progress) {
  IxMin = IxMax = 0;
  NumSteps = std::clamp(NumSteps, 10, 10000);
  if (!(Scale > 0)) Scale = 1;
  const int32_t n = Data.NrOfElem();
  if (n < 1) return;
  // Work storage first: a failed allocation leaves Data unsorted.
  constexpr size_t kBlock = 64;
  const size_t nb = (static_cast<size_t>(n) + kBlock - 1) / kBlock;
  std::vector<double> width(static_cast<size_t>(n)), spanLo(nb), spanHi(nb);
  std::vector<double> dens(static_cast<size_t>(NumSteps) + 1);
  Data.SortElems(true, 0, 0);
  const double* x = Data.Data();
  const double R = Radius;
  const double total = static_cast<double>(NumSteps) + n;

  auto xs = [x](int32_t j) { return x[j - 1]; };  // 1-based
  for (int32_t i = 1; i <= n; ++i) {
    const double xi = xs(i);
    double sum = 0;
    int64_t count = 0;
    // Downward: j from min(i + 1, n) down to 2 while |x_j - x_i| < R.
    const int32_t start = std::min(i + 1, n);
    if (start >= 2 && std::fabs(xs(start) - xi) < R) {
      // lowest j <= i with x_i - x_j < R: the first value above x_i - R
      int32_t lo = static_cast<int32_t>(std::upper_bound(x, x + i, xi - R) - x) + 1;
      while (lo > 1 && std::fabs(xs(lo - 1) - xi) < R) --lo;  // the search's rounding against the test's
      while (lo < i && !(std::fabs(xs(lo) - xi) < R)) ++lo;
      const int32_t end = std::max(lo, 2);
      if (end <= start) {
        sum += xs(start) - xs(end - 1);
        count += start - end + 1;
      }
    }
    // Upward: j from max(i, 2) up to n while |x_(j-1) - x_i| < R.
    const int32_t first = std::max(i, 2);
    if (first <= n && std::fabs(xs(first - 1) - xi) < R) {
      // highest k >= i with x_k - x_i < R; the walk reaches j = k + 1
      int32_t k = static_cast<int32_t>(std::lower_bound(x + i - 1, x + n, xi + R) - x);
      while (k < n && std::fabs(xs(k + 1) - xi) < R) ++k;
      while (k > i && !(std::fabs(xs(k) - xi) < R)) --k;
      const int32_t last = std::min(k + 1, n);
      if (last >= first) {
        sum += xs(last) - xs(first - 1);
        count += last - first + 1;
      }
    }
    double b = R;
    if (count > 0) b = sum != 0 ? sum / static_cast<double>(count) : R / static_cast<double>(count);
    double g = Scale * std::fabs(b);  // a negative Radius met no gap: |Radius| keeps the density positive
    if (g == 0) g = Scale;
    width[static_cast<size_t>(i - 1)] = g;
    if (Progress) Progress(nullptr, i, 100.0 * i / total);
  }

  // Blocks of consecutive values with the span outside which all their
  // terms are 0.
  constexpr double kUnderflowSpan = 38.7;  // exp(-38.7^2/2) = exp(-748.8) == 0
  for (size_t b = 0; b < nb; ++b) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (size_t i = b * kBlock; i < std::min((b + 1) * kBlock, static_cast<size_t>(n)); ++i) {
      lo = std::min(lo, x[i] - kUnderflowSpan * width[i]);
      hi = std::max(hi, x[i] + kUnderflowSpan * width[i]);
    }
    spanLo[b] = lo;
    spanHi[b] = hi;
  }
  const double coef = Zel_univconst::uc_sqrt2pitom1 / n;
  const double step = (High - Low) / NumSteps;
  for (int32_t s = 0; s <= NumSteps; ++s) {
    const double t = Low + s * step;
    double acc = 0;
    for (size_t b = 0; b < nb; ++b) {
      if (!(t >= spanLo[b] && t <= spanHi[b])) continue;
      for (size_t i = b * kBlock; i < std::min((b + 1) * kBlock, static_cast<size_t>(n)); ++i) {
        const double u = (t - x[i]) / width[i];
        acc += std::exp(-0.5 * u * u) / width[i];
      }
    }
    dens[static_cast<size_t>(s)] = coef * acc;
    if (Progress) Progress(nullptr, n + s, 100.0 * (n + s) / total);
  }
  IxMin = IxMax = 1;
  for (size_t s = 1; s < dens.size(); ++s) {
    if (dens[s] > dens[static_cast<size_t>(IxMax - 1)]) IxMax = static_cast<int32_t>(s) + 1;
    if (dens[s] < dens[static_cast<size_t>(IxMin - 1)]) IxMin = static_cast<int32_t>(s) + 1;
  }
  Density.SetVecSize(NumSteps + 1);
  Zel_internal::VectorAccess::Store(Density, dens.data(), dens.size());
}

}  // namespace

void EstimateProbDensity(TVector& Data, TVector& Density, double Low, double High, double Scale, double Radius,
                         int32_t NumSteps, int32_t& IxMin, int32_t& IxMax, const TDensityProgressProc& Progress) {
  Zel_internal::GuardAlloc<EZELStatisError>("EstimateProbDensity: not enough memory on heap", [&] {
    EstimateProbDensityImpl(Data, Density, Low, High, Scale, Radius, NumSteps, IxMin, IxMax, Progress);
  });
}

}  // namespace Zel_statis
