// Accuracy of the vector statistics on public reference data:
// - NIST StRD univariate sets (tests/data/nist): mean and standard deviation
//   against the certified values in each file's header;
// - order statistics, skewness, kurtosis, modes, means and Pearson's
//   coefficient against values computed with R on the same data
//   (tests/data/vector_stats/make_reference.R, reference.txt).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

struct NistSet {
  std::vector<double> data;    // first column of the data lines
  std::vector<double> second;  // second column, when there is one
  double mean = 0, sd = 0;
};

// Reads a StRD file: data from line 61, certified mean and standard
// deviation from the header lines "Sample Mean ... ybar: value" and
// "Sample Standard Deviation ... s: value".
NistSet ReadNist(const std::string& name) {
  NistSet set;
  for (const zel_test::RefRow& row : zel_test::ReadRefTable("nist/" + name + ".dat")) {
    const std::string& line = row.Line;
    const int no = row.LineNo;
    const auto value = [&line](const std::string& key) {
      double x = 0;
      const size_t at = line.find(key);
      std::string rest = line.substr(at + key.size());
      rest = rest.substr(0, rest.find_first_of("(", 0));
      TryStrToFloat(rest, x);
      return x;
    };
    if (no < 61) {
      if (line.find("Sample Mean") != std::string::npos) set.mean = value("ybar:");
      if (line.find("Sample Standard Deviation") != std::string::npos) set.sd = value(" s:");
      continue;
    }
    double a = 0, b = 0;
    if (zel_test::ParseNumber(row.Fields[0], a)) set.data.push_back(a);
    if (row.Fields.size() > 1 && zel_test::ParseNumber(row.Fields[1], b)) set.second.push_back(b);
  }
  return set;
}

void Load(TVector& v, const std::vector<double>& x) {
  v.Resize(static_cast<int32_t>(x.size()));
  v.CopyFromArray(x, 1);
}

double Digits(double value, double reference) {
  const double rel = std::fabs(value - reference) / std::fabs(reference);
  return rel == 0 ? 17.0 : -std::log10(rel);
}

}  // namespace

// Tolerances on the relative error: the mean 1e-15 (PiDigits 1e-14); the
// standard deviation 1e-15 for Lew, Lottery, PiDigits, NumAcc1 and NumAcc2,
// 1e-13 for Mavro and Michelso, 1e-9 for NumAcc3 and 1e-7 for NumAcc4. The
// digits reached are printed.
TEST(NistUnivariate, MeanAndStandardDeviation) {
  struct Case {
    const char* name;
    double meanTol, sdTol;
  } cases[] = {
      {"Lew", 1e-15, 1e-15},      {"Lottery", 1e-15, 1e-15}, {"Mavro", 1e-15, 1e-13},
      {"Michelso", 1e-15, 1e-13}, {"NumAcc1", 1e-15, 1e-15}, {"NumAcc2", 1e-15, 1e-15},
      {"NumAcc3", 1e-15, 1e-9},   {"NumAcc4", 1e-15, 1e-7},  {"PiDigits", 1e-14, 1e-15},
  };
  std::printf("%-10s %6s %12s %12s\n", "set", "n", "mean digits", "sd digits");
  for (const auto& c : cases) {
    const NistSet set = ReadNist(c.name);
    ASSERT_GT(set.data.size(), 2u) << c.name;
    ASSERT_NE(set.sd, 0) << c.name;
    TVector v;
    Load(v, set.data);
    double mean = 0, var = 0;
    v.MeanVar(0, 0, mean, var);
    const double sd = std::sqrt(var);
    EXPECT_TRUE(zel_test::RelNear(mean, set.mean, c.meanTol)) << c.name;
    EXPECT_TRUE(zel_test::RelNear(sd, set.sd, c.sdTol)) << c.name;
    std::printf("%-10s %6zu %12.1f %12.1f\n", c.name, set.data.size(), Digits(mean, set.mean), Digits(sd, set.sd));

    // The same data as integers where they are integers (PiDigits, Lew,
    // Lottery): the integer vector meets the same tolerances.
    bool integral = true;
    for (double x : set.data) integral = integral && x == std::floor(x) && std::fabs(x) < 2e9;
    if (integral) {
      TIntVector iv;
      iv.Resize(static_cast<int32_t>(set.data.size()));
      for (size_t i = 0; i < set.data.size(); ++i)
        iv.SetVal(static_cast<int32_t>(i + 1), static_cast<int32_t>(set.data[i]));
      iv.MeanVar(0, 0, mean, var);
      EXPECT_TRUE(zel_test::RelNear(mean, set.mean, c.meanTol)) << c.name << " (integers)";
      EXPECT_TRUE(zel_test::RelNear(std::sqrt(var), set.sd, c.sdTol)) << c.name << " (integers)";
    }
  }
}

