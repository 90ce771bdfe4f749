// Outlier tests, Kolmogorov-Smirnov and Lilliefors statistics with their
// p-values and critical values, one-way analysis of variance, the percentile
// of an array segment and the runs tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

#include "internal/errors.h"
#include "internal/gemm.h"
#include "internal/special_functions.h"
#include "statis/hyptest_internal.h"
#include "zelnumkit/base/dstruct.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/math1/helpers.h"
#include "zelnumkit/statis/distrib.h"
#include "zelnumkit/statis/hyptest.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_statis {

using Zel_vector::TIntVector;
using Zel_vector::TVector;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The elements of a vector as a sorted copy.
std::vector<double> SortedCopy(const TVector& Data) {
  std::vector<double> s(Data.Data(), Data.Data() + Data.NrOfElem());
  std::sort(s.begin(), s.end());
  return s;
}

double Ratio(double num, double den) { return den == 0 ? 0.0 : num / den; }

// D = max_i max(|i/n - Phi(x_i)|, |(i - 1)/n - Phi(x_i)|) over sorted data.
double KSStatistic(const TVector& Data) {
  const int32_t n = Data.NrOfElem();
  const double* x = Data.Data();
  const double dn = n;
  double d = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double phi = nDistriIntegral(x[i - 1]);
    d = std::max({d, std::fabs(i / dn - phi), std::fabs((i - 1) / dn - phi)});
  }
  return d;
}

}  // namespace

// ---- outlier tests ------------------------------------------------------------

// Dixon's ratios (Dean and Dixon, Anal. Chem. 23, 1951; Dixon, Ann. Math.
// Statist. 22, 1951): the gap of the suspect to its neighbour (r_10, r_11)
// or next-but-one (r_21, r_22) over the range, the range shortened by one or
// two values at the far end for larger samples.
int32_t DeanDixonTest(const TVector& Data, TSignifLevelEx Level, double& r) {
  r = 0;
  const int32_t n = Data.NrOfElem();
  if (n < 3) throw EZELStatisError("DeanDixonTest: number of data points is too low");
  if (n > 100) throw EZELStatisError("DeanDixonTest: number of data points is too high");
  const std::vector<double> v = SortedCopy(Data);
  auto s = [&v](int32_t i) { return v[static_cast<size_t>(i - 1)]; };
  double low = 0, high = 0;
  if (n <= 7) {
    low = Ratio(s(2) - s(1), s(n) - s(1));
    high = Ratio(s(n) - s(n - 1), s(n) - s(1));
  } else if (n <= 10) {
    low = Ratio(s(2) - s(1), s(n - 1) - s(1));
    high = Ratio(s(n) - s(n - 1), s(n) - s(2));
  } else if (n <= 13) {
    low = Ratio(s(3) - s(1), s(n - 1) - s(1));
    high = Ratio(s(n) - s(n - 2), s(n) - s(2));
  } else {
    low = Ratio(s(3) - s(1), s(n - 2) - s(1));
    high = Ratio(s(n) - s(n - 2), s(n) - s(3));
  }
  const double suspect = high > low ? s(n) : s(1);
  r = high > low ? high : low;
  if (!(r > DeanDixonCriticalValues(n, Level))) return 0;
  for (int32_t i = 1; i <= n; ++i)
    if (Data.GetVal(i) == suspect) return i;
  return 0;
}

// Grubbs, Technometrics 11, 1969: G_crit = (n - 1)/sqrt(n) sqrt(t^2/(n - 2 +
// t^2)) with t the upper alpha/(k n) point of t(n - 2). The upper point is
// taken as -quantile(alpha/(k n)), which keeps the digits that 1 - p loses.
double GrubbsCriticalValues(int32_t n, double alpha, bool TwoSided) {
  if (!(alpha > 0 && alpha < 1) || n <= 2) return -1;
  const double dn = n;
  const double t = -tDistriQuantile(alpha / (TwoSided ? 2.0 : 1.0) / dn, n - 2);
  const double t2 = t * t;
  return (dn - 1) / std::sqrt(dn) * std::sqrt(t2 / (dn - 2 + t2));
}

