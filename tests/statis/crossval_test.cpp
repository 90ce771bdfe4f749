// TCrossValidator: the split into test sets, the handler calls and their
// percentages, the statistics, the checks, aborts and handler faults.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_failure.h"
#include "expect_error.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using statis_test::ExpectStatisError;

namespace {

using TSets = std::vector<std::vector<int32_t>>;

// The test sets Execute must form when every model is built: the documented
// draws (Random(N) + 1, moved on to the next unused object, wrapping from N
// to 1) while more than Size objects are left, then the rest.
TSets ExpectedSets(uint64_t seed, int32_t N, int32_t Size) {
  Zel_platform::RandSeed(seed);
  std::vector<bool> used(static_cast<size_t>(N) + 1, false);
  int32_t placed = 0;
  TSets sets;
  while (placed < N) {
    std::vector<int32_t> set;
    if (N - placed > Size) {
      for (int32_t k = 0; k < Size; ++k) {
        int32_t j = Zel_platform::Random(N) + 1;
        while (used[j]) j = j == N ? 1 : j + 1;
        used[j] = true;
        set.push_back(j);
      }
      std::sort(set.begin(), set.end());
    } else {
      for (int32_t j = 1; j <= N; ++j)
        if (!used[j]) set.push_back(j);
    }
    placed += static_cast<int32_t>(set.size());
    sets.push_back(set);
  }
  return sets;
}

std::vector<int32_t> AllBut(int32_t N, const std::vector<int32_t>& set) {
  std::vector<int32_t> rest;
  for (int32_t j = 1; j <= N; ++j)
    if (!std::binary_search(set.begin(), set.end(), j)) rest.push_back(j);
  return rest;
}

// Objects 1..N with predictors X(c, r) = 100 r + c, so that every apply
// request shows which object it is for. The handlers record what they are
// given; Predict gives the responses (default: the object number).
class CrossVal : public ::testing::Test {
protected:
  TMatrix X, Y;
  TCrossValidator cv;
  std::vector<int32_t> createPercents, applyPercents, applied;
  TSets trainLists;
  int32_t checks = 0;
  std::function<bool(int32_t call)> Succeed = [](int32_t) { return true; };
  std::function<void(int32_t obj, TDoubleArray& resp)> Predict = [](int32_t obj, TDoubleArray& resp) {
    std::fill(resp.begin(), resp.end(), obj);
  };

  void SetUp() override {
    cv.SetName("CV");
    Data(10, 2, 1);
    cv.OnModelCreateRequest = [this](TObject* sender, int32_t pct, const TIntArray& list, bool& ok) {
      EXPECT_EQ(sender, &cv);
      EXPECT_TRUE(cv.IsExecuting());
      EXPECT_FALSE(ok);
      createPercents.push_back(pct);
      trainLists.push_back(list);
      ok = Succeed(static_cast<int32_t>(trainLists.size()));
    };
    cv.OnModelApplyRequest = [this](TObject* sender, int32_t pct, const TDoubleArray& pred, TDoubleArray& resp) {
      EXPECT_EQ(sender, &cv);
      ASSERT_EQ(pred.size(), static_cast<size_t>(X.NrOfColumns()));
      ASSERT_EQ(resp.size(), static_cast<size_t>(Y.NrOfColumns()));
      const int32_t obj = static_cast<int32_t>(pred[0]) / 100;
      for (size_t c = 0; c < pred.size(); ++c) EXPECT_EQ(pred[c], 100 * obj + static_cast<double>(c) + 1);
      applyPercents.push_back(pct);
      applied.push_back(obj);
      Predict(obj, resp);
    };
  }

  void Data(int32_t n, int32_t p, int32_t r) {
    X.Resize(p, n);
    Y.Resize(r, n);
    for (int32_t row = 1; row <= n; ++row)
      for (int32_t c = 1; c <= p; ++c) X.SetVal(c, row, 100 * row + c);
    cv.SetXMat(&X);
    cv.SetYMat(&Y);
  }

  void Forget() {
    createPercents.clear();
    applyPercents.clear();
    applied.clear();
    trainLists.clear();
    checks = 0;
  }

  void CountChecks(int32_t abortAt = 0) {
    cv.OnCheckAbort = [this, abortAt](TObject* sender, bool& abort) {
      EXPECT_EQ(sender, &cv);
      EXPECT_FALSE(abort);
      abort = ++checks == abortAt;
    };
  }

