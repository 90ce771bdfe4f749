// Smoothing, derivatives and digital filters: checks, placement of the
// results, hand-computed values, the moving median and the convolution
// against direct evaluations of their definitions, and the properties the
// Chebyshev designs promise (unit gain, ripple, cut-off).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void Set(TVector& v, const std::vector<double>& x) {
  v.Resize(static_cast<int32_t>(x.size()));
  v.CopyFromArray(x, 1);
}

std::vector<double> Get(const TVector& v) { return {v.Data(), v.Data() + v.NrOfElem()}; }

template <class F>
std::string Math2Message(F f) {
  try {
    f();
  } catch (const EZELMath2Error& e) {
    return e.what();
  }
  return "(no EZELMath2Error)";
}

// Counts OnChange of a vector.
struct ChangeCounter {
  int count = 0;
  explicit ChangeCounter(TVector& v) {
    v.OnChange = [this](TObject*) { ++count; };
  }
};

using TWindowFn = void (*)(const TVector*, int32_t, int32_t, TVector*, int32_t);

struct TWindowFunction {
  const char* name;
  TWindowFn fn;
  int32_t minW, maxW;
  const char* noun;
  const char* rangeNoun;  // the word after "specified range for"
  const char* rangeTail;  // the words after "smaller than the length of the"
};

const TWindowFunction kWindowFunctions[] = {
    {"MovingAverageSmooth", MovingAverageSmooth, 3, 0, "smoothing window", "smoothing", "smoothing windows"},
    {"MovingMedianSmooth", MovingMedianSmooth, 3, 0, "smoothing window", "smoothing", "smoothing windows"},
    {"WeightedAverageSmooth", WeightedAverageSmooth, 3, 0, "smoothing window", "smoothing", "smoothing windows"},
    {"PolynomialSmooth", PolynomialSmooth, 5, 25, "polynomial", "smoothing", "polynomial"},
    {"FirstDeriv", FirstDeriv, 5, 25, "polynomial", "calculation", "polynomial"},
    {"SecondDeriv", SecondDeriv, 5, 25, "polynomial", "smoothing", "polynomial"},
};

std::vector<double> Ramp(int n, const std::function<double(double)>& f) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) x[static_cast<size_t>(k - 1)] = f(k);
  return x;
}

}  // namespace

// ---- running-window frame ------------------------------------------------------

// The checks run in the documented order (null vectors, range, length,
// parity) and leave the destination untouched.
TEST(WindowFunctions, ChecksInOrderWithTheirMessages) {
  TVector src, dst;
  Set(src, Ramp(40, [](double k) { return k; }));
  Set(dst, {5, 6});
  for (const auto& f : kWindowFunctions) {
    const std::string p = f.name;
    const std::string range =
        p + ": specified range for " + f.rangeNoun + " is smaller than the length of the " + f.rangeTail;
    const std::string length = p + ": length of " + f.noun + " is out of range";
    const std::string odd = p + ": length of " + f.noun + " must be odd";
    struct Case {
      const TVector* s;
      int32_t first, last;
      TVector* d;
      int32_t W;
      std::string message;
    } cases[] = {
        {nullptr, 1, 10, &dst, 5, p + ": either SourceVec or DestVec is undefined"},
        {&src, 1, 10, nullptr, 5, p + ": either SourceVec or DestVec is undefined"},
        {&src, 1, 10, &dst, 11, range},
        {&src, 1, 10, &dst, 10, range},           // the range test comes before parity
        {&src, 0, 0, &dst, 5, range},             // (0, 0) is element 1 only
        {&src, 1, 40, &dst, f.minW - 1, length},  // 2 or 4: the bounds before parity
        {&src, 1, 40, &dst, f.minW - 2, length},
        {&src, 1, 40, &dst, f.minW + 1, odd},
        {&src, 1, 40, &dst, -7, length},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Math2Message([&] { f.fn(c.s, c.first, c.last, c.d, c.W); }), c.message) << p << " W=" << c.W;
    }
    if (f.maxW > 0) {
      EXPECT_EQ(Math2Message([&] { f.fn(&src, 1, 40, &dst, f.maxW + 2); }), length) << p;
      EXPECT_EQ(Math2Message([&] { f.fn(&src, 1, 40, &dst, f.maxW + 1); }), length) << p;
    }
    EXPECT_EQ(Get(dst), (std::vector<double>{5, 6})) << p;
    // The longest accepted window: LastElem - FirstElem = W.
    TVector out;
    out.Resize(10);
    EXPECT_NO_THROW(f.fn(&src, 1, 10, &out, 9)) << p;
  }
}