int32_t GrubbsTest(const TVector& Data, double alpha, double& G) {
  G = 0;
  if (!(alpha > 0 && alpha < 1)) throw EZELStatisError("GrubbsTest: invalid level of significance");
  const int32_t n = Data.NrOfElem();
  if (n <= 3) throw EZELStatisError("GrubbsTest: number of data points is too low");
  double mean = 0, var = 0;
  Data.MeanVar(0, 0, mean, var);
  const double s = std::sqrt(var);
  if (!(s > 0)) return 0;
  int32_t cand = 0;
  double dmax = -1;
  for (int32_t i = 1; i <= n; ++i) {
    const double d = std::fabs(Data.GetVal(i) - mean);
    if (d > dmax) {
      dmax = d;
      cand = i;
    }
  }
  G = dmax / s;
  return G > GrubbsCriticalValues(n, alpha, true) ? cand : 0;
}

// ---- Kolmogorov-Smirnov and Lilliefors ----------------------------------------

double PerformKSNormalityTest(TVector& Data, bool AlreadySorted) {
  if (!AlreadySorted) Data.SortElems(true, 0, 0);
  return KSStatistic(Data);
}

double PerformLillieforsTest(TVector& Data, bool AlreadySorted) {
  double mean = 0, sd = 0;
  Data.Standardize(mean, sd);
  return PerformKSNormalityTest(Data, AlreadySorted);
}

// Dallal and Wilkinson, "An analytic approximation to the distribution of
// Lilliefors's test statistic for normality", Amer. Statist. 40(4), 1986.
double LillieforsPValue(int32_t n, double D) {
  if (n <= 5) return -1;
  double dn = n;
  if (n > 100) {
    D *= std::pow(dn / 100, 0.49);
    dn = 100;
  }
  const double e = -7.01256 * D * D * (dn + 2.78019) + 2.99587 * D * std::sqrt(dn + 2.78019) - 0.122119 +
                   0.97498 / std::sqrt(dn) + 1.67997 / dn;
  return std::exp(std::min(0.0, e));
}

double LillieforsQuantile(int32_t n, double alpha) {
  const double u = 1 - alpha;
  const double p1 =
      6.32207539843126 +
      u * (-17.1398870006148 +
           u * (38.42812675101057 +
                u * (-45.93241384693391 + u * (7.88697700041829 + u * (29.79317711037858 + u * -18.48090137098585)))));
  const double p2 =
      12.940399038404 +
      u * (-53.458334259532 +
           u * (186.923866119699 +
                u * (-410.582178349305 + u * (517.377862566267 + u * (-343.581476222384 + u * 92.123451358715)))));
  return 1 / std::sqrt(p1 * n + p2);
}

