// TWavelet1D: settings and messages, the step and level loops by hand,
// reconstruction in the three edge modes, PyWavelets reference values and
// memory failures.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/wavelet.h"

namespace {

using namespace Zel_wavelet;

const double r2 = std::sqrt(2.0);

struct Wavelet : ::testing::Test {
  TWavelet1D w;
  Wavelet() { w.SetName("WL"); }
  void Load(const std::vector<double>& x) {
    w.SetNumData(int32_t(x.size()));
    for (size_t i = 0; i < x.size(); ++i) w.SetDataVal(int32_t(i + 1), x[i]);
  }
  std::vector<double> Values() const {
    std::vector<double> v(size_t(w.Size()));
    for (int32_t i = 1; i <= w.Size(); ++i) v[size_t(i - 1)] = w.Data(i);
    return v;
  }
};

std::vector<double> Pseudo(size_t n, uint64_t seed) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = std::sin(0.7 * double(i * i + seed)) + 0.3 * std::cos(double(i));
  return x;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "index " << i;
}

TEST_F(Wavelet, NewComponent) {
  EXPECT_EQ(w.Size(), 256);
  EXPECT_EQ(w.Order(), 2);
  EXPECT_EQ(w.WaveletFamily(), wlfDaubechies);
  EXPECT_EQ(w.SignalExtMode(), wseWrap);
  for (int32_t i : {1, 100, 256}) EXPECT_EQ(w.Data(i), 0.0);
  w.SetSigExtMode(wseSymmetric);
  EXPECT_EQ(w.SignalExtMode(), wseSymmetric);
  w.SetWaveletFam(wlfDaubechies);
  EXPECT_EQ(w.WaveletFamily(), wlfDaubechies);
}

TEST_F(Wavelet, DataAccessOutsideIsSilent) {
  w.SetNumData(4);
  for (int32_t ix : {0, -1, 5, std::numeric_limits<int32_t>::max()}) {
    w.SetDataVal(ix, 3);
    EXPECT_EQ(w.Data(ix), 0.0);
  }
  EXPECT_EQ(Values(), (std::vector<double>{0, 0, 0, 0}));
  w.SetDataVal(4, 2.5);
  EXPECT_EQ(w.GetDataVal(4), 2.5);
  w.Clear();
  EXPECT_EQ(w.Data(4), 0.0);
}

// Order outside 1 ... 3 raises and keeps order, filters and data; a valid
// order keeps the data.
TEST_F(Wavelet, InvalidOrderChangesNothing) {
  Load({1, 2, 3, 4, 5, 6, 7, 8});
  w.SetOrder(1);
  for (int32_t order : {0, 4, -1}) {
    try {
      w.SetOrder(order);
      ADD_FAILURE() << "no exception for " << order;
    } catch (const EZELWaveletError& e) {
      EXPECT_STREQ(e.what(), "Component \"WL\": invalid order of Daubechies wavelet family");
    }
  }
  EXPECT_EQ(w.Order(), 1);
  EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  w.Transform(1);  // still the order-1 filters
  EXPECT_NEAR(w.Data(1), 3 / r2, 1e-15);
}

// Sizes other than 1, 2, 4, ... 2^23 raise and keep size and data (bits
// above the 24 low-order ones included); setting a size always clears.
TEST_F(Wavelet, SizeRule) {
  Load({1, 2, 3, 4});
  for (int32_t n : {100, 0, -4, 3, 1 << 24, (1 << 24) + 8, std::numeric_limits<int32_t>::min() + 2}) {
    try {
      w.SetNumData(n);
      ADD_FAILURE() << "no exception for " << n;
    } catch (const EZELWaveletError& e) {
      EXPECT_STREQ(e.what(), "Component \"WL\": data length must be power of 2");
    }
  }
  EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3, 4}));
  w.SetNumData(4);
  EXPECT_EQ(Values(), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(Wavelet, SingleSampleStaysUnchanged) {
  Load({2.5});
  for (int32_t order : {1, 2, 3}) {
    w.SetOrder(order);
    w.Transform(3);
    w.InverseTransform(3);
    w.SingleStep(false);
    w.SingleStep(true);
    EXPECT_EQ(w.Data(1), 2.5);
  }
}

// Order 1 (Haar): approximations (x_2i + x_2i+1)/sqrt 2, details
// (x_2i - x_2i+1)/sqrt 2, by hand; three levels on 1 ... 8 give
// 18/sqrt 2, -8/sqrt 2, then (3 - 7)/2, (11 - 15)/2 and the four level-1
// details.
TEST_F(Wavelet, HaarByHand) {
  const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8};
  w.SetOrder(1);
  Load(x);
  w.Transform(1);
  ExpectNear(Values(), {3 / r2, 7 / r2, 11 / r2, 15 / r2, -1 / r2, -1 / r2, -1 / r2, -1 / r2}, 1e-14);
  Load(x);
  w.Transform(3);
  ExpectNear(Values(), {9 * r2, -4 * r2, -2, -2, -1 / r2, -1 / r2, -1 / r2, -1 / r2}, 1e-14);
}

