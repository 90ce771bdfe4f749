// TFastFourier: size rule, sample access, windows, read-outs, extrema,
// RMS, line/frequency conversion, messages and memory failures.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/fourier.h"

namespace {

using namespace Zel_fourier;
using zel_test::RelNear;
constexpr double pi = std::numbers::pi;

// A component named "FFT" of size n.
struct Fourier : ::testing::Test {
  TFastFourier f;
  Fourier() { f.SetName("FFT"); }
  void Resize(int32_t n) { f.SetNumData(n); }
  // Real samples x(k), k = 0 ... N - 1, imaginary parts 0.
  template <class F>
  void SetReal(F x) {
    for (int32_t k = 0; k < f.SpectrumSize(); ++k) f.SetRealVal(k + 1, x(k));
  }
};

TEST_F(Fourier, NewComponent) {
  EXPECT_EQ(f.SpectrumSize(), 256);
  EXPECT_EQ(f.FData.size(), 512u);
  EXPECT_EQ(f.WeightingWindow(), fwRectangle);
  for (int32_t i : {1, 128, 256}) {
    EXPECT_EQ(f.RealSpec(i), 0.0);
    EXPECT_EQ(f.ImagSpec(i), 0.0);
    EXPECT_EQ(f.WgtFunction(i), 1.0);
  }
}

// Setting the size always clears the samples and sets the user weights to
// 0.0, also for the current size.
TEST_F(Fourier, SettingTheSizeClearsSamplesAndWeights) {
  f.SetRealVal(1, 5);
  f.SetImagVal(256, -2);
  f.SetNumData(256);
  EXPECT_EQ(f.SpectrumSize(), 256);
  EXPECT_EQ(f.RealSpec(1), 0.0);
  EXPECT_EQ(f.ImagSpec(256), 0.0);
  EXPECT_EQ(f.WgtFunction(1), 0.0);
  EXPECT_EQ(f.WgtFunction(256), 0.0);
  Resize(1);
  EXPECT_EQ(f.FData.size(), 2u);
  Resize(1 << 12);
  EXPECT_EQ(f.FData.size(), size_t(2) << 12);
}

// Sizes other than 1, 2, 4, ... 2^23 raise the message and change nothing;
// that includes values whose 24 low-order bits hold one set bit but which
// have bits above them (2^24 + 4, or a negative value): such a size is not
// a power of two in range and would break the transform.
TEST_F(Fourier, SizeMustBeAPowerOfTwoUpTo2To23) {
  Resize(16);
  f.SetRealVal(3, 7);
  f.SetWgtVal(3, 0.5);
  for (int32_t a : {0, -1, 3, 384, 1 << 24, (1 << 24) + 4, std::numeric_limits<int32_t>::min() + 4,
                    std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(a);
    try {
      f.SetNumData(a);
      ADD_FAILURE() << "no exception";
    } catch (const EZELFourierError& e) {
      EXPECT_STREQ(e.what(), "Component \"FFT\": data length must be power of 2");
    }
    EXPECT_EQ(f.SpectrumSize(), 16);
    EXPECT_EQ(f.RealSpec(3), 7.0);
    EXPECT_EQ(f.WgtFunction(3), 0.5);
  }
}

TEST_F(Fourier, IndexedAccessOutsideIsSilent) {
  Resize(8);
  for (int32_t ix : {0, -1, 9, std::numeric_limits<int32_t>::min()}) {
    f.SetRealVal(ix, 1);
    f.SetImagVal(ix, 1);
    f.SetWgtVal(ix, 1);
    EXPECT_EQ(f.RealSpec(ix), 0.0);
    EXPECT_EQ(f.ImagSpec(ix), 0.0);
    EXPECT_EQ(f.WgtFunction(ix), 0.0);
  }
  for (double v : f.FData) EXPECT_EQ(v, 0.0);
  for (int32_t i = 1; i <= 8; ++i) f.SetRealVal(i, i);
  // lines beyond 0 ... N/2 (phase and sine coefficient: 1 ... N/2)
  for (int32_t ix : {-1, 5, 1000}) {
    EXPECT_EQ(f.PowerSpec(ix), 0.0);
    EXPECT_EQ(f.Magnitude(ix), 0.0);
    EXPECT_EQ(f.Phase(ix), 0.0);
    EXPECT_EQ(f.FourSerSinCoeff(ix), 0.0);
    EXPECT_EQ(f.FourSerCosCoeff(ix), 0.0);
  }
  EXPECT_EQ(f.Phase(0), 0.0);
  EXPECT_EQ(f.FourSerSinCoeff(0), 0.0);
}

TEST_F(Fourier, SamplesAreInterleavedInFData) {
  Resize(4);
  f.SetRealVal(2, 1.5);
  f.SetImagVal(2, -2.5);
  EXPECT_EQ(f.FData[2], 1.5);
  EXPECT_EQ(f.FData[3], -2.5);
  f.FData[6] = 4;
  EXPECT_EQ(f.RealSpec(4), 4.0);
  f.Clear();
  f.SetRealVal(1, 1);
  f.SetImagVal(1, 2);
  f.ClearImag();
  EXPECT_EQ(f.RealSpec(1), 1.0);
  EXPECT_EQ(f.ImagSpec(1), 0.0);
  f.SetImagVal(1, 2);
  f.ClearReal();
  EXPECT_EQ(f.RealSpec(1), 0.0);
  EXPECT_EQ(f.ImagSpec(1), 2.0);
}

// x[k] = a0 + a cos(2 pi n k / N) + b sin(2 pi n k / N): with the positive
// exponent line n holds N/2 (a + i b) and its mirror N/2 (a - i b), so the
// read-outs give the series coefficients.
TEST_F(Fourier, SinusoidsGiveTheirSeriesCoefficients) {
  struct Case {
    int32_t n, line;
    double a0, a, b;
  };
  for (const Case& c :
       {Case{64, 5, 0, 0, 1}, Case{64, 1, 0.25, 2, 0}, Case{256, 31, -1, 0.6, -0.8}, Case{8, 3, 0, 1.5, 2}}) {
    SCOPED_TRACE("N " + std::to_string(c.n) + ", line " + std::to_string(c.line));
    Resize(c.n);
    SetReal([&](int32_t k) {
      const double t = 2 * pi * c.line * k / c.n;
      return c.a0 + c.a * std::cos(t) + c.b * std::sin(t);
    });
    f.Transform();
    const double tol = 1e-12;
    EXPECT_NEAR(f.RealSpec(c.line + 1), c.n / 2.0 * c.a, tol * c.n);
    EXPECT_NEAR(f.ImagSpec(c.line + 1), c.n / 2.0 * c.b, tol * c.n);
    EXPECT_NEAR(f.FourSerCosCoeff(c.line), c.a, tol);
    EXPECT_NEAR(f.FourSerSinCoeff(c.line), c.b, tol);
    EXPECT_NEAR(f.FourSerCosCoeff(0), c.a0, tol);
    EXPECT_NEAR(f.Magnitude(c.line), std::hypot(c.a, c.b), tol);
    EXPECT_NEAR(f.PowerSpec(c.line), c.n / 2.0 * (c.a * c.a + c.b * c.b), tol * c.n);
    EXPECT_NEAR(f.PowerMax(), f.PowerSpec(c.line), tol * c.n);
    EXPECT_NEAR(f.MagniMax(), std::hypot(c.a, c.b), tol);
    EXPECT_NEAR(f.Magnitude(c.line + 1), 0.0, tol);
  }
}

// A constant c: all in line 0; the extrema of power and magnitude skip it.
TEST_F(Fourier, ConstantInput) {
  Resize(16);
  SetReal([](int32_t) { return -3.0; });
  f.Transform();
  EXPECT_EQ(f.FourSerCosCoeff(0), -3.0);
  EXPECT_EQ(f.Magnitude(0), 3.0);
  EXPECT_EQ(f.PowerSpec(0), 9.0 * 16);
  EXPECT_EQ(f.Phase(0), 0.0);
  EXPECT_EQ(f.PowerMax(), 0.0);
  EXPECT_EQ(f.MagniMax(), 0.0);
}

// +1, -1, ...: all energy in line N/2, its own mirror, which counts twice;
// PowerMax does not search line N/2, MagniMax does.
TEST_F(Fourier, AlternatingInputFillsTheNyquistLine) {
  Resize(32);
  SetReal([](int32_t k) { return k % 2 == 0 ? 1.0 : -1.0; });
  f.Transform();
  EXPECT_EQ(f.RealSpec(17), 32.0);
  EXPECT_EQ(f.FourSerCosCoeff(16), 2.0);
  EXPECT_EQ(f.Magnitude(16), 2.0);
  EXPECT_EQ(f.PowerSpec(16), 2.0 * 32 * 32 / 32);
  EXPECT_EQ(f.MagniMax(), 2.0);
  EXPECT_EQ(f.PowerMax(), 0.0);
}

// Phase: principal arc tangent of line L alone; Re = 0 gives +pi/2 for a
// positive and -pi/2 for any other imaginary part (0 included).
TEST_F(Fourier, PhaseOfLine) {
  struct Case {
    double re, im, phase;
  };
  Resize(8);
  for (const Case& c : {Case{1, 1, pi / 4}, Case{-1, 1, -pi / 4}, Case{-2, 0, 0}, Case{0, 3, pi / 2},
                        Case{0, -3, -pi / 2}, Case{0, 0, -pi / 2}}) {
    f.FData[2] = c.re;
    f.FData[3] = c.im;
    f.FData[14] = 100;  // the mirror plays no part
    EXPECT_EQ(f.Phase(1), c.phase) << c.re << ", " << c.im;
  }
}

// Transform weights the samples in place: a following inverse transform
// returns the weighted block (samples all 1 + i give the weights in both
// parts). Values of the window formulas at N = 8, i = 1 ... 8 (centre at
// i = 4; Hamming by hand: 25/46 +- 21/46 cos(...); the others evaluated
// from the same formulas in Python).
TEST_F(Fourier, WindowsWeightBothPartsInPlace) {
  struct Case {
    TFastFourierWgtWin w;
    std::vector<double> weights;
  };
  const std::vector<Case> cases = {
      {fwRectangle, {1, 1, 1, 1, 1, 1, 1, 1}},
      {fwTriangle, {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25}},
      {fwCos2, {0.1464466094067263, 0.5, 0.8535533905932737, 1, 0.8535533905932737, 0.5, 0.1464466094067263, 0}},
      {fwGauss,
       {0.07955950871822769, 0.32465246735834974, 0.7548396019890073, 1, 0.7548396019890073, 0.32465246735834974,
        0.07955950871822769, 0.011108996538242306}},
      {fwHamming,
       {0.22066864359402483, 0.543478261, 0.8662878784059751, 1, 0.8662878784059751, 0.543478261, 0.22066864359402483,
        0.086956522}},
      {fwBlackman,
       {0.07546905673400799, 0.349742, 0.7777109432659921, 0.999998, 0.7777109432659921, 0.349742, 0.07546905673400799,
        0.006878}},
      {fwBlkmHarris,
       {0.021735837018679628, 0.21747, 0.6957641629813204, 1, 0.6957641629813204, 0.21747, 0.021735837018679628,
        0.00006}},
      {fwBlkmNuttall,
       {0.025205566515401824, 0.2269824, 0.7019582334845982, 1, 0.7019582334845982, 0.2269824, 0.025205566515401824,
        0.0003628}},
      {fwUserDef, {2, 0, -1, 0.5, 3, 1, 1, 7}},
  };
  Resize(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.w));
    for (int32_t i = 1; i <= 8; ++i) f.SetWgtVal(i, c.w == fwUserDef ? c.weights[size_t(i - 1)] : 9.0);
    f.SetWgtWin(c.w);
    // twice: the second run uses the weights kept from the first
    for (int run = 0; run < 2; ++run) {
      for (int32_t i = 1; i <= 8; ++i) {
        f.SetRealVal(i, 1);
        f.SetImagVal(i, 1);
      }
      f.Transform();
      f.InverseTransform();
      for (int32_t i = 1; i <= 8; ++i) {
        EXPECT_NEAR(f.RealSpec(i), c.weights[size_t(i - 1)], 1e-14) << "i = " << i;
        EXPECT_NEAR(f.ImagSpec(i), c.weights[size_t(i - 1)], 1e-14) << "i = " << i;
      }
    }
  }
}