// Kolmogorov's distribution by Marsaglia, Tsang and Wang, "Evaluating
// Kolmogorov's distribution", J. Stat. Softw. 8(18), 2003:
// P(D_n < d) = n!/n^n (H^n)_kk with k = trunc(n d) + 1, m = 2k - 1,
// h = k - n d and the m x m matrix H of the text. H^n by repeated squaring
// with the packed matrix product; the matrix is rescaled by 1e-140 whenever
// its centre element exceeds 1e140, the exponent kept in e.
double KSPValue(int32_t n, double D) {
  if (n < 1 || std::isnan(D)) return kNaN;
  if (D <= 0) return 1;
  if (D >= 1) return 0;
  const double dn = n;
  const double s = D * D * dn;
  if (s > 7.24 || (s > 3.76 && n > 99)) return 2 * std::exp(-(2.000071 + 0.331 / std::sqrt(dn) + 1.409 / dn) * s);

  const int32_t k = static_cast<int32_t>(dn * D) + 1;
  const int32_t m = 2 * k - 1;
  const double h = k - dn * D;
  const size_t mm = static_cast<size_t>(m);
  return Zel_internal::GuardAlloc<EZELStatisError>("KSPValue: not enough memory on heap", [&] {
    std::vector<double> H(mm * mm), Q(mm * mm), T(mm * mm);
    auto at = [mm](std::vector<double>& M, int32_t i, int32_t j) -> double& {  // 1-based (row, column)
      return M[static_cast<size_t>(i - 1) + static_cast<size_t>(j - 1) * mm];
    };
    for (int32_t j = 1; j <= m; ++j)
      for (int32_t i = 1; i <= m; ++i) at(H, i, j) = i - j + 1 >= 0 ? 1.0 : 0.0;
    for (int32_t i = 1; i <= m; ++i) {
      at(H, i, 1) -= std::pow(h, i);
      at(H, m, i) -= std::pow(h, m - i + 1);
    }
    if (2 * h - 1 > 0) at(H, m, 1) += std::pow(2 * h - 1, m);
    for (int32_t j = 1; j <= m; ++j) {
      double fact = 1;
      for (int32_t i = j; i <= m; ++i) {  // i - j + 1 = 1, 2, ...: divide by (i - j + 1)!
        fact *= i - j + 1;
        at(H, i, j) /= fact;
      }
    }
    // Bits of n from the top: Q = H, then per lower bit square (and multiply
    // by H when the bit is set); the same steps as the recursion on n div 2.
    const size_t centre = static_cast<size_t>(std::max(m / 2 - 1, 0)) * (mm + 1);
    int32_t e = 0;
    Q = H;
    int top = 30;
    while (((n >> top) & 1) == 0) --top;
    for (int b = top - 1; b >= 0; --b) {
      Zel_internal::DGemm(false, false, mm, mm, mm, 1.0, Q.data(), mm, Q.data(), mm, 0.0, T.data(), mm);
      e *= 2;
      if ((n >> b) & 1) {
        Zel_internal::DGemm(false, false, mm, mm, mm, 1.0, T.data(), mm, H.data(), mm, 0.0, Q.data(), mm);
      } else {
        Q.swap(T);
      }
      if (Q[centre] > 1e140) {
        for (double& q : Q) q *= 1e-140;
        e += 140;
      }
    }
    double v = at(Q, k, k);
    for (int32_t i = 1; i <= n; ++i) {
      v = v * i / dn;
      if (v < 1e-140) {
        v *= 1e140;
        e -= 140;
      }
    }
    return 1 - v * std::pow(10.0, e);
  });
}

double KSQuantile(int32_t n, TSignifLevel Level) {
  constexpr double kLevel[5] = {0.20, 0.15, 0.10, 0.05, 0.01};
  constexpr int kMaxCorrections = 100;
  double b = KolmogSmir1SampleTestStat(n, Level);
  if (b < 0) return -1;
  for (int it = 0; it < kMaxCorrections; ++it) {
    const double d = KSPValue(n, b) - kLevel[Level];
    if (std::fabs(d) <= 1e-4) break;
    b *= 1 + d;
  }
  return b;
}

// ---- analysis of variance -------------------------------------------------------

// One-way analysis of variance with the sums of squares formed about the
// group means and the grand mean (each group's values shifted by its first
// value, so constant groups give exact zeros and a large common offset
// cancels nothing): SSwithin = sum_g sum (x - mean_g)^2,
// SSbetween = sum_g n_g (mean_g - mean)^2, SStotal = sum (x - mean)^2.
// p = P(F(k - 1, N - k) > F), the upper tail formed directly.
namespace {

double Anova1FImpl(const TVector& Data, const TIntVector& Groups, double& SSbetween, double& SSwithin, double& SStotal,
                   int32_t& dfBetween, int32_t& dfWithin, int32_t& dfTotal, double& F) {
  SSbetween = SSwithin = SStotal = F = 0;
  dfBetween = dfWithin = dfTotal = 0;
  struct TGroup {
    int32_t Code;
    double Shift;
    double SumDev;
    int64_t Count;
    double Mean;
  };
  const int32_t N = Data.NrOfElem();
  std::vector<TGroup> groups;
  std::unordered_map<int32_t, size_t> index;
  std::vector<int32_t> member(static_cast<size_t>(N));
  for (int32_t i = 1; i <= N; ++i) {
    const int32_t code = Groups.GetVal(i);
    const double x = Data.GetVal(i);
    const auto [it, added] = index.try_emplace(code, groups.size());
    const size_t g = it->second;
    if (added) groups.push_back({code, x, 0, 0, 0});
    groups[g].SumDev += x - groups[g].Shift;
    ++groups[g].Count;
    member[static_cast<size_t>(i - 1)] = static_cast<int32_t>(g);
  }
  const int32_t k = static_cast<int32_t>(groups.size());
  if (k <= 1) return -1;
  if (k >= N) return -2;
  const double shift = Data.GetVal(1);
  double sumDev = 0;
  for (TGroup& g : groups) g.Mean = g.SumDev / static_cast<double>(g.Count);  // about the group's shift
  for (int32_t i = 1; i <= N; ++i) {
    const double x = Data.GetVal(i);
    const TGroup& g = groups[static_cast<size_t>(member[static_cast<size_t>(i - 1)])];
    const double w = (x - g.Shift) - g.Mean;
    SSwithin += w * w;
    sumDev += x - shift;
  }
  const double grand = sumDev / N;  // about shift
  for (int32_t i = 1; i <= N; ++i) {
    const double d = (Data.GetVal(i) - shift) - grand;
    SStotal += d * d;
  }
  for (const TGroup& g : groups) {
    const double d = ((g.Shift - shift) + g.Mean) - grand;
    SSbetween += static_cast<double>(g.Count) * d * d;
  }
  dfBetween = k - 1;
  dfWithin = N - k;
  dfTotal = N - 1;
  const double msWithin = SSwithin / dfWithin;
  const double msBetween = SSbetween / dfBetween;
  if (msWithin != 0) {
    F = msBetween / msWithin;
    return FUpperTail(F, dfBetween, dfWithin);
  }
  if (msBetween != 0) {
    F = Zel_univconst::uc_MaxReal;
    return 0;
  }
  F = 0;
  return -3;
}

}  // namespace

