#pragma once
// Helpers of the curve-fit tests: the reference files of tests/data/curvefit
// (reference.txt from R by make_reference.R, scipy_reference.txt from SciPy
// by make_scipy_reference.py) and the NIST StRD files, both read with the
// shared reference-table reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/math2/curvefit.h"

namespace curvefit_test {

using Pairs = std::vector<std::pair<double, double>>;

/// Data sets and values of the reference files: "data <set> <n>" followed
/// by n rows "x y", and "value <set> <key> <number>".
class Reference {
public:
  static const Reference& Get() {
    static const Reference r;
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
  Reference() {
    for (const char* file : {"curvefit/reference.txt", "curvefit/scipy_reference.txt"}) {
      const std::vector<zel_test::RefRow> rows = zel_test::ReadRefTable(file);
      if (rows.empty()) ADD_FAILURE() << "cannot read " << file;
      for (size_t i = 0; i < rows.size(); ++i) {
        const zel_test::RefRow& r = rows[i];
        if (r.Fields[0] == "data" && r.Fields.size() == 3) {
          Pairs& p = data_[r.Fields[1]];
          const size_t n = static_cast<size_t>(r.Num(2));
          for (size_t k = 0; k < n && i + 1 < rows.size(); ++k, ++i)
            p.emplace_back(rows[i + 1].Num(0), rows[i + 1].Num(1));
        } else if (r.Fields[0] == "value" && r.Fields.size() == 4) {
          values_[r.Fields[1] + " " + r.Fields[2]] = r.Num(3);
        }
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
  Pairs p;
  const size_t need = static_cast<size_t>(std::max(XCol, YCol)) + 1;
  for (const zel_test::RefRow& r : zel_test::ReadRefTable("nist/" + name + ".dat"))
    if (r.LineNo >= 61 && r.Fields.size() >= need)
      p.emplace_back(r.Num(static_cast<size_t>(XCol)), r.Num(static_cast<size_t>(YCol)));
  if (p.empty()) ADD_FAILURE() << "no data in NIST set " << name;
  return p;
}

/// Certified values of a NIST StRD regression set: the estimates B0, B1,
/// ... and R-squared, read from the header (lines 1-60).
struct NistCertified {
  std::vector<double> B;
  double R2 = 0;
};

inline NistCertified NistValues(const std::string& name) {
  NistCertified c;
  for (const zel_test::RefRow& r : zel_test::ReadRefTable("nist/" + name + ".dat")) {
    if (r.LineNo >= 61) break;
    const std::vector<std::string>& t = r.Fields;
    if (t.size() >= 3 && t[0].size() >= 2 && t[0][0] == 'B' && std::isdigit(static_cast<unsigned char>(t[0][1])))
      c.B.push_back(r.Num(1));
    if (t.size() >= 2 && t[0] == "R-Squared") c.R2 = r.Num(t.size() - 1);
  }
  return c;
}

inline void Enter(Zel_math2::TCurveFit& cf, const Pairs& p) {
  for (const auto& [x, y] : p) cf.EnterStatValue(x, y);
}

/// Number of correct significant digits of actual against expected (the
/// log relative error, LRE, of the NIST StRD reports; 15.9 when equal).
inline double Digits(double actual, double expected) {
  if (actual == expected) return 15.9;
  const double err = expected != 0 ? std::fabs((actual - expected) / expected) : std::fabs(actual);
  return std::min(15.9, -std::log10(err));
}

}  // namespace curvefit_test
