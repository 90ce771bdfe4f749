// Running-window smoothers and least-squares derivatives.
//
// Every output is its own weighted sum over the window, in the order of the
// formula (no running sums: a NaN or an infinity stays inside the windows
// that hold it, and no rounding drifts along the signal). The outputs of a
// block are computed side by side, one tap at a time, so the loop over the
// block vectorises while each output keeps its summation order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math2/filters_common.h"
#include "vector/vector_access.h"
#include "zelnumkit/math2/filters.h"

namespace Zel_math2 {

using filters::ForEachBlock;
using filters::kBlock;

namespace {

// Messages and window bounds of one function.
struct TWindowSpec {
  const char* Name;
  const char* RangeText;  // ": specified range for ... is smaller than ..."
  const char* Noun;       // "smoothing window" or "polynomial"
  int32_t MinW;
  int32_t MaxW;
};

constexpr int32_t kNoMax = INT32_MAX;
constexpr const char* kAveragerRange =
    ": specified range for smoothing is smaller than the length of the smoothing windows";
constexpr const char* kPolyRange = ": specified range for smoothing is smaller than the length of the polynomial";

constexpr TWindowSpec kMovingAverage{"MovingAverageSmooth", kAveragerRange, "smoothing window", 3, kNoMax};
constexpr TWindowSpec kMovingMedian{"MovingMedianSmooth", kAveragerRange, "smoothing window", 3, kNoMax};
constexpr TWindowSpec kWeightedAverage{"WeightedAverageSmooth", kAveragerRange, "smoothing window", 3, kNoMax};
constexpr TWindowSpec kPolynomial{"PolynomialSmooth", kPolyRange, "polynomial", 5, 25};
constexpr TWindowSpec kFirstDeriv{"FirstDeriv",
                                  ": specified range for calculation is smaller than the length of the polynomial",
                                  "polynomial", 5, 25};
constexpr TWindowSpec kSecondDeriv{"SecondDeriv", kPolyRange, "polynomial", 5, 25};

[[noreturn]] void Fail(const TWindowSpec& s, const std::string& text) { throw EZELMath2Error(s.Name + text); }

// The source range after the checks: x[0..n-1] are the samples
// FirstElem..LastElem, W the window length, m = W div 2.
struct TWindow {
  const double* x;
  size_t n;
  size_t W;
  size_t m;
};

TWindow CheckWindow(const TWindowSpec& s, const TVector* Src, int32_t First, int32_t Last, const TVector* Dst,
                    int32_t W) {
  if (Src == nullptr || Dst == nullptr) Fail(s, ": either SourceVec or DestVec is undefined");
  filters::ClampRange(*Src, First, Last);
  if (Last - First < W) Fail(s, s.RangeText);
  if (W < s.MinW || W > s.MaxW) Fail(s, std::string(": length of ") + s.Noun + " is out of range");
  if (W % 2 == 0) Fail(s, std::string(": length of ") + s.Noun + " must be odd");
  const auto w = static_cast<size_t>(W);
  return {Src->Data() + (First - 1), static_cast<size_t>(Last - First) + 1, w, w / 2};
}

// Computes the n - 2m window results with Kernel(w, out) (window e - m ..
// e + m of the output out[k] starts at w.x[k]), repeats the end results
// over the m edge places and stores the n values in Dst.
template <class K>
void RunWindow(const TWindowSpec& s, const TVector* Src, int32_t First, int32_t Last, TVector* Dst, int32_t W,
               K&& Kernel) {
  const TWindow w = CheckWindow(s, Src, First, Last, Dst, W);
  const std::vector<double> r = filters::Guarded(s.Name, [&] {
    std::vector<double> v(w.n);
    Kernel(w, v.data() + w.m);
    std::fill(v.begin(), v.begin() + static_cast<ptrdiff_t>(w.m), v[w.m]);
    std::fill(v.end() - static_cast<ptrdiff_t>(w.m), v.end(), v[w.n - w.m - 1]);
    return v;
  });
  filters::StoreResult(*Dst, r);
}

// Number of window results.
size_t Outputs(const TWindow& w) { return w.n - 2 * w.m; }

// out[k] = Post(c_0 x_e + sum_{i=1..m} c_i (x_{e+i} + x_{e-i})) with
// e = m + k, weights c_0..c_m.
template <class P>
void SymmetricKernel(const TWindow& w, double* out, const std::vector<double>& c, P&& Post) {
  const size_t m = w.m;
  ForEachBlock(Outputs(w), [&](size_t b, size_t len) {
    double acc[kBlock];
    const double* x = w.x + m + b;
    for (size_t j = 0; j < len; ++j) acc[j] = c[0] * x[j];
    for (size_t i = 1; i <= m; ++i) {
      const double ci = c[i];
      const double* up = x + i;
      const double* dn = x - i;
      for (size_t j = 0; j < len; ++j) acc[j] += ci * (up[j] + dn[j]);
    }
    for (size_t j = 0; j < len; ++j) out[b + j] = Post(acc[j]);
  });
}

// out[k] = (sum_{i=-m..m} c(i) x_{e+i}) / Div, e = m + k, summed from 0 in
// the order i = -m..m.
template <class C>
void OrderedKernel(const TWindow& w, double* out, C&& c, double Div) {
  const auto m = static_cast<ptrdiff_t>(w.m);
  ForEachBlock(Outputs(w), [&](size_t b, size_t len) {
    double acc[kBlock];
    const double* x = w.x + w.m + b;
    for (size_t j = 0; j < len; ++j) acc[j] = 0;
    for (ptrdiff_t i = -m; i <= m; ++i) {
      const double ci = c(i);
      const double* p = x + i;
      for (size_t j = 0; j < len; ++j) acc[j] += ci * p[j];
    }
    for (size_t j = 0; j < len; ++j) out[b + j] = acc[j] / Div;
  });
}

// c_0..c_m of a Golay table row and its normaliser.
std::vector<double> GolayWeights(const TGolayTable& t, size_t W, double& Norm) {
  const auto& row = t[(W - 5) / 2];
  Norm = row[0];
  std::vector<double> c(W / 2 + 1);
  for (size_t i = 0; i < c.size(); ++i) c[i] = row[1 + i];
  return c;
}

void GolayFilter(const TWindowSpec& s, const TGolayTable& t, const TVector* Src, int32_t First, int32_t Last,
                 TVector* Dst, int32_t W) {
  RunWindow(s, Src, First, Last, Dst, W, [&t](const TWindow& w, double* out) {
    double norm = 1;
    const std::vector<double> c = GolayWeights(t, w.W, norm);
    SymmetricKernel(w, out, c, [norm](double a) { return a / norm; });
  });
}

}  // namespace

void filters::StoreResult(TVector& v, const std::vector<double>& r) {
  TDoubleArray& d = Zel_internal::VectorAccess::Vec(v);
  std::copy_n(r.begin(), std::min(r.size(), d.size()), d.begin());
  Zel_internal::VectorAccess::IsEmpty(v) = false;
  v.Changed();
}

// Moving average: (sum_{i=-m..m} x_{e+i}) / W. The plain sum is the
// weighted sum with weights 1 (multiplying by 1 is exact).
void MovingAverageSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                         int32_t WindowLength) {
  RunWindow(kMovingAverage, SourceVec, FirstElem, LastElem, DestVec, WindowLength, [](const TWindow& w, double* out) {
    OrderedKernel(
        w, out, [](ptrdiff_t) { return 1.0; }, static_cast<double>(w.W));
  });
}

