#pragma once
// Helpers of the curve-fit tests: the reference files of tests/data/curvefit
// (reference.txt from R by make_reference.R, scipy_reference.txt from SciPy
// by make_scipy_reference.py), the NIST StRD files and the exception check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/math2/curvefit.h"

namespace curvefit_test {

using Pairs = std::vector<std::pair<double, double>>;

/// Data sets and values of the R reference file.
class Reference {
public:
  static const Reference& Get() {
    static const Reference r({zel_test::DataPath("curvefit/reference.txt"),
                              zel_test::DataPath("curvefit/scipy_reference.txt")});
    return r;
  }
  const Pairs& Data(const std::string& set) const {
    const auto it = data_.find(set);
    if (it == data_.end()) ADD_FAILURE() << "no data set " << set;
    return it->second;
  }
  double Value(const std::string& set, const std::string& key) const {
    const auto it = values_.find(set + " " + key);
    if (it == values_.end()) {
      ADD_FAILURE() << "no reference value " << set << " " << key;
      return 0;
    }
    return it->second;
  }
  bool Has(const std::string& set, const std::string& key) const { return values_.count(set + " " + key) != 0; }

private:
  explicit Reference(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Read(path);
  }
  void Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot open " << path;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string kind, name;
      ls >> kind >> name;
      if (kind == "data") {
        size_t n = 0;
        ls >> n;
        Pairs& p = data_[name];
        for (size_t i = 0; i < n && std::getline(in, line); ++i) {
          std::istringstream ps(line);
          double x = 0, y = 0;
          ps >> x >> y;
          p.emplace_back(x, y);
        }
      } else if (kind == "value") {
        std::string key, text;
        ls >> key >> text;
        values_[name + " " + key] = std::stod(text);
      }
    }
  }
  std::map<std::string, Pairs> data_;
  std::map<std::string, double> values_;
};

/// A NIST StRD file: the data from line 61 on, as (x, y) pairs with the
/// predictor x taken from column XCol and the response from column YCol
/// (0-based columns of the data lines).
inline Pairs NistData(const std::string& name, int YCol, int XCol) {
  std::ifstream in(zel_test::DataPath("nist/" + name + ".dat"));
  if (!in) ADD_FAILURE() << "cannot open NIST set " << name;
  std::string line;
  Pairs p;
  for (int ln = 1; std::getline(in, line); ++ln) {
    if (ln < 61) continue;
    std::istringstream ls(line);
    std::vector<double> cols;
    double v;
    while (ls >> v) cols.push_back(v);
    if (static_cast<int>(cols.size()) > std::max(XCol, YCol)) p.emplace_back(cols[XCol], cols[YCol]);
  }
  return p;
}

/// Certified values of a NIST StRD regression set: the estimates B0, B1,
/// ... and R-squared, read from the header (lines 1-60).
struct NistCertified {
  std::vector<double> B;
  double R2 = 0;
};

inline NistCertified NistValues(const std::string& name) {
  std::ifstream in(zel_test::DataPath("nist/" + name + ".dat"));
  std::string line;
  NistCertified c;
  for (int ln = 1; ln < 61 && std::getline(in, line); ++ln) {
    std::istringstream ls(line);
    std::vector<std::string> t;
    for (std::string w; ls >> w;) t.push_back(w);
    if (t.size() >= 3 && t[0].size() >= 2 && t[0][0] == 'B' && std::isdigit(static_cast<unsigned char>(t[0][1])))
      c.B.push_back(std::stod(t[1]));
    if (t.size() >= 2 && t[0] == "R-Squared") c.R2 = std::stod(t.back());
  }
  return c;
}

inline void Enter(Zel_math2::TCurveFit& cf, const Pairs& p) {
  for (const auto& [x, y] : p) cf.EnterStatValue(x, y);
}

/// fn() must raise EZELMath2Error with exactly message.
template <class Fn>
void ExpectMath2Error(Fn fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const Zel_math2::EZELMath2Error& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

/// Number of correct significant digits of actual against expected (the
/// log relative error, LRE, of the NIST StRD reports; 15.9 when equal).
inline double Digits(double actual, double expected) {
  if (actual == expected) return 15.9;
  const double err = expected != 0 ? std::fabs((actual - expected) / expected) : std::fabs(actual);
  return std::min(15.9, -std::log10(err));
}

}  // namespace curvefit_test