// Constant signals stay constant, derivatives of polynomials are exact:
// x = k gives slope 1 and curvature 0, x = k^2 curvature 2; the smoothers
// reproduce a straight line.
TEST(WindowFunctions, ConstantLinearAndQuadraticSignals) {
  const int n = 60;
  TVector cst, lin, sq, out;
  Set(cst, std::vector<double>(n, 0.1));
  Set(lin, Ramp(n, [](double k) { return k; }));
  Set(sq, Ramp(n, [](double k) { return k * k; }));
  out.Resize(n);
  for (const auto& f : kWindowFunctions) {
    const int32_t maxW = f.maxW > 0 ? f.maxW : 41;
    for (int32_t W = f.minW; W <= maxW; W += 2) {
      const std::string what = std::string(f.name) + " W=" + std::to_string(W);
      const bool deriv = f.fn == FirstDeriv || f.fn == SecondDeriv;
      f.fn(&cst, 1, n, &out, W);
      for (double y : Get(out)) ASSERT_NEAR(y, deriv ? 0.0 : 0.1, 1e-15) << what;
      f.fn(&lin, 1, n, &out, W);
      const int m = W / 2;
      for (int e = m + 1; e <= n - m; ++e) {
        const double expected = f.fn == FirstDeriv ? 1.0 : f.fn == SecondDeriv ? 0.0 : e;
        ASSERT_NEAR(out(e), expected, 1e-12 * n) << what << " e=" << e;
      }
      if (f.fn == SecondDeriv) {
        f.fn(&sq, 1, n, &out, W);
        for (double y : Get(out)) ASSERT_NEAR(y, 2.0, 1e-11) << what;
      }
    }
  }
}

// Ten samples k^2 with W = 3: the windows give e^2 + 2/3 (average),
// e^2 + 1/2 (triangular weights (1, 2, 1)/4) and e^2 (median); element 1
// repeats element 2, element 10 element 9.
TEST(WindowFunctions, TenSamplesWithWindowThree) {
  TVector src, dst;
  Set(src, Ramp(10, [](double k) { return k * k; }));
  dst.Resize(10);
  struct Case {
    TWindowFn fn;
    double add;
  } cases[] = {{MovingAverageSmooth, 2.0 / 3}, {WeightedAverageSmooth, 0.5}, {MovingMedianSmooth, 0}};
  for (const auto& c : cases) {
    c.fn(&src, 1, 10, &dst, 3);
    for (int e = 2; e <= 9; ++e) EXPECT_NEAR(dst(e), e * e + c.add, 1e-13) << e;
    EXPECT_EQ(dst(1), dst(2));
    EXPECT_EQ(dst(10), dst(9));
  }
}

// A sub-range lands at element 1 of the destination, whatever the order and
// the overshoot of the bounds; the destination keeps its size and its
// elements after n, a shorter one receives what fits; one event.
TEST(WindowFunctions, PlacementSizeAndEvent) {
  TVector src;
  Set(src, Ramp(20, [](double k) { return k * k; }));
  for (auto bounds : {std::pair{6, 12}, std::pair{12, 6}}) {
    TVector dst;
    Set(dst, std::vector<double>(9, -1));
    dst.Clear();
    ChangeCounter events(dst);
    MovingAverageSmooth(&src, bounds.first, bounds.second, &dst, 3);
    EXPECT_EQ(events.count, 1);
    EXPECT_FALSE(dst.IsEmpty());
    EXPECT_EQ(dst.NrOfElem(), 9);
    const std::vector<double> y = Get(dst);
    for (int e = 7; e <= 11; ++e) EXPECT_NEAR(y[static_cast<size_t>(e - 6)], e * e + 2.0 / 3, 1e-12);
    EXPECT_EQ(y[0], y[1]);
    EXPECT_EQ(y[6], y[5]);
    EXPECT_EQ(y[7], 0);  // beyond n = 7: untouched
    EXPECT_EQ(y[8], 0);
  }
  TVector all, shortDst;
  all.Resize(20);
  shortDst.Resize(4);
  MovingMedianSmooth(&src, -5, 100, &all, 5);  // bounds clamped to 1..20
  MovingMedianSmooth(&src, 1, 20, &shortDst, 5);
  EXPECT_EQ(Get(shortDst), std::vector<double>(all.Data(), all.Data() + 4));
  EXPECT_EQ(all(3), 9);
  EXPECT_EQ(all(1), 9);
  EXPECT_EQ(all(20), 18 * 18);
  // Shorter than m + 1: the edge places still repeat the result of element
  // m + 1, which the destination cannot hold.
  TVector tiny;
  tiny.Resize(2);
  MovingMedianSmooth(&src, 1, 20, &tiny, 5);
  EXPECT_EQ(Get(tiny), (std::vector<double>{9, 9}));
}

