// Accuracy of the t, chi-squared, F and Mann-Whitney U functions and the
// values of the classic fixed-tolerance routines, against
// tests/data/distrib_reference.txt (mpmath at 45 digits and exact rationals,
// cross-checked against R; the classic routines against a transcription of
// their algorithms; see tests/data/distrib_reference.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

struct TRecord {
  std::string name;
  std::vector<double> args;
  double expected = 0;
  std::string line;
};

const std::vector<TRecord>& Reference() {
  static const std::vector<TRecord> records = [] {
    std::vector<TRecord> out;
    for (const zel_test::RefRow& row : zel_test::ReadRefTable("distrib_reference.txt")) {
      const auto& tokens = row.Fields;
      if (tokens.size() < 2) continue;
      TRecord rec;
      rec.name = tokens[0];
      rec.line = row.Line;
      bool ok = true;
      for (size_t i = 1; i < tokens.size(); ++i) {
        double v = 0;
        ok = ok && TryStrToFloat(tokens[i], v);
        if (i + 1 < tokens.size())
          rec.args.push_back(v);
        else
          rec.expected = v;
      }
      if (ok) out.push_back(std::move(rec));
    }
    return out;
  }();
  return records;
}

int32_t I(double v) { return static_cast<int32_t>(v); }

double RelErr(double actual, double expected) {
  if (actual == expected) return 0;
  if (expected == 0) return std::fabs(actual);
  return std::fabs(actual - expected) / std::fabs(expected);
}

// Compares every record whose name is in `eval`, with the relative tolerance
// given per name, and prints the worst relative error of each function.
void CheckAll(const std::map<std::string, std::pair<double (*)(const std::vector<double>&), double>>& eval) {
  std::map<std::string, std::pair<double, std::string>> worst;
  std::map<std::string, int> count;
  for (const TRecord& rec : Reference()) {
    const auto it = eval.find(rec.name);
    if (it == eval.end()) continue;
    const double got = it->second.first(rec.args);
    const double err = RelErr(got, rec.expected);
    ++count[rec.name];
    auto& w = worst[rec.name];
    if (err >= w.first) w = {err, rec.line};
    EXPECT_TRUE(zel_test::RelNear(got, rec.expected, it->second.second)) << rec.line;
  }
  for (const auto& [name, fn] : eval) {
    ASSERT_GT(count[name], 0) << "no reference values for " << name;
    std::printf("  %-10s %5d values, worst relative error %.3g (%s)\n", name.c_str(), count[name], worst[name].first,
                worst[name].second.c_str());
  }
}

}  // namespace

TEST(DistribAccuracy, ReferenceFileLoads) { ASSERT_GT(Reference().size(), 5000u); }

// Relative error at most 1e-12 wherever the value is at least 1e-300 (the
// file holds only such values), for df 1 ... 1e5 from the centre to the far
// tails.
TEST(DistribAccuracy, CumulativeFunctionsAndDensities) {
  CheckAll({
      {"tcdf", {[](const std::vector<double>& a) { return tDistriIntegral(a[0], I(a[1])); }, 1e-12}},
      {"tpdf", {[](const std::vector<double>& a) { return tDistriDensity(a[0], I(a[1])); }, 1e-12}},
      {"chi2cdf", {[](const std::vector<double>& a) { return chi2DistriIntegral(a[0], I(a[1])); }, 1e-12}},
      {"chi2pdf", {[](const std::vector<double>& a) { return Chi2DistriDensity(a[0], I(a[1])); }, 1e-12}},
      {"fcdf", {[](const std::vector<double>& a) { return FDistriIntegral(a[0], I(a[1]), I(a[2])); }, 1e-12}},
      {"fpdf", {[](const std::vector<double>& a) { return FDistriDensity(a[0], I(a[1]), I(a[2])); }, 1e-12}},
  });
}

// Relative error at most 1e-10 for p in [1e-12, 1 - 1e-12].
TEST(DistribAccuracy, Quantiles) {
  CheckAll({
      {"tq", {[](const std::vector<double>& a) { return tDistriQuantile(a[0], I(a[1])); }, 1e-10}},
      {"chi2q", {[](const std::vector<double>& a) { return chi2DistriQuantile(a[0], I(a[1])); }, 1e-10}},
      {"fq", {[](const std::vector<double>& a) { return FDistriQuantile(a[0], I(a[1]), I(a[2])); }, 1e-10}},
  });
}

// Exact sizes: relative error at most 1e-12; quantiles exact.
TEST(DistribAccuracy, MannWhitneyExact) {
  CheckAll({
      {"upmf", {[](const std::vector<double>& a) { return UDistriDensity(I(a[0]), I(a[1]), I(a[2])); }, 1e-12}},
      {"ucdf", {[](const std::vector<double>& a) { return UDistriIntegral(I(a[0]), I(a[1]), I(a[2])); }, 1e-12}},
      {"uq",
       {[](const std::vector<double>& a) { return static_cast<double>(UDistriQuantile(I(a[0]), I(a[1]), a[2])); }, 0}},
  });
}

// Beyond the exact range: the Edgeworth-corrected normal approximation,
// absolute error at most 1e-6 in the central region.
TEST(DistribAccuracy, MannWhitneyApproximation) {
  double worst = 0;
  int n = 0;
  for (const TRecord& rec : Reference()) {
    if (rec.name != "ucdfapprox") continue;
    ++n;
    const double got = UDistriIntegral(I(rec.args[0]), I(rec.args[1]), I(rec.args[2]));
    worst = std::max(worst, std::fabs(got - rec.expected));
    EXPECT_NEAR(got, rec.expected, 1e-6) << rec.line;
  }
  ASSERT_GT(n, 0);
  std::printf("  ucdfapprox %5d values, worst absolute error %.3g\n", n, worst);
}

// The classic routines reproduce their algorithms (an independent
// transcription in the generator gives the values).
TEST(DistribAccuracy, ClassicAlgorithms) {
  CheckAll({
      {"lngamma", {[](const std::vector<double>& a) { return LnGamma(a[0]); }, 1e-14}},
      {"incgamma", {[](const std::vector<double>& a) { return IncompleteGamma(a[0], a[1]); }, 1e-14}},
      {"erf", {[](const std::vector<double>& a) { return Erf(a[0]); }, 1e-14}},
      {"erfapprox", {[](const std::vector<double>& a) { return ErfApprox(a[0]); }, 1e-14}},
      {"ncdf", {[](const std::vector<double>& a) { return nDistriIntegral(a[0]); }, 1e-14}},
      {"nq", {[](const std::vector<double>& a) { return nDistriQuantile(a[0]); }, 1e-14}},
      {"incbeta", {[](const std::vector<double>& a) { return IncompleteBeta(a[0], a[1], a[2]); }, 1e-14}},
      {"binom", {[](const std::vector<double>& a) { return static_cast<double>(BinomCoeff(I(a[0]), I(a[1]))); }, 0}},
      {"weibull", {[](const std::vector<double>& a) { return WeibullDensity(a[0], a[1], a[2]); }, 1e-14}},
      {"hypergeo",
       {[](const std::vector<double>& a) { return HyperGeoDistriDensity(a[0], I(a[1]), I(a[2]), I(a[3])); }, 1e-13}},
  });
}