TEST_F(Fourier, WindowsOfLengthOne) {
  Resize(1);
  for (TFastFourierWgtWin w : {fwTriangle, fwHamming}) {
    f.SetWgtWin(w);
    f.SetRealVal(1, 3);
    f.Transform();
    // triangle: nothing weighted; Hamming at i = 1, u = 1/2: 25/46 - 21/46
    EXPECT_NEAR(f.RealSpec(1), w == fwTriangle ? 3.0 : 3 * 0.086956522, 1e-15);
  }
}

TEST_F(Fourier, RoundTrip) {
  Resize(1024);
  std::vector<double> x(2048);
  for (size_t k = 0; k < x.size(); ++k) x[k] = std::sin(0.37 * double(k * k)) + 0.5;
  std::copy(x.begin(), x.end(), f.FData.begin());
  f.Transform();
  f.InverseTransform();
  for (size_t k = 0; k < x.size(); ++k) ASSERT_NEAR(f.FData[k], x[k], 1e-14) << k;
}

// RMS: bounds clamped into 0 ... N/2 and ordered. Over all lines of a real
// signal without a Nyquist component it is the signal's own root mean
// square (Parseval); one sinusoid of amplitude A gives A / sqrt(2).
TEST_F(Fourier, RootMeanSquareOfLines) {
  Resize(64);
  SetReal([](int32_t k) { return 1.5 + 4 * std::sin(2 * pi * 3 * k / 64) - std::cos(2 * pi * 10 * k / 64); });
  f.Transform();
  EXPECT_TRUE(RelNear(f.RMS(3, 3), 4 / std::sqrt(2.0), 1e-14));
  EXPECT_TRUE(RelNear(f.RMS(10, 10), 1 / std::sqrt(2.0), 1e-14));
  EXPECT_TRUE(RelNear(f.RMS(0, 0), 1.5, 1e-14));
  EXPECT_EQ(f.RMS(10, 3), f.RMS(3, 10));
  EXPECT_EQ(f.RMS(-5, 1000000), f.RMS(0, 32));
  // mean square 1.5^2 + 4^2 / 2 + 1 / 2
  EXPECT_TRUE(RelNear(f.RMS(-5, 1000000), std::sqrt(2.25 + 8 + 0.5), 1e-14));
  EXPECT_NEAR(f.RMS(4, 9), 0.0, 1e-14);
}

