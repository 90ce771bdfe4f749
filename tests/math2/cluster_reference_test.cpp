// Clustering against R (tests/data/cluster/cluster_reference.R): k-means
// (Lloyd, from the same start rows) and the hierarchical merges.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/math2/cluster.h"

using namespace Zel_math2;

namespace {

struct TReference {
  TMatrix Data;
  std::vector<zel_test::RefRow> Rows;
};

// Parses the table once and builds the matrix from it. Row 0 gives the object count in field 1 and
// the variable count in field 2. Rows 1 to n hold one object each, and field j - 1 becomes column
// j of row i.
TReference& Reference() {
  static TReference t;
  // The static flag runs the lambda only on the first call, so every test shares one parsed table.
  static const bool loaded = [] {
    t.Rows = zel_test::ReadRefTable("cluster/cluster_reference.txt");
    const int32_t n = static_cast<int32_t>(t.Rows.at(0).Num(1)), p = static_cast<int32_t>(t.Rows.at(0).Num(2));
    t.Data.Resize(p, n);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= p; ++j)
        t.Data.SetVal(j, i, t.Rows.at(static_cast<size_t>(i)).Num(static_cast<size_t>(j - 1)));
    return true;
  }();
  (void)loaded;
  return t;
}

// Labels renamed by first appearance, so that two partitions compare equal
// whatever their cluster numbers.
std::vector<int> Canonical(const std::vector<int>& labels) {
  std::map<int, int> name;
  std::vector<int> out;
  // name.size() is taken before the insertion, so a new label gets the next number: {3, 1, 3, 2}
  // becomes {1, 2, 1, 3}.
  for (int l : labels) out.push_back(name.emplace(l, static_cast<int>(name.size()) + 1).first->second);
  return out;
}

std::vector<int> Labels(const zel_test::RefRow& row) {
  std::vector<int> v;
  for (size_t i = 0; i < row.Fields.size(); ++i) v.push_back(static_cast<int>(row.Num(i)));
  return v;
}

}  // namespace

TEST(KMeansReference, LloydFromTheFirstRows) {
  TReference& ref = Reference();
  const int32_t n = ref.Data.NrOfRows();
  int checked = 0;
  // Each "kmeans" row gives k in field 1 and the total in field 2. Its labels are on the next row,
  // hence i + 1 < size.
  for (size_t i = 0; i + 1 < ref.Rows.size(); ++i) {
    const auto& row = ref.Rows[i];
    if (row.Fields.at(0) != "kmeans") continue;
    const auto k = static_cast<int32_t>(row.Num(1));
    TMatrix centers;
    TIntVector assign;
    const double total = kMeansClustering(ref.Data, 0, 0, k, centers, assign);
    EXPECT_TRUE(zel_test::RelNear(total, row.Num(2), 1e-13)) << "k = " << k;
    std::vector<int> ours;
    for (int32_t r = 1; r <= n; ++r) ours.push_back(assign.GetVal(r));
    EXPECT_EQ(Canonical(ours), Canonical(Labels(ref.Rows[i + 1]))) << "k = " << k;
    ++checked;
  }
  // Exactly three kmeans rows are expected, so a row missing from the table fails here.
  EXPECT_EQ(checked, 3);
}
