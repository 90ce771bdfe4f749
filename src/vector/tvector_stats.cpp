// TVector: statistics, order statistics, histogram, sorting, searching,
// products and integration.

#include <cmath>
#include <limits>

#include "vector/vector_ops.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_vector {

namespace ops = Zel_internal::vecops;

double TVector::Sum(int32_t LowElem, int32_t HighElem) const {
  const auto [p, n] = ops::Span(*this, LowElem, HighElem);
  return Zel_internal::SumOf(p, n);
}

void TVector::MeanVar(int32_t LowElem, int32_t HighElem, double& Mean, double& Variance) const {
  ops::MeanVar(*this, LowElem, HighElem, Mean, Variance);
}

double TVector::MeanCenter() {
  double mean = 0, var = 0;
  MeanVar(0, 0, mean, var);
  for (double& x : FVec) x -= mean;
  return mean;
}

void TVector::Standardize(double& mean, double& stddev) {
  double var = 0;
  MeanVar(0, 0, mean, var);
  stddev = std::sqrt(var);
  if (stddev > 0)
    for (double& x : FVec) x = (x - mean) / stddev;
}

void TVector::QNormalize(double RefQuant, double& Median, double& QuantDiff) {
  Median = Percentile(50, 0, 0);
  QuantDiff = std::fabs(Median - Percentile(RefQuant, 0, 0));
  if (QuantDiff > 0)
    for (double& x : FVec) x = (x - Median) / QuantDiff;
}

bool TVector::Quartiles(int32_t LowElem, int32_t HighElem, double& Q1, double& Q2, double& Q3) const {
  return ops::Quartiles(*this, LowElem, HighElem, Q1, Q2, Q3);
}

double TVector::Percentile(double prob, int32_t LowElem, int32_t HighElem) const {
  return ops::Percentile(*this, prob, LowElem, HighElem);
}

double TVector::Mode(int32_t LowElem, int32_t HighElem) const { return ops::Mode(*this, LowElem, HighElem); }

bool TVector::Histogram(int32_t FirstElem, int32_t LastElem, double FirstBin, double LastBin, double BinWidth,
                        TIntVector& Histo, int32_t& Underflow, int32_t& Overflow, int32_t& MaxCnt) const {
  Zel_internal::THistoBins bins;
  if (!bins.Init(FirstBin, LastBin, BinWidth)) return false;
  ops::PrepareHisto(Histo, bins.NB);
  Underflow = Overflow = MaxCnt = 0;
  ops::CountHistogram(*this, FirstElem, LastElem, bins, Histo, Underflow, Overflow, MaxCnt);
  return true;
}