// The destination may be the source: the source is read before anything is
// written, also when the range starts later and the results move.
TEST(WindowFunctions, DestinationMayBeTheSource) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> x(200);
  for (double& v : x) v = u(gen);
  for (const auto& f : kWindowFunctions) {
    TVector src, dst, same;
    Set(src, x);
    Set(same, x);
    dst.Resize(200);
    f.fn(&src, 30, 170, &dst, 7);
    f.fn(&same, 30, 170, &same, 7);
    EXPECT_EQ(std::vector<double>(same.Data(), same.Data() + 141), std::vector<double>(dst.Data(), dst.Data() + 141))
        << f.name;
    EXPECT_EQ(same(142), x[141]);
  }
}

// ---- moving median -------------------------------------------------------------

namespace {

// The middle value of a copy of the window, NaNs last.
double WindowMedian(const std::vector<double>& x, size_t first, size_t W) {
  std::vector<double> w(x.begin() + static_cast<ptrdiff_t>(first), x.begin() + static_cast<ptrdiff_t>(first + W));
  const auto end = std::partition(w.begin(), w.end(), [](double v) { return !std::isnan(v); });
  std::sort(w.begin(), end);
  return w[W / 2];
}

}  // namespace

// Random windows with many ties, signed zeros, infinities and NaN runs (some
// windows hold more than half NaNs) against the median of each window copy;
// W spans both the short and the very long windows.
TEST(MovingMedian, EqualsTheMedianOfEachWindowCopy) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::uniform_int_distribution<int> pick(0, 99);
  const double specials[] = {0.0, -0.0, kInf, -kInf, kNaN};
  for (size_t W : {3, 5, 25, 63, 65, 301, 1535, 1537, 4001}) {
    const size_t n = W + 1500;
    std::vector<double> x(n);
    for (double& v : x) {
      const int r = pick(gen);
      v = r < 10 ? specials[r % 5] : static_cast<double>(r % 7) - 3;
    }
    std::fill_n(x.begin() + static_cast<ptrdiff_t>(n / 2), W / 2 + 2, kNaN);
    TVector src, dst;
    Set(src, x);
    dst.Resize(static_cast<int32_t>(n));
    MovingMedianSmooth(&src, 1, static_cast<int32_t>(n), &dst, static_cast<int32_t>(W));
    const size_t m = W / 2;
    size_t nans = 0;
    for (size_t e = m; e + m < n; ++e) {
      const double expected = WindowMedian(x, e - m, W);
      const double got = dst(static_cast<int32_t>(e + 1));
      if (std::isnan(expected)) {
        ++nans;
        ASSERT_TRUE(std::isnan(got)) << "W=" << W << " e=" << e + 1;
      } else {
        ASSERT_EQ(got, expected) << "W=" << W << " e=" << e + 1;
      }
    }
    EXPECT_GT(nans, 0u) << W;
  }
}

// ---- Savitzky-Golay tables ----------------------------------------------------------

