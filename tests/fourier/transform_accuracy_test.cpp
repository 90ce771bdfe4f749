// Accuracy of the transform: every kernel set against a direct sum in long
// double, the component against the radix-2 algorithm with the twiddle
// recurrence (its defining form) and against NumPy.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fourier/fft_engine.h"
#include "support/zel_test.h"
#include "zelnumkit/fourier.h"

namespace {

using namespace Zel_fourier;
namespace fft = Zel_internal::fft;
using cld = std::complex<long double>;

std::vector<double> RandomSamples(size_t n, uint64_t seed) {
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> x(2 * n);
  for (double& v : x) v = u(g);
  return x;
}

// X[m] = sum_k x[k] e^(d 2 pi i m k / n) in long double, exponent reduced
// modulo n; divided by n for the inverse (d < 0).
std::vector<cld> DirectSum(const std::vector<double>& x, int d) {
  const size_t n = x.size() / 2;
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<cld> root(n);
  for (size_t k = 0; k < n; ++k) {
    const long double a = 2 * pi * static_cast<long double>(k) / static_cast<long double>(n);
    root[k] = cld(std::cos(a), d * std::sin(a));
  }
  std::vector<cld> out(n);
  for (size_t m = 0; m < n; ++m) {
    cld s = 0;
    for (size_t k = 0; k < n; ++k) s += cld(x[2 * k], x[2 * k + 1]) * root[(m * k) % n];
    out[m] = d > 0 ? s : s / static_cast<long double>(n);
  }
  return out;
}

// ||y - ref|| / ||ref|| in the 2-norm (absolute when ref is 0).
double RelError(const std::vector<double>& y, const std::vector<cld>& ref) {
  long double e = 0, r = 0;
  for (size_t k = 0; k < ref.size(); ++k) {
    e += std::norm(cld(y[2 * k], y[2 * k + 1]) - ref[k]);
    r += std::norm(ref[k]);
  }
  return static_cast<double>(r > 0 ? std::sqrt(e / r) : std::sqrt(e));
}

double RelError(const std::vector<double>& y, const std::vector<double>& ref) {
  std::vector<cld> r(ref.size() / 2);
  for (size_t k = 0; k < r.size(); ++k) r[k] = cld(ref[2 * k], ref[2 * k + 1]);
  return RelError(y, r);
}

std::vector<fft::Isa> AvailableSets() {
  std::vector<fft::Isa> sets;
  for (fft::Isa k : {fft::Isa::Generic, fft::Isa::Avx2, fft::Isa::Avx512}) {
    if (fft::IsaAvailable(k)) sets.push_back(k);
  }
  return sets;
}

// Every kernel set and the table-free fallback agree with the direct sum to
// 1e-14 log2 N (2-norm), forward and inverse, for every length up to 4096:
// this covers the pure radix-4 lengths, the final radix-2 stage of odd
// powers, the scalar path of short lengths and leaf blocks of every size.
TEST(TransformAccuracy, EveryKernelSetMatchesTheDirectSum) {
  for (int p = 0; p <= 12; ++p) {
    const size_t n = size_t(1) << p;
    const std::vector<double> x = RandomSamples(n, zel_test::TestSeed() + p);
    const std::vector<cld> fwd = DirectSum(x, +1), inv = DirectSum(x, -1);
    const double tol = 1e-14 * std::max(1, p);
    for (fft::Isa k : AvailableSets()) {
      SCOPED_TRACE("length 2^" + std::to_string(p) + ", kernel set " + std::to_string(int(k)));
      fft::Plan plan(p, k);
      std::vector<double> y = x;
      plan.Forward(y.data());
      EXPECT_LE(RelError(y, fwd), tol);
      y = x;
      plan.Inverse(y.data());
      EXPECT_LE(RelError(y, inv), tol);
    }
    SCOPED_TRACE("length 2^" + std::to_string(p) + ", recurrence");
    std::vector<double> y = x;
    fft::RecurrenceTransform(y.data(), n, +1);
    EXPECT_LE(RelError(y, fwd), tol);
    y = x;
    fft::RecurrenceTransform(y.data(), n, -1);
    EXPECT_LE(RelError(y, inv), tol);
  }
}

// The defining algorithm: bit reversal, radix-2 stages of span m = 1, 2,
// 4, ... with the twiddle advanced by the trigonometric recurrence
// w' = w + (w alpha + i w beta), alpha = -2 sin^2(theta/2), beta = sin theta,
// theta = d 2 pi / 2m; 1/N for the inverse.
void DefiningTransform(std::vector<double>& x, int d) {
  const size_t n = x.size() / 2;
  for (size_t k = 0, r = 0; k < n; ++k) {
    if (r > k) {
      std::swap(x[2 * k], x[2 * r]);
      std::swap(x[2 * k + 1], x[2 * r + 1]);
    }
    size_t bit = n >> 1;
    for (; bit != 0 && (r & bit); bit >>= 1) r ^= bit;
    r |= bit;
  }
  for (size_t m = 1; m < n; m *= 2) {
    const double theta = d * 6.283185307179586 / double(2 * m);
    const double alpha = -2 * std::sin(theta / 2) * std::sin(theta / 2), beta = std::sin(theta);
    double wr = 1, wi = 0;
    for (size_t q = 0; q < m; ++q) {
      for (size_t b = q; b < n; b += 2 * m) {
        const double tr = wr * x[2 * (b + m)] - wi * x[2 * (b + m) + 1];
        const double ti = wr * x[2 * (b + m) + 1] + wi * x[2 * (b + m)];
        x[2 * (b + m)] = x[2 * b] - tr;
        x[2 * (b + m) + 1] = x[2 * b + 1] - ti;
        x[2 * b] += tr;
        x[2 * b + 1] += ti;
      }
      const double w0 = wr;
      wr += wr * alpha - wi * beta;
      wi += wi * alpha + w0 * beta;
    }
  }
  if (d < 0) {
    for (double& v : x) v /= double(n);
  }
}

// Every kernel set and the component equal the defining algorithm's
// results to rounding (1e-13 in the 2-norm) up to the largest benchmarked
// length; the lengths cover stages above the leaf block and the compact
// twiddle tables of long stages, for even and odd powers.
TEST(TransformAccuracy, EqualsTheDefiningAlgorithm) {
  TFastFourier f;
  for (int p : {0, 1, 2, 3, 5, 8, 11, 12, 13, 14, 15, 16, 20}) {
    SCOPED_TRACE("length 2^" + std::to_string(p));
    const size_t n = size_t(1) << p;
    const std::vector<double> x = RandomSamples(n, zel_test::TestSeed() + 200 + p);
    std::vector<double> fwd = x, inv = x;
    DefiningTransform(fwd, +1);
    DefiningTransform(inv, -1);
    for (fft::Isa k : AvailableSets()) {
      SCOPED_TRACE("kernel set " + std::to_string(int(k)));
      fft::Plan plan(p, k);
      std::vector<double> y = x;
      plan.Forward(y.data());
      EXPECT_LE(RelError(y, fwd), 1e-13);
      y = x;
      plan.Inverse(y.data());
      EXPECT_LE(RelError(y, inv), 1e-13);
    }
    f.SetNumData(int32_t(n));
    std::copy(x.begin(), x.end(), f.FData.begin());
    f.Transform();
    EXPECT_LE(RelError(std::vector<double>(f.FData.begin(), f.FData.end()), fwd), 1e-13);
    std::copy(x.begin(), x.end(), f.FData.begin());
    f.InverseTransform();
    EXPECT_LE(RelError(std::vector<double>(f.FData.begin(), f.FData.end()), inv), 1e-13);
  }
}

struct ReferenceCase {
  std::vector<double> x, fwd, inv;
};

std::vector<ReferenceCase> ReadReference() {
  std::vector<ReferenceCase> cases;
  std::ifstream in(zel_test::DataPath("fourier_reference.txt"));
  std::string line;
  size_t left = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("case ", 0) == 0) {
      cases.emplace_back();
      left = std::stoul(line.substr(5));
      continue;
    }
    if (cases.empty() || left == 0) break;
    double v[6];
    const char* p = line.data();
    const char* end = p + line.size();
    for (double& d : v) {
      while (p < end && *p == ' ') ++p;
      p = std::from_chars(p, end, d).ptr;
    }
    ReferenceCase& c = cases.back();
    c.x.insert(c.x.end(), {v[0], v[1]});
    c.fwd.insert(c.fwd.end(), {v[2], v[3]});
    c.inv.insert(c.inv.end(), {v[4], v[5]});
    --left;
  }
  return cases;
}

// NumPy's transforms (tests/data/fourier_reference.py) of random blocks.
TEST(TransformAccuracy, MatchesNumPy) {
  const std::vector<ReferenceCase> cases = ReadReference();
  ASSERT_EQ(cases.size(), 5u);
  TFastFourier f;
  for (const ReferenceCase& c : cases) {
    const int32_t n = int32_t(c.x.size() / 2);
    SCOPED_TRACE("length " + std::to_string(n));
    f.SetNumData(n);
    std::copy(c.x.begin(), c.x.end(), f.FData.begin());
    f.Transform();
    EXPECT_LE(RelError(std::vector<double>(f.FData.begin(), f.FData.end()), c.fwd), 1e-14);
    std::copy(c.x.begin(), c.x.end(), f.FData.begin());
    f.InverseTransform();
    EXPECT_LE(RelError(std::vector<double>(f.FData.begin(), f.FData.end()), c.inv), 1e-14);
  }
}

}  // namespace