// Where the plain sum of squares overflows, RMS and MagniMax still give the
// finite result.
TEST_F(Fourier, HugeSpectraStayFinite) {
  Resize(4);
  SetReal([](int32_t) { return 1e200; });
  f.Transform();
  EXPECT_TRUE(RelNear(f.RMS(0, 2), 1e200, 1e-15));
  f.Clear();
  f.FData[2] = 1e300;  // line 1 and its mirror
  f.FData[6] = 1e300;
  EXPECT_TRUE(RelNear(f.Magnitude(1), 5e299, 1e-15));
  EXPECT_TRUE(RelNear(f.MagniMax(), 5e299, 1e-15));
}

TEST_F(Fourier, FrequenciesOfLines) {
  Resize(16);
  const double dt = 0.001;  // 1 kHz sampling: lines 62.5 Hz apart
  EXPECT_EQ(f.FreqOfLine(3, dt), 187.5);
  EXPECT_EQ(f.FreqOfLine(8, dt), 500.0);
  for (int32_t ix : {0, -1, 9}) EXPECT_EQ(f.FreqOfLine(ix, dt), 0.0);
  struct Case {
    double freq;
    int32_t line;
  };
  for (const Case& c :
       {Case{187.5, 3}, Case{190, 3}, Case{156.25, 2}, Case{218.75, 4}, Case{500, 8}, Case{531.25, 8}, Case{562.5, 0},
        Case{31.25, 0}, Case{31.3, 1}, Case{-187.5, 0}, Case{std::nan(""), 0}, Case{1e300, 0}}) {
    EXPECT_EQ(f.LineOfFreq(c.freq, dt), c.line) << c.freq;
  }
  EXPECT_EQ(f.LineOfFreq(187.5, 0), 0);
  EXPECT_EQ(f.FreqOfLine(3, 0), std::numeric_limits<double>::infinity());
  Resize(1);
  for (int32_t ix : {0, 1}) EXPECT_EQ(f.FreqOfLine(ix, dt), 0.0);
}