double Anova1F(const TVector& Data, const TIntVector& Groups, double& SSbetween, double& SSwithin, double& SStotal,
               int32_t& dfBetween, int32_t& dfWithin, int32_t& dfTotal, double& F) {
  return Zel_internal::GuardAlloc<EZELStatisError>("Anova1F: not enough memory on heap", [&] {
    return Anova1FImpl(Data, Groups, SSbetween, SSwithin, SStotal, dfBetween, dfWithin, dfTotal, F);
  });
}

// ---- percentile ------------------------------------------------------------------

int32_t PercentileOfArray(Zel_zelbase::TDoubleArray& Data, double Pct, int32_t LowIx, int32_t HighIx, double& Value) {
  Value = 0;
  const int64_t last = static_cast<int64_t>(Data.size()) - 1;
  int32_t code = 0;
  if (LowIx < 0 || LowIx > last || HighIx < 0 || HighIx > last) code = -1;
  if (HighIx < LowIx) code = -3;
  if (!(Pct >= 0 && Pct <= 100)) code = -2;
  if (code != 0) return code;
  const int32_t len = HighIx - LowIx + 1;
  const int32_t k = std::min(static_cast<int32_t>(std::nearbyint(Pct / 100 * len)), len - 1);
  Value = Zel_math1::QuickSelect(std::span<double>(Data), LowIx + k, LowIx, HighIx);
  return 0;
}

// ---- runs tests ------------------------------------------------------------------