// The certified R-squared of the Norris regression is the square of
// Pearson's coefficient of its x and y.
TEST(NistUnivariate, PearsonOfNorrisMatchesTheCertifiedRSquared) {
  const NistSet set = ReadNist("Norris");
  ASSERT_EQ(set.data.size(), 36u);
  TVector y, x;
  Load(y, set.data);
  Load(x, set.second);
  const double r = x.PearsonCorrCoeff(y);
  EXPECT_TRUE(zel_test::RelNear(r * r, 0.999993745883712, 1e-14));
}

// Values of R 4.2.2 (stats::quantile types 6 and 7, e1071 skewness and
// kurtosis type 2, cor) on the NIST data, from reference.txt.
TEST(RReference, StatisticsOfTheNistData) {
  std::map<std::string, std::map<std::string, double>> ref;
  const auto rows = zel_test::ReadRefTable("vector_stats/reference.txt");
  ASSERT_FALSE(rows.empty());  // the table was read
  for (const zel_test::RefRow& row : rows) ref[row.Fields[0]][row.Fields[1]] = row.Num(2);
  ASSERT_EQ(ref.size(), 8u);
  const auto check = [](const std::string& what, double got, double expected, double tol) {
    EXPECT_TRUE(zel_test::RelNear(got, expected, tol)) << what;
  };
  for (const auto& [name, stats] : ref) {
    if (name == "Norris" || name == "NumAcc4") continue;
    const NistSet set = ReadNist(name);
    TVector v;
    Load(v, set.data);
    double q1 = 0, q2 = 0, q3 = 0;
    v.Quartiles(0, 0, q1, q2, q3);
    check(name + " Q1", q1, stats.at("Q1"), 1e-15);
    check(name + " Q2", q2, stats.at("Q2"), 1e-15);
    check(name + " Q3", q3, stats.at("Q3"), 1e-15);
    for (double p : {0.0, 10.0, 25.0, 50.0, 90.0, 99.9, 100.0}) {
      char key[16];
      std::snprintf(key, sizeof key, "P%g", p);
      check(name + " " + key, v.Percentile(p, 0, 0), stats.at(key), 1e-14);
    }
    double s = 0, k = 0;
    v.SkewKurt(0, 0, s, k);
    // NumAcc3's skewness is 1.7e-9 from the rounding of its decimal data:
    // a difference of nearly equal sums, known to a few digits only.
    const double skewTol = name == "NumAcc3" ? 1e-5 : 1e-12;
    check(name + " skewness", s, stats.at("Skew"), skewTol);
    check(name + " kurtosis", k, stats.at("Kurt"), 1e-12);
    v.SkewKurtSample(0, 0, s, k);
    check(name + " sample skewness", s, stats.at("SkewSample"), skewTol);
    check(name + " sample kurtosis", k, stats.at("KurtSample"), 1e-12);
    check(name + " mode", v.Mode(0, 0), stats.at("Mode"), 0);
    if (stats.count("GeoMean")) {
      check(name + " geometric mean", v.GeometricMean(0, 0), stats.at("GeoMean"), 1e-14);
      check(name + " harmonic mean", v.HarmonicMean(0, 0), stats.at("HarmMean"), 1e-14);
    }
    TVector a, b;
    Load(a, std::vector<double>(set.data.begin(), set.data.end() - 1));
    Load(b, std::vector<double>(set.data.begin() + 1, set.data.end()));
    check(name + " lag-1 Pearson", a.PearsonCorrCoeff(b), stats.at("PearsonLag1"), 1e-13);
  }
  // Large mean, tiny spread: 1e7 + 0.1 k. A one-pass formula loses every digit.
  const NistSet acc4 = ReadNist("NumAcc4");
  TVector a, b;
  Load(a, std::vector<double>(acc4.data.begin(), acc4.data.end() - 1));
  Load(b, std::vector<double>(acc4.data.begin() + 1, acc4.data.end()));
  check("NumAcc4 lag-1 Pearson", a.PearsonCorrCoeff(b), ref["NumAcc4"].at("PearsonLag1"), 1e-9);
  const NistSet norris = ReadNist("Norris");
  TVector x, y;
  Load(y, norris.data);
  Load(x, norris.second);
  check("Norris Pearson", x.PearsonCorrCoeff(y), ref["Norris"].at("Pearson"), 1e-15);
}