void TVector::SkewKurt(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const {
  size_t n = 0;
  ops::SkewKurtIntern(*this, LowElem, HighElem, Skewness, Kurtosis, n);
}

void TVector::SkewKurtSample(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const {
  size_t n = 0;
  ops::SkewKurtIntern(*this, LowElem, HighElem, Skewness, Kurtosis, n);
  Zel_internal::SampleSkewKurt(n, Skewness, Kurtosis);
}

double TVector::GeometricMean(int32_t LowElem, int32_t HighElem) const {
  return ops::GeometricMean(*this, LowElem, HighElem);
}

double TVector::HarmonicMean(int32_t LowElem, int32_t HighElem) const {
  return ops::HarmonicMean(*this, LowElem, HighElem);
}

void TVector::MinMax(int32_t LowElem, int32_t HighElem, double& Minimum, double& Maximum) const {
  int32_t i = 0, j = 0;
  ops::MinMax(*this, LowElem, HighElem, Minimum, Maximum, i, j, 1.7e308, -1.7e308);
}

void TVector::MinMax(int32_t LowElem, int32_t HighElem, double& Minimum, double& Maximum, int32_t& MinIx,
                     int32_t& MaxIx) const {
  ops::MinMax(*this, LowElem, HighElem, Minimum, Maximum, MinIx, MaxIx, 1.7e308, -1.7e308);
}

// ---- sorting and searching ---------------------------------------------------------

void TVector::SortElems(bool Ascending, int32_t RangeFirst, int32_t RangeLast) {
  ops::SortElems(*this, Ascending, RangeFirst, RangeLast);
}

void TVector::Mirror() { ops::Mirror(*this); }

void TVector::ShuffleElems() { ops::Shuffle(*this); }

int32_t TVector::Find(int32_t LowElem, int32_t HighElem, double Value) const {
  return ops::Find(*this, LowElem, HighElem, Value);
}

int32_t TVector::FindInSortedVector(bool Ascending, double Value) const {
  return ops::FindInSortedVector(*this, Ascending, Value);
}

// ---- products ------------------------------------------------------------------------

double TVector::DotProduct(const TVector* OtherVec) const { return ops::DotProduct(*this, OtherVec); }

double TVector::Correlate(const TVector* OtherVec, int32_t ElemShift) const {
  return ops::Correlate(*this, OtherVec, ElemShift);
}

double TVector::PearsonCorrCoeff(const TVector& OtherVec) const { return ops::PearsonCorrCoeff(*this, OtherVec); }

double TVector::EuclideanDistance(const TVector& OtherVec) const { return ops::EuclideanDistance(*this, OtherVec); }

// ---- integration -----------------------------------------------------------------------

// Samples x(k) at abscissa k, linear in between. With a, b the clamped bounds,
// i = ceil(a), e = floor(b): end pieces [a, i] and [e, b] by trapezoids on the
// interpolated values; the whole-index part i..e (m = e - i intervals) by
// the method: imSimple the mean of x(i..e) times b - a; imTrapezoidal the
// trapezoidal rule; imSimpson, by m: the trapezoid (1), Simpson's rule (2),
// Simpson's 3/8 rule (3), Boole's rule (4), and for m >= 5 the extended rule
// with end weights 3/8, 7/6, 23/24 (Press et al., Numerical Recipes, 2nd
// ed., eq. 4.1.14). Both bounds inside one interval: the mean of its two
// samples (imSimple) or of the interpolated end values, times b - a.
double TVector::Integrate(double BoundLow, double BoundHigh, TIntegMethod Method) const {
  if (std::isnan(BoundLow) || std::isnan(BoundHigh)) return std::numeric_limits<double>::quiet_NaN();
  const double n = FNElem;
  double a = std::clamp(BoundLow, 1.0, n);
  double b = std::clamp(BoundHigh, 1.0, n);
  if (a > b) std::swap(a, b);
  const double W = b - a;
  const auto i = static_cast<int32_t>(std::ceil(a));
  const auto e = static_cast<int32_t>(std::floor(b));
  const auto x = [this](int32_t k) { return GetVal(k); };
  // y(t) on [k, k + 1]
  const auto y = [&x](double t, int32_t k) { return x(k) + (x(k + 1) - x(k)) * (t - k); };
  if (e < i) {
    switch (Method) {
      case imSimple: return (x(e) + x(e + 1)) / 2 * W;
      case imTrapezoidal:
      case imSimpson: return (y(a, e) + y(b, e)) / 2 * W;
      default: return 0;
    }
  }
  const double L = (i > a) ? (y(a, i - 1) + x(i)) / 2 * (i - a) : 0.0;
  const double R = (b > e) ? (x(e) + y(b, e)) / 2 * (b - e) : 0.0;
  const int32_t m = e - i;
  const double* d = FVec.data() - 1;  // 1-based; i..e lie inside the vector
  switch (Method) {
    case imSimple: {
      double s = 0;
      for (int32_t k = i; k <= e; ++k) s += d[k];
      return s / (m + 1) * W;
    }
    case imTrapezoidal: {
      double s = 0;
      for (int32_t k = i; k < e; ++k) s += (d[k] + d[k + 1]) / 2;
      return L + s + R;
    }
    case imSimpson: {
      double s = 0;
      switch (m) {
        case 0: break;
        case 1: s = (d[i] + d[i + 1]) / 2; break;
        case 2: s = (d[i] + 4 * d[i + 1] + d[i + 2]) / 3; break;
        case 3: s = 3.0 / 8 * (d[i] + 3 * d[i + 1] + 3 * d[i + 2] + d[i + 3]); break;
        case 4: s = 2.0 / 45 * (7 * d[i] + 32 * d[i + 1] + 12 * d[i + 2] + 32 * d[i + 3] + 7 * d[i + 4]); break;
        default: {
          s = 3.0 / 8 * d[i] + 7.0 / 6 * d[i + 1] + 23.0 / 24 * d[i + 2];
          for (int32_t k = i + 3; k <= e - 3; ++k) s += d[k];
          s += 23.0 / 24 * d[e - 2] + 7.0 / 6 * d[e - 1] + 3.0 / 8 * d[e];
        }
      }
      return L + R + s;
    }
    default: return 0;
  }
}

}  // namespace Zel_vector