  // Every statistic is -1: RMSEP NaN, both rates (-1)/(-2).
  void ExpectVoid() {
    EXPECT_TRUE(std::isnan(cv.RMSEP(1)));
    EXPECT_EQ(cv.TPRate(1), 0.5);
    EXPECT_EQ(cv.FPRate(1), 0.5);
  }
};

}  // namespace

TEST(CrossValDefaults, NewComponentAndSizeTestSet) {
  TCrossValidator cv;
  EXPECT_EQ(cv.SizeTestSet(), 2);
  EXPECT_FALSE(cv.IsExecuting());
  EXPECT_EQ(cv.XMat(), nullptr);
  EXPECT_EQ(cv.YMat(), nullptr);
  EXPECT_EQ(cv.TPRate(1), 0);  // no positives
  EXPECT_EQ(cv.FPRate(1), 1);  // no negatives
  EXPECT_EQ(cv.TPRate(2), 0);
  EXPECT_TRUE(std::isnan(cv.RMSEP(1)));  // 0 / 0 objects
  for (auto [set, expected] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {7, 7}}) {
    cv.SetTestSize(set);
    EXPECT_EQ(cv.SizeTestSet(), expected) << set;
  }
  EXPECT_EQ(cv.TPRate(1), 0.5);
  EXPECT_EQ(cv.FPRate(1), 0.5);
}

// Each case: N objects and SizeTestSet as set; the size Execute leaves
// (at most N div 2 + 1) and the sizes of the passes.
TEST_F(CrossVal, PassesPredictEveryObjectOnce) {
  const struct {
    int32_t n, size, kept;
    std::vector<size_t> passes;
  } cases[] = {
      {10, 3, 3, {3, 3, 3, 1}}, {10, 20, 6, {6, 4}}, {4, 3, 3, {3, 1}},
      {8, 5, 5, {5, 3}},        {1, 1, 1, {1}},      {2, 1, 1, {1, 1}},
  };
  const uint64_t seed = zel_test::TestSeed(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "N = " << c.n << ", SizeTestSet = " << c.size);
    Forget();
    Data(c.n, 2, 1);
    cv.SetTestSize(c.size);
    const TSets sets = ExpectedSets(seed, c.n, c.kept);
    Zel_platform::RandSeed(seed);
    EXPECT_TRUE(cv.Execute());
    EXPECT_FALSE(cv.IsExecuting());
    EXPECT_EQ(cv.SizeTestSet(), c.kept);

    ASSERT_EQ(sets.size(), c.passes.size());
    ASSERT_EQ(trainLists.size(), sets.size());
    std::vector<int32_t> order, percents;
    int32_t done = 0;
    for (size_t k = 0; k < sets.size(); ++k) {
      EXPECT_EQ(sets[k].size(), c.passes[k]);
      EXPECT_EQ(trainLists[k], AllBut(c.n, sets[k])) << "pass " << k + 1;
      EXPECT_EQ(createPercents[k], static_cast<int32_t>(std::nearbyint(100.0 * done / c.n)));
      order.insert(order.end(), sets[k].begin(), sets[k].end());
      done += static_cast<int32_t>(sets[k].size());
    }
    EXPECT_EQ(applied, order);
    std::vector<int32_t> all(static_cast<size_t>(c.n));
    std::iota(all.begin(), all.end(), 1);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, all);
    EXPECT_EQ(applyPercents.back(), 100);
  }
}

// With 8 objects the shares are 12.5, 25, 37.5, ...: halves go to even.
TEST_F(CrossVal, PercentagesRoundHalvesToEven) {
  Data(8, 1, 1);
  cv.SetTestSize(3);
  EXPECT_TRUE(cv.Execute());
  EXPECT_EQ(applyPercents, (std::vector<int32_t>{12, 25, 38, 50, 62, 75, 88, 100}));
  EXPECT_EQ(createPercents, (std::vector<int32_t>{0, 38, 75}));
}

