// Savitzky-Golay weights and smoothing, windowed-sinc kernels, Chebyshev
// designs and the zero-phase filter against SciPy: the values in
// tests/data/filters_reference.txt come from scipy.signal (savgol_coeffs,
// savgol_filter, firwin, cheby1, butter, lfilter); see
// tests/data/filters_reference.py for how each was made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// One line of the file: its name, the words after it and the numbers that
// could be read from them.
struct TRecord {
  std::string name;
  std::vector<std::string> words;

  double Num(size_t i) const {
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(words.at(i), v)) << words.at(i);
    return v;
  }
  int32_t Int(size_t i) const { return static_cast<int32_t>(Num(i)); }
  std::vector<double> Nums(size_t from, size_t to) const {
    std::vector<double> v;
    for (size_t i = from; i < to; ++i) v.push_back(Num(i));
    return v;
  }
  std::vector<double> Tail(size_t from) const { return Nums(from, words.size()); }
};

const std::vector<TRecord>& Records() {
  static const std::vector<TRecord> records = [] {
    std::vector<TRecord> out;
    TTextReader r;
    if (!r.Open(zel_test::DataPath("filters_reference.txt"))) return out;
    std::string line;
    while (r.ReadLine(line)) {
      if (line.empty() || line[0] == '#') continue;
      TRecord rec;
      size_t pos = 0;
      while (pos < line.size()) {
        const size_t b = line.find_first_not_of(' ', pos);
        if (b == std::string::npos) break;
        const size_t e = std::min(line.find(' ', b), line.size());
        rec.words.push_back(line.substr(b, e - b));
        pos = e;
      }
      rec.name = rec.words.front();
      rec.words.erase(rec.words.begin());
      out.push_back(std::move(rec));
    }
    return out;
  }();
  return records;
}

std::vector<const TRecord*> Named(const std::string& name) {
  std::vector<const TRecord*> v;
  for (const auto& r : Records())
    if (r.name == name) v.push_back(&r);
  EXPECT_FALSE(v.empty()) << "no record " << name << " in filters_reference.txt";
  return v;
}

std::vector<double> Signal() { return Named("signal").front()->Tail(0); }

void Set(TVector& v, const std::vector<double>& x) {
  v.Resize(static_cast<int32_t>(x.size()));
  v.CopyFromArray(x, 1);
}

// Largest |a - b| relative to the largest |b|.
double Deviation(const std::vector<double>& a, const std::vector<double>& b) {
  EXPECT_EQ(a.size(), b.size());
  double d = 0, scale = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    d = std::max(d, std::fabs(a[i] - b[i]));
    scale = std::max(scale, std::fabs(b[i]));
  }
  return scale > 0 ? d / scale : d;
}

}  // namespace

// GolayPoly and Golay2ndDeriv rows divided by their normalisers are
// savgol_coeffs(W, 2, deriv) for deriv 0 and 2.
TEST(FiltersReference, GolayTablesAreSavgolCoeffs) {
  for (const auto& [name, table] : {std::pair{"golay0", &GolayPoly}, std::pair{"golay2", &Golay2ndDeriv}}) {
    for (const TRecord* r : Named(name)) {
      const int32_t W = r->Int(0);
      const auto& row = (*table)[static_cast<size_t>(W - 5) / 2];
      std::vector<double> ours;
      for (int32_t i = 0; i <= W / 2; ++i) ours.push_back(static_cast<double>(row[1 + i]) / row[0]);
      EXPECT_LT(Deviation(ours, r->Tail(1)), 1e-13) << name << " W=" << W;
    }
  }
}

// PolynomialSmooth, FirstDeriv and SecondDeriv of the test signal equal
// savgol_filter(x, W, 2, deriv) wherever the window lies inside the signal;
// the m edge places repeat the nearest of those.
TEST(FiltersReference, SmoothingAndDerivativesAreSavgolFilter) {
  const std::vector<double> x = Signal();
  const auto n = static_cast<int32_t>(x.size());
  TVector src, dst;
  Set(src, x);
  dst.Resize(n);
  using TFn = void (*)(const TVector*, int32_t, int32_t, TVector*, int32_t);
  for (const auto& [name, fn] :
       {std::pair<const char*, TFn>{"sg0", PolynomialSmooth}, std::pair<const char*, TFn>{"sg1", FirstDeriv},
        std::pair<const char*, TFn>{"sg2", SecondDeriv}}) {
    for (const TRecord* r : Named(name)) {
      const int32_t W = r->Int(0), first = r->Int(1), last = r->Int(2);
      fn(&src, 1, n, &dst, W);
      const std::vector<double> ours(dst.Data() + first - 1, dst.Data() + last);
      EXPECT_LT(Deviation(ours, r->Tail(3)), 1e-13) << name << " W=" << W;
      for (int32_t e = 1; e < first; ++e) EXPECT_EQ(dst(e), dst(first));
      for (int32_t e = last + 1; e <= n; ++e) EXPECT_EQ(dst(e), dst(last));
    }
  }
}