// Every row is in lowest terms, with zeros beyond m; the parabola's value
// has unit gain (c_0 + 2 sum c_i = N) and the second derivative of a
// constant is 0 (c_0 + 2 sum c_i = 0).
TEST(GolayTables, LowestTermsAndGains) {
  for (size_t r = 0; r < 11; ++r) {
    const size_t m = r + 2;
    for (const TGolayTable* t : {&GolayPoly, &Golay2ndDeriv}) {
      const auto& row = (*t)[r];
      int32_t g = 0;
      int64_t sum = row[1];
      for (size_t i = 0; i < row.size(); ++i) g = std::gcd(g, row[i]);
      for (size_t i = 2; i <= m + 1; ++i) sum += 2 * int64_t{row[i]};
      for (size_t i = m + 2; i < row.size(); ++i) EXPECT_EQ(row[i], 0) << r;
      EXPECT_EQ(g, 1) << "row " << r;
      EXPECT_GT(row[0], 0);
      EXPECT_EQ(sum, t == &GolayPoly ? row[0] : 0) << r;
    }
  }
  EXPECT_EQ(GolayPoly[0][0], 35);
  EXPECT_EQ(Golay2ndDeriv[1][0], 42);
}

// ---- windowed-sinc kernels -----------------------------------------------------------

namespace {

// |sum_k h_k e^{-2 pi i f k}|
double Gain(const std::vector<double>& h, double f) {
  std::complex<double> s = 0;
  for (size_t k = 0; k < h.size(); ++k) s += h[k] * std::polar(1.0, -2 * std::numbers::pi * f * static_cast<double>(k));
  return std::abs(s);
}

}  // namespace

// A cut-off above 0.5 is 0.5, low-pass kernels sum to 1 and high-pass ones
// to 0; the band edges may come in either order; unknown window types mean
// no window; both containers receive the same values.
TEST(SincKernels, ListedProperties) {
  TDoubleArray a, b;
  CalcSincLPKernel(31, 0.7, 1, a);
  CalcSincLPKernel(31, 0.5, 1, b);
  EXPECT_EQ(a, b);
  for (int32_t type : {0, 1, 2}) {
    CalcSincLPKernel(31, 0.12, type, a);
    EXPECT_NEAR(std::accumulate(a.begin(), a.end(), 0.0), 1.0, 1e-14);
    CalcSincHPKernel(31, 0.12, type, a);
    EXPECT_NEAR(std::accumulate(a.begin(), a.end(), 0.0), 0.0, 1e-14);
  }
  CalcSincBSKernel(41, 0.3, 0.1, 2, a);
  CalcSincBSKernel(41, 0.1, 0.3, 2, b);
  EXPECT_EQ(a, b);
  CalcSincBPKernel(41, 0.3, 0.1, 2, a);
  CalcSincBPKernel(41, 0.1, 0.3, 2, b);
  EXPECT_EQ(a, b);
  CalcSincLPKernel(21, 0.2, 0, a);
  for (int32_t type : {3, -1}) {
    CalcSincLPKernel(21, 0.2, type, b);
    EXPECT_EQ(a, b);
  }
  // A cut-off of 0 gives a kernel of zeros, left unnormalised.
  CalcSincLPKernel(7, -0.2, 1, a);
  EXPECT_EQ(a, std::vector<double>(7, 0.0));

  using TVecFn = void (*)(int32_t, double, int32_t, TVector&);
  using TArrFn = void (*)(int32_t, double, int32_t, TDoubleArray&);
  const std::pair<TVecFn, TArrFn> single[] = {{CalcSincLPKernel, CalcSincLPKernel},
                                              {CalcSincHPKernel, CalcSincHPKernel}};
  for (const auto& [vf, af] : single) {
    TVector v;
    ChangeCounter events(v);
    vf(16, 0.2, 2, v);
    af(16, 0.2, 2, a);
    EXPECT_EQ(Get(v), a);
    EXPECT_EQ(events.count, 2);  // resizing, then the values
  }
  using TVecFn2 = void (*)(int32_t, double, double, int32_t, TVector&);
  using TArrFn2 = void (*)(int32_t, double, double, int32_t, TDoubleArray&);
  const std::pair<TVecFn2, TArrFn2> band[] = {{CalcSincBPKernel, CalcSincBPKernel},
                                              {CalcSincBSKernel, CalcSincBSKernel}};
  for (const auto& [vf, af] : band) {
    TVector v;
    vf(16, 0.2, 0.3, 1, v);
    af(16, 0.2, 0.3, 1, a);
    EXPECT_EQ(Get(v), a);
  }
}