// The extrema are cached: sample setters, clearing and transforms renew
// them, direct writes to FData and window settings do not.
TEST_F(Fourier, ExtremaAreCachedUntilTheDataChange) {
  Resize(4);
  f.SetRealVal(1, 2);
  f.SetImagVal(2, -3);
  EXPECT_EQ(f.RealMax(), 2.0);
  EXPECT_EQ(f.RealMin(), 0.0);
  EXPECT_EQ(f.ImagMax(), 0.0);
  EXPECT_EQ(f.ImagMin(), -3.0);
  f.FData[0] = 10;
  f.SetWgtVal(1, 5);
  f.SetWgtWin(fwHamming);
  EXPECT_EQ(f.RealMax(), 2.0);  // stale by design
  f.SetImagVal(4, 1);
  EXPECT_EQ(f.RealMax(), 10.0);
  EXPECT_EQ(f.ImagMax(), 1.0);
  f.ClearReal();
  EXPECT_EQ(f.RealMax(), 0.0);
  f.FData[2] = -7;
  f.ClearImag();
  EXPECT_EQ(f.RealMin(), -7.0);
  f.FData[2] = 0;
  f.Clear();
  EXPECT_EQ(f.RealMin(), 0.0);
  f.FData[0] = 4;
  f.InverseTransform();  // x = (1, 1, 1, 1)
  EXPECT_EQ(f.RealMin(), 1.0);
}