// The four kernels against the windowed sinc (firwin's ideal response,
// NumPy's Hamming and Blackman windows; spectral inversion for HP, BS, BP).
TEST(FiltersReference, SincKernelsAreWindowedSinc) {
  for (const TRecord* r : Named("sinc")) {
    const std::string type = r->words.at(0);
    const int32_t L = r->Int(1);
    const double f1 = r->Num(2), f2 = r->Num(3);
    const int32_t window = r->Int(4);
    TDoubleArray h;
    if (type == "LP") CalcSincLPKernel(L, f1, window, h);
    if (type == "HP") CalcSincHPKernel(L, f1, window, h);
    if (type == "BP") CalcSincBPKernel(L, f1, f2, window, h);
    if (type == "BS") CalcSincBSKernel(L, f1, f2, window, h);
    EXPECT_LT(Deviation(h, r->Tail(5)), 1e-13) << type << " L=" << L << " f=" << f1 << "," << f2;
  }
}

// a0, a_k and b_k of cheby1 / butter, mapped to the library's cut-off and
// ripple conventions and scaled to unit passband gain.
TEST(FiltersReference, ChebDesignsAreScipyCheby1) {
  for (const TRecord* r : Named("cheb")) {
    const int32_t np = r->Int(0);
    const bool hp = r->Int(1) != 0;
    const double f = r->Num(2), ripple = r->Num(3);
    double a0 = 0;
    TMatrix m;
    CalcChebFilterCoeffs(np, hp, f, ripple, a0, m);
    std::vector<double> ours{a0}, theirs = r->Tail(4);
    for (int32_t k = 1; k <= np; ++k) ours.push_back(m(1, k));
    for (int32_t k = 1; k <= np; ++k) ours.push_back(m(2, k));
    const std::vector<double> num(theirs.begin(), theirs.begin() + np + 1);
    const std::vector<double> den(theirs.begin() + np + 1, theirs.end());
    const std::string what = std::to_string(np) + (hp ? " HP" : " LP") + " f=" + std::to_string(f);
    EXPECT_LT(Deviation(std::vector<double>(ours.begin(), ours.begin() + np + 1), num), 1e-10) << what;
    EXPECT_LT(Deviation(std::vector<double>(ours.begin() + np + 1, ours.end()), den), 1e-12) << what;
  }
}

// ChebychevFilter against two passes of lfilter over the zero-padded signal,
// for whole and partial ranges and a range reaching past the signal.
TEST(FiltersReference, ChebychevFilterIsForwardBackwardLfilter) {
  const std::vector<double> x = Signal();
  for (const TRecord* r : Named("chebfilt")) {
    const int32_t first = r->Int(0), last = r->Int(1), P = r->Int(2);
    const double a0 = r->Num(3);
    TMatrix m;
    m.Resize(2, P);
    for (int32_t k = 1; k <= P; ++k) {
      m.SetVal(1, k, r->Num(3 + static_cast<size_t>(k)));
      m.SetVal(2, k, r->Num(3 + static_cast<size_t>(P + k)));
    }
    ASSERT_EQ(r->words.at(4 + 2 * static_cast<size_t>(P)), ":");
    TVector src, dst;
    Set(src, x);
    dst.Resize(last);
    ChebychevFilter(src, first, last, dst, a0, m);
    const std::vector<double> ours(dst.Data() + first - 1, dst.Data() + last);
    // lfilter runs the transposed direct form; the two forms round
    // differently, and a recursion of high order with a low cut-off
    // amplifies that (8 poles at 0.05: 7e-11, 4 to 6 poles: 1e-14).
    EXPECT_LT(Deviation(ours, r->Tail(5 + 2 * static_cast<size_t>(P))), P <= 6 ? 1e-13 : 1e-9)
        << first << ".." << last << " P=" << P;
  }
}