// A length below 1 leaves a vector kernel as it was (no event) and empties
// an array kernel.
TEST(SincKernels, LengthBelowOne) {
  for (int32_t L : {0, -5}) {
    TVector v;
    Set(v, {1, 2, 3});
    ChangeCounter events(v);
    TDoubleArray a = {1, 2};
    CalcSincLPKernel(L, 0.2, 1, v);
    CalcSincHPKernel(L, 0.2, 1, v);
    CalcSincBPKernel(L, 0.1, 0.2, 1, v);
    CalcSincBSKernel(L, 0.1, 0.2, 1, v);
    EXPECT_EQ(Get(v), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(events.count, 0);
    CalcSincBSKernel(L, 0.1, 0.2, 1, a);
    EXPECT_TRUE(a.empty());
  }
}

// The four kernels pass and stop what their names say (Blackman window,
// 101 taps: transition about 0.05 wide, stop band below -70 dB).
TEST(SincKernels, FrequencyResponse) {
  TDoubleArray h;
  struct Probe {
    double f, gain;
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<Probe> probes;
  } cases[] = {
      {"LP", [&] { CalcSincLPKernel(101, 0.1, 2, h); }, {{0, 1}, {0.04, 1}, {0.16, 0}, {0.45, 0}}},
      {"HP", [&] { CalcSincHPKernel(101, 0.1, 2, h); }, {{0, 0}, {0.04, 0}, {0.16, 1}, {0.5, 1}}},
      {"BP", [&] { CalcSincBPKernel(101, 0.3, 0.15, 2, h); }, {{0, 0}, {0.08, 0}, {0.225, 1}, {0.37, 0}}},
      {"BS", [&] { CalcSincBSKernel(101, 0.3, 0.15, 2, h); }, {{0, 1}, {0.08, 1}, {0.225, 0}, {0.37, 1}}},
  };
  for (const auto& c : cases) {
    c.make();
    for (const auto& p : c.probes) EXPECT_NEAR(Gain(h, p.f), p.gain, 1e-3) << c.what << " f=" << p.f;
  }
}

// ---- MovingKernelFilter ---------------------------------------------------------------

namespace {

// The definition: y_e = sum_{j=1..K} x_{clamp(e + j - K div 2 - 1)} k_j,
// summed in j order.
std::vector<double> DirectConvolution(const std::vector<double>& x, int first, int last, const std::vector<double>& k) {
  const int K = static_cast<int>(k.size());
  std::vector<double> y;
  for (int e = first; e <= last; ++e) {
    double s = 0;
    for (int j = 1; j <= K; ++j) {
      const int idx = std::clamp(e + j - K / 2 - 1, first, last);
      s += x[static_cast<size_t>(idx - 1)] * k[static_cast<size_t>(j - 1)];
    }
    y.push_back(s);
  }
  return y;
}

}  // namespace

// Worked by hand: x = 1, 2, 4, ..., 32 over 2..5 with kernel (1, 2, 3) gives
// 2 + 4 + 12, 2 + 8 + 24, 4 + 16 + 48, 8 + 32 + 48 (edges repeated); the
// even kernel (1, 10) weighs x_{e-1} and x_e. The destination takes the
// source's size, one event.
TEST(MovingKernelFilter, HandComputedWithClampedEdges) {
  TVector src, k, dst;
  Set(src, {1, 2, 4, 8, 16, 32});
  Set(k, {1, 2, 3});
  Set(dst, {7, 7, 7});
  ChangeCounter events(dst);
  MovingKernelFilter(&src, 5, 2, &dst, &k);
  EXPECT_EQ(Get(dst), (std::vector<double>{18, 34, 68, 88, 0, 0}));
  EXPECT_EQ(events.count, 2);  // resizing, then the values
  Set(k, {1, 10});
  MovingKernelFilter(&src, 1, 6, &dst, &k);
  EXPECT_EQ(Get(dst), (std::vector<double>{11, 21, 42, 84, 168, 336}));
}

TEST(MovingKernelFilter, Errors) {
  TVector src, k, dst;
  Set(src, Ramp(10, [](double x) { return x; }));
  Set(k, {1, 2, 3});
  const std::string undefined = "MovingKernelfilter: SourceVec, DestVec and/or FilterKernel is undefined";
  EXPECT_EQ(Math2Message([&] { MovingKernelFilter(nullptr, 1, 10, &dst, &k); }), undefined);
  EXPECT_EQ(Math2Message([&] { MovingKernelFilter(&src, 1, 10, nullptr, &k); }), undefined);
  EXPECT_EQ(Math2Message([&] { MovingKernelFilter(&src, 1, 10, &dst, nullptr); }), undefined);
  const std::string range =
      "MovingKernelfilter: specified range for smoothing is smaller than the length of the kernel";
  EXPECT_EQ(Math2Message([&] { MovingKernelFilter(&src, 4, 6, &dst, &k); }), range);
  EXPECT_EQ(Math2Message([&] { MovingKernelFilter(&src, 9, 30, &dst, &k); }), range);  // clamped to 9..10
  EXPECT_EQ(dst.NrOfElem(), 1);
  EXPECT_NO_THROW(MovingKernelFilter(&src, 4, 7, &dst, &k));
}

// Long signals and kernels of odd and even length over sub-ranges: exactly
// the direct sum (same order of summation); the destination may be the
// source or the kernel.
TEST(MovingKernelFilter, EqualsTheDirectSum) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> x(3000);
  for (double& v : x) v = u(gen);
  for (size_t K : {1, 2, 8, 101, 600}) {
    std::vector<double> kern(K);
    for (double& v : kern) v = u(gen);
    TVector src, k, dst;
    Set(src, x);
    Set(k, kern);
    for (auto [first, last] : {std::pair{1, 3000}, std::pair{700, 1999}}) {
      MovingKernelFilter(&src, first, last, &dst, &k);
      const std::vector<double> expected = DirectConvolution(x, first, last, kern);
      ASSERT_EQ(std::vector<double>(dst.Data(), dst.Data() + expected.size()), expected) << K;

      TVector same, kernAsDest;
      Set(same, x);
      MovingKernelFilter(&same, first, last, &same, &k);
      EXPECT_EQ(std::vector<double>(same.Data(), same.Data() + expected.size()), expected) << K;
      Set(kernAsDest, kern);
      MovingKernelFilter(&src, first, last, &kernAsDest, &kernAsDest);
      EXPECT_EQ(std::vector<double>(kernAsDest.Data(), kernAsDest.Data() + expected.size()), expected) << K;
    }
  }
}