// Moving median: the middle of the sorted window, kept up to date as the
// window slides (SlidingMedian).
void MovingMedianSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                        int32_t WindowLength) {
  RunWindow(kMovingMedian, SourceVec, FirstElem, LastElem, DestVec, WindowLength,
            [](const TWindow& w, double* out) { filters::SlidingMedian(w.x, Outputs(w), w.W, out); });
}

// Triangular weights m + 1 - i; the factor 4 / (W + 1)^2 is applied last,
// as written.
void WeightedAverageSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                           int32_t WindowLength) {
  RunWindow(kWeightedAverage, SourceVec, FirstElem, LastElem, DestVec, WindowLength, [](const TWindow& w, double* out) {
    std::vector<double> c(w.m + 1);
    for (size_t i = 0; i <= w.m; ++i) c[i] = static_cast<double>(w.m + 1 - i);
    const double q = (static_cast<double>(w.W) + 1) * (static_cast<double>(w.W) + 1);
    SymmetricKernel(w, out, c, [q](double a) { return a * 4 / q; });
  });
}

void PolynomialSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                      int32_t WindowLength) {
  GolayFilter(kPolynomial, GolayPoly, SourceVec, FirstElem, LastElem, DestVec, WindowLength);
}

// Least-squares slope: (sum_{i=-m..m} i x_{e+i}) / (m(m + 1)(2m + 1) / 3).
void FirstDeriv(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec, int32_t WindowLength) {
  RunWindow(kFirstDeriv, SourceVec, FirstElem, LastElem, DestVec, WindowLength, [](const TWindow& w, double* out) {
    OrderedKernel(
        w, out, [](ptrdiff_t i) { return static_cast<double>(i); }, filters::FirstDerivNorm[(w.W - 5) / 2]);
  });
}

void SecondDeriv(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                 int32_t WindowLength) {
  GolayFilter(kSecondDeriv, Golay2ndDeriv, SourceVec, FirstElem, LastElem, DestVec, WindowLength);
}

}  // namespace Zel_math2