// A failed allocation in SetNumData leaves size, samples and weights as
// they were, also when the sample array could be allocated and only the
// weights could not.
TEST(FourierMemory, FailedResizeKeepsEverything) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  auto child = [] {
    TFastFourier f;
    f.SetName("F");
    f.SetNumData(16);
    f.SetRealVal(3, 7);
    f.SetWgtVal(3, 0.5);
    // 2^23 samples take 128 MiB, their weights 64 MiB more: room for the
    // first only
    const rlim_t room = zel_test::AddressSpaceInUse() + (160u << 20);
    rlimit lim{room, room};
    setrlimit(RLIMIT_AS, &lim);
    try {
      f.SetNumData(1 << 23);
    } catch (const EZELFourierError& e) {
      const bool ok = std::string(e.what()) == "Component \"F\": not enough memory on heap" && f.SpectrumSize() == 16 &&
                      f.FData.size() == 32 && f.RealSpec(3) == 7 && f.WgtFunction(3) == 0.5 && f.WgtFunction(16) == 0.0;
      std::exit(ok ? 0 : 2);
    }
    std::exit(1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

// Without room for the transform's tables and the window weights the
// transform still runs (textbook radix-2 form, weights computed per sample)
// and gives the same results.
TEST(FourierMemory, TransformWithoutRoomForTables) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  auto child = [] {
    const int32_t n = 1 << 15;  // tables and weights of 256 KiB each
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    TFastFourier f;
    f.SetNumData(n);
    const rlim_t room = zel_test::AddressSpaceInUse() + (128u << 10);
    rlimit lim{room, room};
    setrlimit(RLIMIT_AS, &lim);
    int bad = 0;
    for (int32_t k = 0; k < n; ++k) f.SetRealVal(k + 1, std::sin(2 * pi * 7 * k / n));
    f.Transform();
    bad += std::fabs(f.ImagSpec(8) - n / 2.0) > 1e-9 * n;
    bad += std::fabs(f.FourSerSinCoeff(7) - 1) > 1e-12;
    bad += f.MagniMax() > 1 + 1e-12;
    for (int32_t k = 1; k <= n; ++k) {
      f.SetRealVal(k, 1);
      f.SetImagVal(k, 0);
    }
    f.SetWgtWin(fwHamming);
    f.Transform();
    f.InverseTransform();
    // centre n/2: 1; n/4 and 3n/4: 25/46; n: 2/46
    bad += std::fabs(f.RealSpec(n / 2) - 1) > 1e-13;
    bad += std::fabs(f.RealSpec(n / 4) - 0.543478261) > 1e-13;
    bad += std::fabs(f.RealSpec(n) - 0.086956522) > 1e-13;
    std::exit(bad);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