// ---- Chebyshev design ------------------------------------------------------------------

namespace {

struct TDesign {
  double a0 = 0;
  std::vector<double> a, b;  // a_1..a_P, b_1..b_P
};

TDesign Design(int32_t NPoles, bool HighPass, double f, double Ripple) {
  TMatrix m;
  TDesign d;
  CalcChebFilterCoeffs(NPoles, HighPass, f, Ripple, d.a0, m);
  EXPECT_EQ(m.NrOfColumns(), 2);
  EXPECT_EQ(m.NrOfRows(), NPoles);
  for (int32_t k = 1; k <= NPoles; ++k) {
    d.a.push_back(m(1, k));
    d.b.push_back(m(2, k));
  }
  return d;
}

// |H(e^{2 pi i f})| of y_n = a0 x_n + sum (a_k x_{n-k} + b_k y_{n-k}).
double Gain(const TDesign& d, double f) {
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f);
  std::complex<double> num = d.a0, den = 1, zk = 1;
  for (size_t k = 0; k < d.a.size(); ++k) {
    zk *= z1;
    num += d.a[k] * zk;
    den -= d.b[k] * zk;
  }
  return std::abs(num / den);
}

}  // namespace

TEST(ChebDesign, ChecksInOrderWithTheirMessages) {
  struct Case {
    int32_t np;
    double f, ripple;
    std::string text;
  } cases[] = {
      {3, 0.1, 0.5, "NPoles must be even"},       {21, 0.1, 0.5, "NPoles must be even"},
      {-3, 0.1, 0.5, "NPoles must be even"},      {3, 0.6, 30, "NPoles must be even"},
      {22, 0.1, 0.5, "NPoles is out of range"},   {-2, 0.1, 0.5, "NPoles is out of range"},
      {22, 0.6, 30, "NPoles is out of range"},    {4, 0.1, 30, "invalid Ripple value"},
      {4, 0.1, -0.1, "invalid Ripple value"},     {4, 0.1, kNaN, "invalid Ripple value"},
      {4, 0.6, 30, "invalid Ripple value"},       {4, 0.6, 0.5, "invalid cutoff frequency"},
      {4, -0.1, 0.5, "invalid cutoff frequency"}, {4, 0, 0.5, "invalid cutoff frequency"},
      {4, 0.5, 0.5, "invalid cutoff frequency"},  {4, kNaN, 0, "invalid cutoff frequency"},
  };
  for (const auto& c : cases) {
    for (bool hp : {false, true}) {
      TMatrix m;
      m.Resize(3, 1);
      double a0 = 42;
      EXPECT_EQ(Math2Message([&] { CalcChebFilterCoeffs(c.np, hp, c.f, c.ripple, a0, m); }),
                "CalcChebFilterCoeffs: " + c.text)
          << c.np << " " << c.f << " " << c.ripple;
      EXPECT_EQ(a0, 42);
      EXPECT_EQ(m.NrOfColumns(), 3);
    }
  }
  // Ripple 29 and 20 poles are the largest accepted values.
  EXPECT_NO_THROW(Design(20, false, 0.25, 29));
}

