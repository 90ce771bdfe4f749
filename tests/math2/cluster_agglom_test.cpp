// Agglomerative clustering: the worked example, the rule identities, the
// abort, the distance handler, and the merges of R's hclust and agnes
// (tests/data/cluster/cluster_reference.R).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/math2/cluster.h"

using namespace Zel_math2;

namespace {

// Tree holds three rows per merge: the two joined ids and the id of the new group. Heights holds
// one value per merge and Positions one value per node. Status is AgglomClustering's return value,
// 0 after a complete run and -1 after an abort.
struct TResult {
  TIntMatrix Tree;
  TVector Heights, Positions;
  int32_t Status = 0;
};

void Cluster(TMatrix& x, TClusterMethod m, double beta, TResult& r, Zel_matrix::TDistMode mode = Zel_matrix::dmEuclid,
             const TAgglomProgress& progress = nullptr, const Zel_matrix::TOnCalcDistanceEvent& ev = nullptr) {
  // No sender object is passed, so handlers receive nullptr.
  r.Status = AgglomClustering(nullptr, x, mode, m, beta, r.Tree, r.Heights, r.Positions, progress, ev);
}

void Line(TMatrix& x, const std::vector<double>& v) {
  // The objects are the columns of x (one variable row here). Indices are 1-based.
  x.Resize(1, static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) x.SetVal(1, static_cast<int32_t>(i + 1), v[i]);
}

// Partition of the n objects after the first j merges, labels by first
// appearance.
std::vector<int> PartitionAfter(const TIntMatrix& tree, int32_t n, int32_t j) {
  // Leaves are ids 1..n and merge j creates id n + j, so 2n slots cover every id, with slot 0
  // unused.
  std::vector<int> group(static_cast<size_t>(2 * n));
  std::iota(group.begin(), group.end(), 0);
  for (int32_t r = 1; r <= j; ++r) {
    const int32_t a = tree.GetVal(1, r), b = tree.GetVal(2, r), c = tree.GetVal(3, r);
    for (int32_t i = 1; i <= n; ++i) {
      int& g = group[static_cast<size_t>(i)];
      // Only objects still labelled with one of the two joined ids move to the new group. This
      // relies on the merges being applied in order.
      if (g == a || g == b) g = c;
    }
  }
  std::map<int, int> name;
  std::vector<int> out;
  // emplace keeps an existing label, so each group receives the next number only the first time it
  // is seen. After the first merge of the worked example this gives 1, 1, 2.
  for (int32_t i = 1; i <= n; ++i)
    out.push_back(name.emplace(group[static_cast<size_t>(i)], static_cast<int>(name.size()) + 1).first->second);
  return out;
}

}  // namespace

// Three objects at 0, 1 and 5, single linkage.
TEST(Agglom, WorkedExample) {
  // The pairwise distances are 1, 4 and 5. Objects 1 and 2 join at height 1 to form node 4, and
  // node 4 joins object 3 at min(5, 4) = 4 to form node 5.
  TMatrix x;
  Line(x, {0, 1, 5});
  TResult r;
  Cluster(x, cmSingleLink, 0, r);
  EXPECT_EQ(r.Status, 0);
  const int32_t tree[2][3] = {{1, 2, 4}, {4, 3, 5}};
  for (int32_t j = 1; j <= 2; ++j)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(r.Tree.GetVal(c, j), tree[j - 1][c - 1]);
  EXPECT_EQ(r.Heights.GetVal(1), 1);
  EXPECT_EQ(r.Heights.GetVal(2), 4);
  // The leaves take positions 1..3 in the order 2, 1, 3. Each inner node sits at the mean of its
  // children: node 4 at (2 + 1) / 2 = 1.5 and node 5 at (1.5 + 3) / 2 = 2.25.
  const double pos[] = {2, 1, 3, 1.5, 2.25};  // leaf order 2, 1, 3
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(r.Positions.GetVal(i), pos[i - 1]) << i;
  ZEL_EXPECT_THROW_MSG(Line(x, {4});
                       Cluster(x, cmWard, 0, r), EZELMath2Error, "AgglomClustering: at least two objects are needed");
}

// beta is clamped to [0.5, 1]; the flexible rule at 0.5 is the average
// of the two distances (cmAvgLink).
TEST(Agglom, FlexibleRuleClampedToAverage) {
  // A beta of 0.25 is raised to 0.5. There the flexible update 0.5 * (dp + dq) + 0 * dpq is the
  // plain average, so all three runs must match bit for bit.
  TMatrix x;
  Line(x, {0, 1, 3, 7, 15, 16, 40});
  TResult a, b, c;
  Cluster(x, cmFlexLink, 0.25, a);
  Cluster(x, cmFlexLink, 0.5, b);
  Cluster(x, cmAvgLink, 0, c);
  EXPECT_EQ(a.Heights.CRCofData(), c.Heights.CRCofData());
  EXPECT_EQ(b.Heights.CRCofData(), c.Heights.CRCofData());
  EXPECT_EQ(a.Tree.CRCofData(), c.Tree.CRCofData());
}

