// Two-sample t-tests, the Mann-Whitney U test and the Shapiro-Wilk normality
// test.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "internal/errors.h"
#include "internal/moments.h"
#include "internal/special_functions.h"
#include "statis/hyptest_internal.h"
#include "zelnumkit/statis/distrib.h"
#include "zelnumkit/statis/hyptest.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_statis {

using Zel_vector::TVector;

namespace {

// Mean and sample variance (n - 1 denominator) of n values.
std::pair<double, double> MeanAndVariance(const double* x, size_t n) {
  const Zel_internal::TMeanSxx m = Zel_internal::MeanAndSxx(x, n);
  return {m.Mean, n > 1 ? std::max(m.Sxx, 0.0) / static_cast<double>(n - 1) : 0.0};
}

// p-value of t with df degrees of freedom: two-sided 2 P(T > |t|), else
// P(T > t).
double TPValue(double t, double df, bool TwoSided) {
  return TwoSided ? 2 * TUpperTail(std::fabs(t), df) : TUpperTail(t, df);
}

}  // namespace

// ---- t-tests ----------------------------------------------------------------

// Student's two-sample tests: paired, t = mean(d)/(s_d/sqrt(n)) with n - 1
// degrees of freedom; pooled, s^2 = ((n1 - 1) s1^2 + (n2 - 1) s2^2)/(n1 +
// n2 - 2), SE = s sqrt(1/n1 + 1/n2); Welch, SE^2 = s1^2/n1 + s2^2/n2 and
// df = SE^4/((s1^2/n1)^2/(n1 - 1) + (s2^2/n2)^2/(n2 - 1)) (Satterthwaite).
namespace {

double Perform2SampleTTestImpl(const TVector& Data1, const TVector& Data2, TtTestVersion Version, bool TwoSided,
                               double& Mean1, double& Mean2, double& Var1, double& Var2, double& t, double& df,
                               double& StdErr, int32_t& NumObs) {
  Mean1 = Mean2 = Var1 = Var2 = t = df = StdErr = 0;
  NumObs = 0;
  const size_t n1 = static_cast<size_t>(Data1.NrOfElem());
  const size_t n2 = static_cast<size_t>(Data2.NrOfElem());
  std::tie(Mean1, Var1) = MeanAndVariance(Data1.Data(), n1);
  std::tie(Mean2, Var2) = MeanAndVariance(Data2.Data(), n2);
  double diff = Mean1 - Mean2;
  if (Version == ttPaired) {
    if (n1 != n2) return -2;
    NumObs = static_cast<int32_t>(n1);
    if (n1 < 2) return -1;
    std::vector<double> d(n1);
    for (size_t i = 0; i < n1; ++i) d[i] = Data1.Data()[i] - Data2.Data()[i];
    const auto [md, vd] = MeanAndVariance(d.data(), n1);
    diff = md;
    df = static_cast<double>(n1 - 1);
    StdErr = std::sqrt(vd / static_cast<double>(n1));
  } else {
    NumObs = static_cast<int32_t>(n1 + n2);
    if (n1 < 2 || n2 < 2) return -1;
    const double a = static_cast<double>(n1), b = static_cast<double>(n2);
    if (Version == ttHomoScedastic) {
      df = a + b - 2;
      const double pooled = ((a - 1) * Var1 + (b - 1) * Var2) / df;
      StdErr = std::sqrt(pooled * (1 / a + 1 / b));
    } else {
      const double v1 = Var1 / a, v2 = Var2 / b;
      const double se2 = v1 + v2;
      StdErr = std::sqrt(se2);
      df = se2 * se2 / (v1 * v1 / (a - 1) + v2 * v2 / (b - 1));
    }
  }
  if (!(StdErr > 0)) return -3;
  t = diff / StdErr;
  return TPValue(t, df, TwoSided);
}

}  // namespace

double Perform2SampleTTest(const TVector& Data1, const TVector& Data2, TtTestVersion Version, bool TwoSided,
                           double& Mean1, double& Mean2, double& Var1, double& Var2, double& t, double& df,
                           double& StdErr, int32_t& NumObs) {
  return Zel_internal::GuardAlloc<EZELStatisError>("Perform2SampleTTest: not enough memory on heap", [&] {
    return Perform2SampleTTestImpl(Data1, Data2, Version, TwoSided, Mean1, Mean2, Var1, Var2, t, df, StdErr, NumObs);
  });
}

double Perform2SampleTTest(const TVector& Data1, const TVector& Data2, TtTestVersion Version, bool TwoSided) {
  double m1 = 0, m2 = 0, v1 = 0, v2 = 0, t = 0, df = 0, se = 0;
  int32_t n = 0;
  return Perform2SampleTTest(Data1, Data2, Version, TwoSided, m1, m2, v1, v2, t, df, se, n);
}