// Unit gain at zero frequency for a low-pass (a0 + sum a_k = 1 - sum b_k)
// and at 0.5 for a high-pass (the same with alternating signs).
TEST(ChebDesign, UnitGainWhereThePassbandIs) {
  for (bool hp : {false, true}) {
    const TDesign d = Design(4, hp, 0.1, 0.5);
    double sa = d.a0, sb = 0, sign = 1;
    for (size_t k = 0; k < d.a.size(); ++k) {
      sign = hp ? -sign : 1;
      sa += sign * d.a[k];
      sb += sign * d.b[k];
    }
    EXPECT_NEAR(sa, 1 - sb, 1e-14) << hp;
  }
  // No poles: the identity.
  const TDesign id = Design(0, false, 0.2, 1);
  EXPECT_EQ(id.a0, 1);
}

// The designs keep their promises: the passband swings between 1 and
// 100 / (100 - Ripple) (1 for Butterworth), and the gain at the cut-off is
// the passband peak over sqrt(2); the stop band falls away.
TEST(ChebDesign, RippleAndCutOff) {
  struct Case {
    int32_t np;
    bool hp;
    double f, ripple;
  } cases[] = {{2, false, 0.25, 5}, {4, false, 0.1, 0.5}, {4, true, 0.1, 0.5}, {6, true, 0.3, 10}, {8, false, 0.05, 0},
               {8, true, 0.4, 0},   {8, false, 0.2, 29},  {10, true, 0.2, 2},  {12, false, 0.3, 1}};
  for (const auto& c : cases) {
    const TDesign d = Design(c.np, c.hp, c.f, c.ripple);
    const double peak = 100 / (100 - c.ripple);
    // The ripple band of a Chebyshev filter ends at fp: with the bilinear
    // prewarping, tan(pi fp) = tan(pi f) / cosh(acosh(1 / eps) / N) for a
    // low-pass (times for a high-pass), eps = sqrt(peak^2 - 1).
    double fp = c.f;
    if (c.ripple > 0) {
      const double k = std::cosh(std::acosh(1 / std::sqrt(peak * peak - 1)) / c.np);
      const double t = std::tan(std::numbers::pi * c.f);
      fp = std::atan(c.hp ? t * k : t / k) / std::numbers::pi;
    }
    double lo = kInf, hi = 0;
    for (int i = 0; i <= 4000; ++i) {
      const double f = c.hp ? fp + (0.5 - fp) * i / 4000 : fp * i / 4000;
      const double g = Gain(d, f);
      lo = std::min(lo, g);
      hi = std::max(hi, g);
    }
    const std::string what = std::to_string(c.np) + (c.hp ? " HP " : " LP ") + std::to_string(c.f);
    EXPECT_NEAR(hi, peak, 1e-4 * peak) << what;
    EXPECT_NEAR(Gain(d, c.f), peak / std::sqrt(2.0), 1e-9) << what;
    EXPECT_NEAR(lo, c.ripple > 0 ? 1.0 : Gain(d, fp), 1e-9) << what;
    const double stop = c.hp ? c.f / 4 : c.f + (0.5 - c.f) * 0.75;
    EXPECT_LT(Gain(d, stop), 0.1) << what;
  }
}

// ---- ChebychevFilter -------------------------------------------------------------------