// Number of arrangements of n1 <= n2 objects with exactly r runs (Mood,
// Ann. Math. Statist. 11, 1940): r = 2j: 2 C(n1 - 1, j - 1) C(n2 - 1, j - 1);
// r = 2j + 1: C(n1 - 1, j) C(n2 - 1, j - 1) + C(n1 - 1, j - 1) C(n2 - 1, j);
// out of C(n1 + n2, n1). Up to n1 + n2 = 128 every count fits 128 bits
// (C(128, 64) < 2^127 and the counts of r runs sum to it), so the sum is
// exact and the quotient rounded once; beyond, each term is a ratio of
// binomials formed from log-gamma values.
double ExactRunsTest(int32_t n1, int32_t n2, int32_t Runs) {
  if (n1 < 0 || n2 < 0) return kNaN;
  if (n1 > n2) std::swap(n1, n2);
  if (n1 == 0) return Runs >= 1 ? 1.0 : 0.0;
  const int32_t maxRuns = 2 * n1 + (n2 > n1 ? 1 : 0);
  if (Runs >= maxRuns) return 1;
  if (Runs < 2) return 0;
  const int64_t total = static_cast<int64_t>(n1) + n2;
  if (total <= 128) {
    // Pascal's triangle up to row n1 + n2, keeping rows n1 - 1, n2 - 1, n1 + n2.
    std::vector<TUInt128> row(static_cast<size_t>(total) + 1, 0), r1, r2;
    row[0] = 1;
    for (int32_t nn = 0; nn <= total; ++nn) {
      if (nn > 0)
        for (int32_t j = nn; j >= 1; --j) row[static_cast<size_t>(j)] += row[static_cast<size_t>(j - 1)];
      if (nn == n1 - 1) r1 = row;
      if (nn == n2 - 1) r2 = row;
    }
    auto c1 = [&](int32_t j) { return j >= 0 && j <= n1 - 1 ? r1[static_cast<size_t>(j)] : TUInt128(0); };
    auto c2 = [&](int32_t j) { return j >= 0 && j <= n2 - 1 ? r2[static_cast<size_t>(j)] : TUInt128(0); };
    TUInt128 sum = 0;
    for (int32_t r = 2; r <= Runs; ++r) {
      const int32_t j = r / 2;
      sum += r % 2 == 0 ? 2 * c1(j - 1) * c2(j - 1) : c1(j) * c2(j - 1) + c1(j - 1) * c2(j);
    }
    const double p = static_cast<double>(sum) / static_cast<double>(row[static_cast<size_t>(n1)]);
    return std::min(p, 1.0);
  }
  using Zel_internal::LogGamma;
  auto lnC = [](double a, double b) { return LogGamma(a + 1) - LogGamma(b + 1) - LogGamma(a - b + 1); };
  const double lnTotal = lnC(static_cast<double>(total), n1);
  auto term = [&](int32_t a, int32_t b) {  // C(n1 - 1, a) C(n2 - 1, b) / C(n1 + n2, n1)
    if (a < 0 || a > n1 - 1 || b < 0 || b > n2 - 1) return 0.0;
    return std::exp(lnC(n1 - 1.0, a) + lnC(n2 - 1.0, b) - lnTotal);
  };
  double p = 0;
  for (int32_t r = 2; r <= Runs; ++r) {
    const int32_t j = r / 2;
    p += r % 2 == 0 ? 2 * term(j - 1, j - 1) : term(j, j - 1) + term(j - 1, j);
  }
  return std::clamp(p, 0.0, 1.0);
}

// Wald and Wolfowitz's normal approximation of the number of runs:
// mu = 2 n1 n0/(n1 + n0) + 1,
// sigma^2 = 2 n1 n0 (2 n1 n0 - n1 - n0)/((n1 + n0)^2 (n1 + n0 - 1)).
bool RunsTest(const Zel_dstruct::TBitFld& bits, double& p) {
  const int32_t size = bits.Size();
  int32_t n1 = 0;
  int32_t runs = 1;
  for (int32_t i = 0; i < size; ++i) {
    const bool b = bits.GetBit(i);
    if (b) ++n1;
    if (i > 0 && b != bits.GetBit(i - 1)) ++runs;
  }
  const int32_t n0 = size - n1;
  if (n1 <= 25 && n0 <= 25) {
    p = ExactRunsTest(n1, n0, runs);
  } else {
    const double a = n1, b = n0, ab = 2 * a * b, nn = a + b;
    const double mu = ab / nn + 1;
    const double sigma = std::sqrt(ab * (ab - a - b) / (nn * nn * (nn - 1)));
    if (sigma == 0) {
      p = 0;
      return true;
    }
    const double z = (runs - mu) / sigma;
    const Zel_internal::TTails t = Zel_internal::NormalPQ(z);
    p = z > 0 ? t.q : t.p;
  }
  return p < 0.05;
}

bool RunsTestSerial(const TVector& Data, double& p) {
  p = -1;
  const int32_t n = Data.NrOfElem();
  if (n < 1) return false;
  double q1 = 0, q2 = 0, q3 = 0;
  if (!Data.Quartiles(0, 0, q1, q2, q3)) return false;
  Zel_dstruct::TBitFld bits;
  bits.SetSize(n);
  for (int32_t i = 1; i <= n; ++i) bits.SetBit(i - 1, Data.GetVal(i) > q2);
  return RunsTest(bits, p);
}

}  // namespace Zel_statis