// ---- Mann-Whitney U -----------------------------------------------------------

// U = R1 - n1 (n1 + 1)/2 from the mid-ranks of the pooled sample. Exact tail
// probabilities from the U distribution (no ties, both samples below 50);
// otherwise z = (U - n1 n2/2 - c)/sigma with
// sigma^2 = n1 n2/12 ((N + 1) - sum (t^3 - t)/(N (N - 1))) over the tie
// groups t and the continuity correction c = 1/2 towards the centre
// (Hollander and Wolfe, Nonparametric Statistical Methods, 1999, 4.1).
namespace {

double PerformMannWhitneyUTestImpl(const TVector& Data1, const TVector& Data2, bool TwoSided, double& U) {
  U = 0;
  const int32_t n1 = Data1.NrOfElem(), n2 = Data2.NrOfElem();
  if (n1 < 1 || n2 < 1) return -1;
  const size_t N = static_cast<size_t>(n1) + static_cast<size_t>(n2);
  std::vector<std::pair<double, bool>> pool(N);
  for (int32_t i = 0; i < n1; ++i) pool[static_cast<size_t>(i)] = {Data1.Data()[i], true};
  for (int32_t i = 0; i < n2; ++i) pool[static_cast<size_t>(n1 + i)] = {Data2.Data()[i], false};
  std::sort(pool.begin(), pool.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double rankSum = 0, tieSum = 0;
  bool ties = false;
  for (size_t i = 0; i < N;) {
    size_t j = i + 1;
    while (j < N && pool[j].first == pool[i].first) ++j;
    const double midRank = 0.5 * static_cast<double>(i + 1 + j);
    for (size_t l = i; l < j; ++l)
      if (pool[l].second) rankSum += midRank;
    const double tcount = static_cast<double>(j - i);
    if (j - i > 1) ties = true;
    tieSum += tcount * tcount * tcount - tcount;
    i = j;
  }
  const double a = n1, b = n2;
  U = rankSum - a * (a + 1) / 2;
  const double centre = a * b / 2;
  if (!ties && n1 < 50 && n2 < 50) {
    const int32_t u = static_cast<int32_t>(U);
    const int32_t mn = n1 * n2;
    const double upper = UDistriIntegral(n1, n2, mn - u);  // P(U >= u), by symmetry
    if (!TwoSided) return upper;
    const double p = U > centre ? upper : UDistriIntegral(n1, n2, u);
    return std::min(2 * p, 1.0);
  }
  const double nn = a + b;
  const double sigma = std::sqrt(a * b / 12 * ((nn + 1) - tieSum / (nn * (nn - 1))));
  const double dev = U - centre;
  const double corr = TwoSided ? (dev > 0 ? 0.5 : dev < 0 ? -0.5 : 0.0) : 0.5;
  const double z = (dev - corr) / sigma;
  const Zel_internal::TTails tails = Zel_internal::NormalPQ(z);
  if (!TwoSided) return tails.q;
  return std::min(2 * std::min(tails.p, tails.q), 1.0);
}

}  // namespace

double PerformMannWhitneyUTest(const TVector& Data1, const TVector& Data2, bool TwoSided, double& U) {
  return Zel_internal::GuardAlloc<EZELStatisError>("PerformMannWhitneyUTest: not enough memory on heap", [&] {
    return PerformMannWhitneyUTestImpl(Data1, Data2, TwoSided, U);
  });
}

// ---- Shapiro-Wilk -----------------------------------------------------------

// Royston, "Remark AS R94: a remark on algorithm AS 181: the W-test for
// normality", Appl. Statist. 44(4), 1995. Coefficients a_i from the normal
// scores m_i = Phi^-1((i - 3/8)/(n + 1/4)) with polynomial corrections in
// 1/sqrt(n) for the two outermost; W is the squared correlation of the
// ordered data with the coefficients, 1 - W formed as (s - r)(s + r)/s^2 so
// that W near 1 keeps its digits. p from the normalising transformations:
// n = 3 exact, 6/pi (asin(sqrt(W)) - pi/3); n = 4..11
// -ln(gamma - ln(1 - W)) normal with mean and log-sd polynomials in n;
// n >= 12 ln(1 - W) normal with mean and log-sd polynomials in ln n.

namespace {

double Poly(const double* c, int nord, double x) {
  double r = c[nord - 1];
  for (int j = nord - 2; j >= 0; --j) r = r * x + c[j];
  return r;
}

// P(W_n <= W) (Lower) or P(W_n > W) from w1 = 1 - W.
double ShapiroWilkTail(double w1, int32_t n, bool Upper) {
  constexpr double kG[2] = {-2.273, 0.459};
  constexpr double kC3[4] = {0.544, -0.39978, 0.025054, -6.714e-4};
  constexpr double kC4[4] = {1.3822, -0.77857, 0.062767, -0.0020322};
  constexpr double kC5[4] = {-1.5861, -0.31082, -0.083751, 0.0038915};
  constexpr double kC6[3] = {-0.4803, -0.082676, 0.0030302};
  constexpr double kPi = 3.14159265358979323846;
  const double W = 1 - w1;
  if (n == 3) {
    const double p = std::clamp(6 / kPi * (std::asin(std::sqrt(W)) - kPi / 3), 0.0, 1.0);
    return Upper ? 1 - p : p;
  }
  const double dn = n;
  double y = std::log(w1);
  double m = 0, s = 0;
  if (n <= 11) {
    const double gamma = Poly(kG, 2, dn);
    if (y >= gamma) return Upper ? 1.0 : 0.0;  // far below the range the transformation covers
    y = -std::log(gamma - y);
    m = Poly(kC3, 4, dn);
    s = std::exp(Poly(kC4, 4, dn));
  } else {
    const double ln = std::log(dn);
    m = Poly(kC5, 4, ln);
    s = std::exp(Poly(kC6, 3, ln));
  }
  const Zel_internal::TTails t = Zel_internal::NormalPQ((y - m) / s);
  return Upper ? t.p : t.q;
}

}  // namespace

namespace {

int32_t ShapiroWilkTestImpl(const TVector& Data, int32_t NumData, double& W, double& p) {
  W = p = 0;
  if (NumData > Data.NrOfElem()) return -4;
  const int32_t n = NumData > 0 ? NumData : Data.NrOfElem();
  if (n < 3) return -1;
  if (n > 5000) return -2;
  std::vector<double> x(Data.Data(), Data.Data() + n);
  std::sort(x.begin(), x.end());
  if (!(x.back() - x.front() > 0)) return -3;

  constexpr double kC1[6] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
  constexpr double kC2[6] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
  const size_t half = static_cast<size_t>(n / 2);
  const double dn = n;
  std::vector<double> a(half);  // a[i] pairs x[n - 1 - i] (+) with x[i] (-)
  if (n == 3) {
    a[0] = std::sqrt(0.5);
  } else {
    std::vector<double> m(half);
    double summ2 = 0;
    for (size_t i = 0; i < half; ++i) {
      const double q = (static_cast<double>(i + 1) - 0.375) / (dn + 0.25);
      m[i] = Zel_internal::NormalQuantile(q, 1 - q);
      summ2 += m[i] * m[i];
    }
    summ2 *= 2;
    const double ssumm2 = std::sqrt(summ2);
    const double rsn = 1 / std::sqrt(dn);
    const double a1 = Poly(kC1, 6, rsn) - m[0] / ssumm2;
    size_t first = 1;
    double fac = 0;
    if (n > 5) {
      first = 2;
      const double a2 = -m[1] / ssumm2 + Poly(kC2, 6, rsn);
      fac = std::sqrt((summ2 - 2 * m[0] * m[0] - 2 * m[1] * m[1]) / (1 - 2 * a1 * a1 - 2 * a2 * a2));
      a[1] = a2;
    } else {
      fac = std::sqrt((summ2 - 2 * m[0] * m[0]) / (1 - 2 * a1 * a1));
    }
    a[0] = a1;
    for (size_t i = first; i < half; ++i) a[i] = -m[i] / fac;
  }
  // Squared correlation of x with the antisymmetric coefficient vector.
  const double xbar = Zel_internal::MeanAndSxx(x.data(), x.size()).Mean;
  const double scale = x.back() - x.front();
  double ssa = 0, ssx = 0, sax = 0;
  const size_t nn = x.size();
  for (size_t i = 0; i < nn; ++i) {
    const size_t j = nn - 1 - i;
    const double ai = i < j ? -a[i] : i > j ? a[j] : 0.0;
    const double xi = (x[i] - xbar) / scale;
    ssa += ai * ai;
    ssx += xi * xi;
    sax += ai * xi;
  }
  const double root = std::sqrt(ssa * ssx);
  const double w1 = (root - sax) * (root + sax) / (ssa * ssx);
  W = 1 - w1;
  p = ShapiroWilkTail(w1, n, false);
  return 0;
}

}  // namespace

int32_t ShapiroWilkTest(const TVector& Data, int32_t NumData, double& W, double& p) {
  return Zel_internal::GuardAlloc<EZELStatisError>("ShapiroWilkTest: not enough memory on heap",
                                                   [&] { return ShapiroWilkTestImpl(Data, NumData, W, p); });
}

double ShapiroWilkIntegral(double W, int32_t n, int32_t UpperTail) {
  if (n < 3 || n > 5000 || !(W >= 0 && W <= 1)) return -1;
  return ShapiroWilkTail(1 - W, n, UpperTail != 0);
}

}  // namespace Zel_statis