// Order 2 on a constant: the low-pass taps sum to sqrt 2, the high-pass
// taps to 0.
TEST_F(Wavelet, ConstantSignalOrder2) {
  Load(std::vector<double>(8, 1.0));
  w.Transform(1);
  ExpectNear(Values(), {r2, r2, r2, r2, 0, 0, 0, 0}, 1e-15);
}

// Level counts: below 1 counts as 1; more levels than log2 n stop when the
// segment would get shorter than 2 (forward) or longer than n (inverse).
TEST_F(Wavelet, LevelCounts) {
  const std::vector<double> x = Pseudo(16, 1);
  auto run = [&](auto op) {
    Load(x);
    op();
    return Values();
  };
  const auto one = run([&] { w.Transform(1); });
  EXPECT_EQ(run([&] { w.Transform(0); }), one);
  EXPECT_EQ(run([&] { w.Transform(-3); }), one);
  EXPECT_EQ(run([&] { w.Transform(20); }), run([&] { w.Transform(4); }));
  EXPECT_NE(run([&] { w.Transform(3); }), run([&] { w.Transform(4); }));
  EXPECT_EQ(run([&] { w.InverseTransform(20); }), run([&] { w.InverseTransform(4); }));
  EXPECT_EQ(run([&] { w.InverseTransform(0); }), run([&] { w.InverseTransform(1); }));
  EXPECT_EQ(one, run([&] { w.SingleStep(false); }));
}

// With wseWrap the full pyramid and the single step are undone by their
// inverses for every order; Transform(1) is not undone by
// InverseTransform(1), whose one step works on the first two values only.
TEST_F(Wavelet, WrapReconstruction) {
  const std::vector<double> x = Pseudo(16, 2);
  for (int32_t order : {1, 2, 3}) {
    SCOPED_TRACE(order);
    w.SetOrder(order);
    Load(x);
    w.Transform(4);
    w.InverseTransform(4);
    ExpectNear(Values(), x, 1e-14);
    w.SingleStep(false);
    w.SingleStep(true);
    ExpectNear(Values(), x, 1e-14);
    w.Transform(1);
    const std::vector<double> once = Values();
    w.InverseTransform(1);
    const std::vector<double> after = Values();
    EXPECT_EQ(std::vector<double>(after.begin() + 2, after.end()), std::vector<double>(once.begin() + 2, once.end()));
    EXPECT_GT(std::fabs(after[5] - x[5]), 1e-3);
  }
}

// The other modes: order 1 reaches nothing beyond its pair, so one step is
// undone exactly in every mode. With L = 2 order taps the inverse step
// misses the last L - 2 samples with zero padding (their share came
// through the periodic map) and the first and last L - 2 samples with the
// symmetric extension; all others are restored (from the step's
// definition).
TEST_F(Wavelet, EdgeModesReconstructAwayFromTheEdges) {
  const std::vector<double> x = Pseudo(16, 3);
  for (TWLSigExtMode mode : {wseZeroPad, wseSymmetric}) {
    for (int32_t order : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(int(mode)) + " order " + std::to_string(order));
      w.SetOrder(order);
      w.SetSigExtMode(mode);
      Load(x);
      w.SingleStep(false);
      w.SingleStep(true);
      const std::vector<double> y = Values();
      const size_t lost = size_t(2 * order - 2);
      for (size_t i = 0; i < 16; ++i) {
        const bool edge = i >= 16 - lost || (mode == wseSymmetric && i < lost);
        if (edge) {
          EXPECT_GT(std::fabs(y[i] - x[i]), 1e-6) << "index " << i;
        } else {
          EXPECT_NEAR(y[i], x[i], 1e-14) << "index " << i;
        }
      }
    }
  }
}