// Column 1 holds the class cases, column 2 only negatives predicted right,
// column 3 only positives predicted right. Expected values by hand.
TEST_F(CrossVal, ClassCountsRatesAndRmsep) {
  Data(5, 1, 3);
  const double y1[] = {1, 1, 0, 0, 2};
  const double p1[] = {0.9995, 0.998, 0.0005, 0.5, 2};  // TP, FN, TN, FP, TN
  for (int32_t r = 1; r <= 5; ++r) {
    Y.SetVal(1, r, y1[r - 1]);
    Y.SetVal(2, r, 0);
    Y.SetVal(3, r, 1);
  }
  Predict = [&](int32_t obj, TDoubleArray& resp) { resp = {p1[obj - 1], 0, 1}; };
  EXPECT_TRUE(cv.Execute());

  EXPECT_DOUBLE_EQ(cv.TPRate(1), 0.5);      // 1 / (1 + 1)
  EXPECT_DOUBLE_EQ(cv.FPRate(1), 1.0 / 3);  // 1 / (1 + 2)
  EXPECT_EQ(cv.TPRate(2), 0);               // no positives
  EXPECT_EQ(cv.FPRate(2), 0);
  EXPECT_EQ(cv.TPRate(3), 1);
  EXPECT_EQ(cv.FPRate(3), 1);  // no negatives
  const double press = 0.0005 * 0.0005 + 0.002 * 0.002 + 0.0005 * 0.0005 + 0.25;
  EXPECT_TRUE(zel_test::RelNear(cv.RMSEP(1), std::sqrt(press / 5), 1e-12));
  EXPECT_EQ(cv.RMSEP(2), 0);
  EXPECT_EQ(cv.RMSEP(4), 0);  // outside the columns

  // Cleared as callers are told to before freeing the matrices: the last
  // run's N. Another matrix: its number of rows.
  cv.SetXMat(nullptr);
  EXPECT_TRUE(zel_test::RelNear(cv.RMSEP(1), std::sqrt(press / 5), 1e-12));
  TMatrix other;
  other.Resize(1, 20);
  cv.SetXMat(&other);
  EXPECT_TRUE(zel_test::RelNear(cv.RMSEP(1), std::sqrt(press / 20), 1e-12));
}

TEST_F(CrossVal, ChecksComeFirstAndChangeNothing) {
  TMatrix shortY;
  shortY.Resize(1, 9);
  const TOnModelApplyRequestEvent apply = cv.OnModelApplyRequest;
  const TOnModelCreateRequestEvent create = cv.OnModelCreateRequest;
  const struct {
    TMatrix *x, *y;
    bool apply, create;
    const char* message;
  } cases[] = {
      {nullptr, &Y, true, true, "TCrossValidator.Execute: data matrix not assigned"},
      {&X, nullptr, false, false, "TCrossValidator.Execute: data matrix not assigned"},
      {&X, &shortY, false, false, "TCrossValidator.Execute: number of rows of XMat and YMat not equal"},
      {&X, &Y, false, false, "TCrossValidator: OnModelApplyRequest event is not assigned"},
      {&X, &Y, true, false, "TCrossValidator: OnModelCreateRequest event is not assigned"},
  };
  cv.SetTestSize(20);
  for (const auto& c : cases) {
    cv.SetXMat(c.x);
    cv.SetYMat(c.y);
    cv.OnModelApplyRequest = c.apply ? apply : nullptr;
    cv.OnModelCreateRequest = c.create ? create : nullptr;
    ExpectStatisError([&] { cv.Execute(); }, c.message);
    EXPECT_EQ(cv.SizeTestSet(), 20);
    EXPECT_FALSE(cv.IsExecuting());
    ExpectVoid();
  }
  EXPECT_TRUE(createPercents.empty());
}

TEST_F(CrossVal, AbortStopsAfterThePredictedObject) {
  CountChecks(1);
  EXPECT_FALSE(cv.Execute());
  EXPECT_EQ(applied.size(), 1u);
  EXPECT_EQ(trainLists.size(), 1u);
  EXPECT_FALSE(cv.IsExecuting());
  ExpectVoid();
}

// A failed model creation returns the pass's objects to the pool: they are
// drawn again later, and every object is still predicted once.
TEST_F(CrossVal, FailedCreationReturnsTheObjectsToThePool) {
  cv.SetTestSize(3);
  Succeed = [](int32_t call) { return call != 1 && call != 3; };
  CountChecks();
  EXPECT_TRUE(cv.Execute());
  EXPECT_EQ(trainLists.size(), 6u);  // 2 failed + 4 passes
  std::vector<int32_t> order = applied;
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(checks, 12);  // after each failure and each object
  EXPECT_EQ(createPercents[1], 0);
  EXPECT_EQ(trainLists[0].size(), 7u);
}