TEST(Agglom, AbortClearsTheOutputs) {
  TMatrix x;
  Line(x, {0, 1, 3, 7, 15});
  TResult r;
  std::vector<double> percents;
  // The progress callback is called with 0 first and then with 100 * j / n after merge j, so the
  // third call (40) comes during merge 2.
  Cluster(x, cmCompleteLink, 0, r, Zel_matrix::dmEuclid, [&](Zel_platform::TObject*, double, double pct) {
    percents.push_back(pct);
    if (percents.size() == 3) Zel_zelbase::AbortMathProc = true;  // during merge 2
  });
  // The global abort flag is cleared at once so that later runs in this process are not aborted.
  Zel_zelbase::AbortMathProc = false;
  EXPECT_EQ(r.Status, -1);
  EXPECT_EQ((std::vector<double>{0, 20, 40}), percents);  // 0, then 100 j / n
  // With n = 5 there are 4 merges and 2n - 1 = 9 nodes. All of them must be zeroed, including the
  // merge that finished before the abort.
  for (int32_t j = 1; j <= 4; ++j) {
    EXPECT_EQ(r.Heights.GetVal(j), 0);
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(r.Tree.GetVal(c, j), 0);
  }
  for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(r.Positions.GetVal(i), 0);
}

// The caller's distance handler is used for dmUserDef and the matrix's own
// handler is back afterwards, also when the handler raises.
TEST(Agglom, DistanceHandlerInstalledAndPutBack) {
  TMatrix x;
  Line(x, {0, 1, 2});
  int own = 0;
  // The matrix's own handler counts its calls and answers 0. A call from the clustering would show
  // up in own.
  x.OnCalcDistance = [&](Zel_platform::TObject*, int32_t, int32_t, double& d) { ++own, d = 0; };
  TResult r;
  // Distances |i - j| reversed: 1-3 closest.
  Cluster(x, cmSingleLink, 0, r, Zel_matrix::dmUserDef, nullptr,
          [](Zel_platform::TObject*, int32_t i, int32_t j, double& d) { d = 10 - (i > j ? i - j : j - i); });
  EXPECT_EQ(r.Tree.GetVal(1, 1), 1);
  EXPECT_EQ(r.Tree.GetVal(2, 1), 3);
  EXPECT_EQ(r.Heights.GetVal(1), 8);
  EXPECT_THROW(Cluster(x, cmSingleLink, 0, r, Zel_matrix::dmUserDef, nullptr,
                       [](Zel_platform::TObject*, int32_t, int32_t, double&) { throw std::runtime_error("bad"); }),
               std::runtime_error);
  double d = -1;
  // One direct call raises own to 1, which shows two things. The matrix's handler was never used
  // by either run, and it is installed again even after the throwing run.
  x.OnCalcDistance(&x, 1, 2, d);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(d, 0);
}

// Merge heights and the partition after every merge equal those of R.
TEST(AgglomReference, HclustAndAgnes) {
  // Row 0 gives n and p. Rows 1..n hold one object each, with variable j in field j - 1. Each
  // hclust or agnes row is followed by a row of heights and then by n - 1 partition rows.
  const auto rows = zel_test::ReadRefTable("cluster/cluster_reference.txt");
  const auto n = static_cast<int32_t>(rows.at(0).Num(1)), p = static_cast<int32_t>(rows.at(0).Num(2));
  TMatrix x;
  x.Resize(p, n);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= p; ++j) x.SetVal(j, i, rows.at(static_cast<size_t>(i)).Num(static_cast<size_t>(j - 1)));
  const std::map<std::string, TClusterMethod> methods = {{"single", cmSingleLink},
                                                         {"complete", cmCompleteLink},
                                                         {"average", cmUpgma},
                                                         {"mcquitty", cmAvgLink},
                                                         {"ward.D", cmWard}};
  int checked = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& kind = rows[i].Fields.at(0);
    if (kind != "hclust" && kind != "agnes") continue;
    TResult r;
    const bool flex = kind == "agnes";
    Cluster(x, flex ? cmFlexLink : methods.at(rows[i].Fields.at(1)), flex ? rows[i].Num(1) : 0, r);
    std::vector<double> ours, theirs;
    for (int32_t j = 1; j < n; ++j) ours.push_back(r.Heights.GetVal(j));
    for (size_t j = 0; j < rows[i + 1].Fields.size(); ++j) theirs.push_back(rows[i + 1].Num(j));
    // The flexible heights are sorted before the comparison, so for agnes only the set of heights
    // is checked, not their order.
    if (flex) std::sort(ours.begin(), ours.end());
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t j = 0; j < ours.size(); ++j)
      EXPECT_TRUE(zel_test::RelNear(ours[j], theirs[j], 1e-13)) << rows[i].Line << " merge " << j + 1;
    // Comparing partitions instead of raw tree ids makes the test independent of how groups are
    // numbered or which side of a merge they are on.
    for (int32_t j = 1; j < n; ++j) {
      std::vector<int> expect;
      const auto& line = rows.at(i + 1 + static_cast<size_t>(j));
      for (size_t t = 0; t < line.Fields.size(); ++t) expect.push_back(static_cast<int>(line.Num(t)));
      EXPECT_EQ(PartitionAfter(r.Tree, n, j), expect) << rows[i].Line << " after merge " << j;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 7);
}