// PyWavelets' coefficients (tests/data/wavelet_reference.py): forward
// transforms over 1 to 5 levels and single inverse steps, each order and
// mode, 32 samples.
TEST_F(Wavelet, MatchesPyWavelets) {
  std::ifstream in(zel_test::DataPath("wavelet_reference.txt"));
  ASSERT_TRUE(in.good());
  auto numbers = [](const std::string& line) {
    std::vector<double> v;
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end) {
      while (p < end && *p == ' ') ++p;
      if (p == end) break;
      double d = 0;
      p = std::from_chars(p, end, d).ptr;
      v.push_back(d);
    }
    return v;
  };
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.rfind("case ", 0) != 0) continue;
    std::istringstream head(line.substr(5));
    int32_t order = 0, levels = 0, n = 0;
    std::string mode, kind;
    head >> order >> mode >> kind >> levels >> n;
    std::string xs, ys;
    std::getline(in, xs);
    std::getline(in, ys);
    SCOPED_TRACE(line);
    w.SetOrder(order);
    w.SetSigExtMode(mode == "wrap" ? wseWrap : mode == "zero" ? wseZeroPad : wseSymmetric);
    Load(numbers(xs));
    ASSERT_EQ(w.Size(), n);
    if (kind == "forward") {
      w.Transform(levels);
    } else {
      w.SingleStep(true);
    }
    ExpectNear(Values(), numbers(ys), 1e-14);
    ++cases;
  }
  EXPECT_EQ(cases, 36);
}

// The protected single step ignores segments that are not inside the data
// or not of a power-of-two length.
TEST(WaveletSegments, PartialStepOnSegments) {
  struct Probe : TWavelet1D {
    using TWavelet1D::PartialWLT;
  } p;
  p.SetOrder(1);
  p.SetNumData(8);
  for (int32_t i = 1; i <= 8; ++i) p.SetDataVal(i, i);
  p.PartialWLT(3, 0, false);
  p.PartialWLT(4, 6, false);
  p.PartialWLT(4, -1, false);
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(p.Data(i), i);
  p.PartialWLT(4, 4, false);  // samples 5 ... 8
  EXPECT_NEAR(p.Data(5), 11 / r2, 1e-14);
  EXPECT_NEAR(p.Data(6), 15 / r2, 1e-14);
  EXPECT_NEAR(p.Data(7), -1 / r2, 1e-15);
  EXPECT_EQ(p.Data(4), 4.0);
}

// Failed allocations raise the memory message and leave the data as they
// were: a new size, and the working array of a transform.
TEST(WaveletMemory, FailedAllocationsKeepTheData) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  auto child = [] {
    const std::string expected = "Component \"M\": not enough memory on heap";
    int ok = 0;
    TWavelet1D w;
    w.SetName("M");
    w.SetNumData(1 << 22);  // 32 MiB
    w.SetDataVal(1, 4);
    w.SetDataVal(1 << 22, -1);
    const rlim_t room = zel_test::AddressSpaceInUse() + (16u << 20);
    rlimit lim{room, room};
    setrlimit(RLIMIT_AS, &lim);
    try {
      w.Transform(2);  // needs a working array of 32 MiB
    } catch (const EZELWaveletError& e) {
      ok += std::string(e.what()) == expected && w.Data(1) == 4 && w.Data(1 << 22) == -1;
    }
    try {
      w.SetNumData(1 << 23);
    } catch (const EZELWaveletError& e) {
      ok += std::string(e.what()) == expected && w.Size() == (1 << 22) && w.Data(1) == 4;
    }
    std::exit(ok == 2 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