// A model that can never be built ends the run instead of looping: after
// MaxFailedCreations consecutive failures, or when OnCheckAbort asks so.
TEST_F(CrossVal, PersistentCreationFailureEndsTheRun) {
  Succeed = [](int32_t) { return false; };
  CountChecks();
  EXPECT_FALSE(cv.Execute());
  EXPECT_EQ(trainLists.size(), static_cast<size_t>(TCrossValidator::MaxFailedCreations));
  EXPECT_EQ(checks, TCrossValidator::MaxFailedCreations);
  EXPECT_TRUE(applied.empty());
  ExpectVoid();

  Forget();
  CountChecks(1);
  EXPECT_FALSE(cv.Execute());
  EXPECT_EQ(trainLists.size(), 1u);

  // Successes in between restart the count: 10 objects in passes of one,
  // each preceded by 99 failures.
  Forget();
  cv.OnCheckAbort = nullptr;
  cv.SetTestSize(1);
  Succeed = [](int32_t call) { return call % TCrossValidator::MaxFailedCreations == 0; };
  EXPECT_TRUE(cv.Execute());
  EXPECT_EQ(applied.size(), 10u);
}

// A handler that raises, shrinks Response or pulls the data away ends the
// run with an exception; the component is left void and usable.
TEST_F(CrossVal, HandlerFaultsEndTheRunCleanly) {
  const std::string shortResponse =
      "TCrossValidator.Execute: OnModelApplyRequest returned fewer responses than YMat has columns";
  const std::string changed = "TCrossValidator.Execute: data matrix changed during the run";
  TMatrix* x = &X;
  TMatrix* y = &Y;
  TCrossValidator* c = &cv;
  const struct {
    const char* name;
    std::function<void(int32_t, TDoubleArray&)> predict;
    std::string message;  // empty: the handler's own exception
  } cases[] = {
      {"shrinks Response", [](int32_t, TDoubleArray& r) { r.clear(); }, shortResponse},
      {"clears XMat", [c](int32_t, TDoubleArray&) { c->SetXMat(nullptr); }, changed},
      {"clears YMat", [c](int32_t, TDoubleArray&) { c->SetYMat(nullptr); }, changed},
      {"resizes XMat", [x](int32_t, TDoubleArray&) { x->Resize(2, 3); }, changed},
      {"resizes YMat", [y](int32_t, TDoubleArray&) { y->Resize(3, 10); }, changed},
      {"raises", [](int32_t, TDoubleArray&) { throw std::runtime_error("model failed"); }, ""},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    Data(10, 2, 1);
    Predict = f.predict;
    if (f.message.empty()) {
      EXPECT_THROW(cv.Execute(), std::runtime_error);
    } else {
      ExpectStatisError([&] { cv.Execute(); }, f.message);
    }
    EXPECT_FALSE(cv.IsExecuting());
    Data(10, 2, 1);
    ExpectVoid();
  }
  Predict = [this](int32_t obj, TDoubleArray& resp) { resp = {Y.GetVal(1, obj) + 0.5}; };
  EXPECT_TRUE(cv.Execute());
  EXPECT_DOUBLE_EQ(cv.RMSEP(1), 0.5);
}

TEST_F(CrossVal, MemoryFailureChangesNothing) {
  Data(10000, 1, 1);
  cv.SetTestSize(7000);
  ExpectStatisError(
      [&] {
        zel_test::FailAllocationsFrom fail(10000 * sizeof(int32_t));
        cv.Execute();
      },
      "Component \"CV\": not enough memory on heap");
  EXPECT_EQ(cv.SizeTestSet(), 7000);  // not yet lowered to 5001
  EXPECT_FALSE(cv.IsExecuting());
  EXPECT_TRUE(createPercents.empty());
  ExpectVoid();

  ExpectStatisError(
      [] {
        zel_test::FailAllocationsFrom fail(sizeof(TVector));
        TCrossValidator broken;
      },
      "Component \"\": not enough memory on heap");
}