namespace {

void CoeffMatrix(const TDesign& d, TMatrix& m) {
  m.Resize(2, static_cast<int32_t>(d.a.size()));
  for (size_t k = 0; k < d.a.size(); ++k) {
    m.SetVal(1, static_cast<int32_t>(k + 1), d.a[k]);
    m.SetVal(2, static_cast<int32_t>(k + 1), d.b[k]);
  }
}

}  // namespace

TEST(ChebychevFilter, ShapeOfTheCoefficientMatrix) {
  TVector src, dst;
  Set(src, Ramp(50, [](double k) { return k; }));
  dst.Resize(50);
  const std::string msg = "ChebychevFilter: coefficient matrix must have 2 columns and at most 20 rows";
  for (auto [cols, rows] : {std::pair{1, 4}, std::pair{3, 4}, std::pair{0, 0}, std::pair{2, 21}}) {
    TMatrix m;
    m.Resize(cols, rows);
    EXPECT_EQ(Math2Message([&] { ChebychevFilter(src, 1, 50, dst, 1, m); }), msg) << cols << "x" << rows;
  }
  TMatrix ok;
  ok.Resize(2, 3);  // an odd order is a valid recursion
  EXPECT_NO_THROW(ChebychevFilter(src, 1, 50, dst, 1, ok));
  // No rows and a0 = 1: the identity.
  ok.Resize(2, 0);
  ChebychevFilter(src, 1, 50, dst, 1, ok);
  EXPECT_EQ(Get(dst), Get(src));
}

// Elements outside FirstElem..LastElem and outside the destination stay as
// they were; the destination may be the source; one event.
TEST(ChebychevFilter, WritesOnlyTheRange) {
  const TDesign d = Design(4, false, 0.1, 0.5);
  TMatrix m;
  CoeffMatrix(d, m);
  TVector src, dst, same, small;
  std::vector<double> x = Ramp(60, [](double k) { return std::sin(0.3 * k); });
  Set(src, x);
  Set(same, x);
  Set(dst, std::vector<double>(60, 9));
  ChangeCounter events(dst);
  ChebychevFilter(src, 11, 50, dst, d.a0, m);
  EXPECT_EQ(events.count, 1);
  for (int e : {1, 10, 51, 60}) EXPECT_EQ(dst(e), 9) << e;
  for (int e : {11, 30, 50}) EXPECT_NE(dst(e), 9) << e;
  ChebychevFilter(same, 11, 50, same, d.a0, m);
  EXPECT_EQ(std::vector<double>(same.Data() + 10, same.Data() + 50),
            std::vector<double>(dst.Data() + 10, dst.Data() + 50));
  EXPECT_EQ(same(60), x[59]);
  // A destination shorter than LastElem receives what fits.
  Set(small, std::vector<double>(20, 9));
  ChebychevFilter(src, 11, 50, small, d.a0, m);
  EXPECT_EQ(std::vector<double>(small.Data() + 10, small.Data() + 20),
            std::vector<double>(dst.Data() + 10, dst.Data() + 20));
  // A range outside the destination writes nothing.
  ChebychevFilter(src, 30, 25, small, d.a0, m);
  ChebychevFilter(src, -9, 0, small, d.a0, m);
  EXPECT_EQ(small(1), 9);
}

// Forward and backward passes cancel the phase: a pulse symmetric about
// sample 1000, far from both ends (the slowest pole decays as 0.95^n),
// comes out symmetric about it, and the level of a constant signal is kept
// (unit gain) away from the ends.
TEST(ChebychevFilter, ZeroPhase) {
  const TDesign d = Design(6, false, 0.08, 1);
  TMatrix m;
  CoeffMatrix(d, m);
  TVector src, dst;
  Set(src, Ramp(2000, [](double k) { return std::exp(-0.01 * (k - 1000) * (k - 1000)); }));
  dst.Resize(2000);
  ChebychevFilter(src, 1, 2000, dst, d.a0, m);
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(dst(1000 + i), dst(1000 - i), 1e-12) << i;
  EXPECT_GT(dst(1000), 0.9);
  Set(src, std::vector<double>(2000, 2.5));
  ChebychevFilter(src, 1, 2000, dst, d.a0, m);
  EXPECT_NEAR(dst(1000), 2.5, 1e-10);  // the normalised gain is exact to ~1e-16 / (1 - sum b)
}