// The full scan of the definition: before every merge the whole matrix is
// searched (ties to the first pair in row-major order), then the rule
// updates the distances to the new group.
struct TScanMerge {
  int32_t P, Q;
  double Height;
};
// d is an n by n row-major matrix. id holds each slot's current group id, and 0 marks a slot that
// has been absorbed.
std::vector<TScanMerge> AgglomByScan(std::vector<double> d, size_t n, TClusterMethod m, double beta) {
  std::vector<double> size(n, 1);
  std::vector<int32_t> id(n);
  std::iota(id.begin(), id.end(), 1);
  std::vector<TScanMerge> out;
  for (size_t j = 1; j < n; ++j) {
    double best = std::numeric_limits<double>::max();
    size_t P = 0, Q = 0;
    for (size_t p = 0; p < n; ++p)
      for (size_t q = p + 1; q < n; ++q)
        if (id[p] != 0 && id[q] != 0 && d[p * n + q] < best) best = d[p * n + q], P = p, Q = q;
    const double dpq = d[P * n + Q], np = size[P], nq = size[Q];
    out.push_back({id[P], id[Q], dpq});
    // Each remaining group's distance to the new group is recomputed from dp, dq, dpq and the
    // group sizes by the chosen rule. The result is stored in slot Q, both above and below the
    // diagonal.
    for (size_t i = 0; i < n; ++i) {
      if (i == P || i == Q || id[i] == 0) continue;
      const double dp = d[P * n + i], dq = d[Q * n + i], ni = size[i];
      double u = 0;
      switch (m) {
        case cmSingleLink: u = std::min(dp, dq); break;
        case cmCompleteLink: u = std::max(dp, dq); break;
        case cmWard: u = ((np + ni) * dp + (nq + ni) * dq - ni * dpq) / (np + nq + ni); break;
        case cmAvgLink: u = (dp + dq) / 2; break;
        case cmFlexLink: u = beta * (dp + dq) + (1 - 2 * beta) * dpq; break;
        case cmUpgma: u = (np * dp + nq * dq) / (np + nq); break;
      }
      d[Q * n + i] = d[i * n + Q] = u;
    }
    // The new group lives on in slot Q with id n + j, and slot P is retired.
    size[Q] = np + nq;
    id[Q] = static_cast<int32_t>(n + j);
    id[P] = 0;
  }
  return out;
}

// Integer grid points: many equal distances, so the tie rule decides.
TEST(Agglom, SameMergesAsTheFullScanWithTies) {
  // Both coordinates are integers 0..4, so the Manhattan distances are integers 0..8, and with 25
  // to 50 objects many pairs are tied.
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_int_distribution<int> cell(0, 4);
  for (int trial = 0; trial < 6; ++trial) {
    const size_t n = 25 + static_cast<size_t>(trial) * 5;
    TMatrix x;
    x.Resize(2, static_cast<int32_t>(n));
    for (int32_t r = 1; r <= static_cast<int32_t>(n); ++r)
      for (int32_t c = 1; c <= 2; ++c) x.SetVal(c, r, cell(rng));
    std::vector<double> d(n * n);
    for (size_t i = 0; i < n; ++i)
      for (size_t k = 0; k < n; ++k)
        d[i * n + k] = std::abs(x.GetVal(1, static_cast<int32_t>(i + 1)) - x.GetVal(1, static_cast<int32_t>(k + 1))) +
                       std::abs(x.GetVal(2, static_cast<int32_t>(i + 1)) - x.GetVal(2, static_cast<int32_t>(k + 1)));
    // The loop casts every integer from cmSingleLink to cmUpgma to a method. The same beta of 0.7
    // goes to both sides.
    for (int m = cmSingleLink; m <= cmUpgma; ++m) {
      TResult r;
      Cluster(x, static_cast<TClusterMethod>(m), 0.7, r, Zel_matrix::dmManhattan);
      const auto expect = AgglomByScan(d, n, static_cast<TClusterMethod>(m), 0.7);
      for (size_t j = 0; j + 1 < n; ++j) {
        const auto row = static_cast<int32_t>(j + 1);
        ASSERT_EQ(r.Tree.GetVal(1, row), expect[j].P) << "trial " << trial << " method " << m << " merge " << row;
        ASSERT_EQ(r.Tree.GetVal(2, row), expect[j].Q) << "trial " << trial << " method " << m << " merge " << row;
        // Heights are compared exactly, so AgglomClustering must also break ties towards the first
        // pair and must evaluate each rule in an equivalent way.
        ASSERT_EQ(r.Heights.GetVal(row), expect[j].Height) << "trial " << trial << " method " << m;
      }
    }
  }
}
