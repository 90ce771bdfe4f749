#include "zelnumkit/statis/crossval.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "internal/errors.h"
#include "internal/naming.h"
#include "zelnumkit/base/dstruct.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/random.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_statis {

using Zel_vector::TVector;

namespace {

const char* const kNotAssigned = "TCrossValidator.Execute: data matrix not assigned";
const char* const kRowsDiffer = "TCrossValidator.Execute: number of rows of XMat and YMat not equal";
const char* const kNoApply = "TCrossValidator: OnModelApplyRequest event is not assigned";
const char* const kNoCreate = "TCrossValidator: OnModelCreateRequest event is not assigned";
const char* const kShortResponse =
    "TCrossValidator.Execute: OnModelApplyRequest returned fewer responses than YMat has columns";
const char* const kDataChanged = "TCrossValidator.Execute: data matrix changed during the run";

// A prediction within this distance of the response counts as right.
constexpr double kHitTolerance = 0.001;

// done / n in percent, rounded to the nearest, halves to even. 100 done is
// an exact integer, so the one rounding of the division decides halves
// correctly.
int32_t Percent(int32_t done, int32_t n) { return static_cast<int32_t>(std::nearbyint(100.0 * done / n)); }

// Runs f; a failed allocation, also inside a TVector, becomes the module's
// memory error.
template <class F>
void GuardMemory(const TCrossValidator& cv, F&& f) {
  auto message = [&] { return Zel_internal::ComponentPrefix(cv) + ": not enough memory on heap"; };
  try {
    Zel_internal::GuardAlloc<EZELStatisError>(message, std::forward<F>(f));
  } catch (const Zel_vector::EZELVectorError&) {
    throw EZELStatisError(message());
  }
}

void Increment(TVector& v, int32_t e, double by) { v.SetVal(e, v.GetVal(e) + by); }

}  // namespace

TCrossValidator::TCrossValidator(Zel_platform::TComponent* AOwner) : TComponent(AOwner) {
  GuardMemory(*this, [&] {
    for (auto* v : {&FPress, &FTPCnt, &FFPCnt, &FTNCnt, &FFNCnt}) *v = std::make_unique<TVector>();
  });
}

TCrossValidator::~TCrossValidator() = default;

void TCrossValidator::SetTestSize(int32_t n) {
  FTestSize = std::max(n, 1);
  VoidStatistics();
}

void TCrossValidator::VoidStatistics() {
  for (TVector* v : {FPress.get(), FTPCnt.get(), FFPCnt.get(), FTNCnt.get(), FFNCnt.get()}) v->Fill(-1);
}

// The work storage of one run, allocated before anything changes. Bits
// 1..N of *used* (objects placed in a test set) and *test* (the current test
// set) stand for the objects; bit 0 is not used.
struct TCrossValidator::TRun {
  int32_t N, P, R;
  Zel_dstruct::TBitFld used;
  Zel_dstruct::TBitFld test;
  Zel_zelbase::TDoubleArray predictors;
  Zel_zelbase::TDoubleArray response;
  Zel_zelbase::TIntArray testList;
  Zel_zelbase::TIntArray trainList;

  TRun(int32_t n, int32_t p, int32_t r) : N(n), P(p), R(r) {
    used.SetSize(N + 1);
    test.SetSize(N + 1);
    predictors.resize(static_cast<size_t>(P));
    response.resize(static_cast<size_t>(R));
    testList.reserve(static_cast<size_t>(N));
    trainList.reserve(static_cast<size_t>(N));
  }
};

bool TCrossValidator::Execute() {
  if (FXMat == nullptr || FYMat == nullptr) throw EZELStatisError(kNotAssigned);
  if (FXMat->NrOfRows() != FYMat->NrOfRows()) throw EZELStatisError(kRowsDiffer);
  if (!OnModelApplyRequest) throw EZELStatisError(kNoApply);
  if (!OnModelCreateRequest) throw EZELStatisError(kNoCreate);

  const int32_t N = FXMat->NrOfRows();
  std::unique_ptr<TRun> run;
  GuardMemory(*this, [&] { run = std::make_unique<TRun>(N, FXMat->NrOfColumns(), FYMat->NrOfColumns()); });
  if (FTestSize > N / 2 + 1) FTestSize = N / 2 + 1;
  FLastN = N;
  bool completed = false;
  try {
    completed = RunPasses(*run);
  } catch (...) {
    FIsRunning = false;
    VoidStatistics();
    throw;
  }
  FIsRunning = false;
  if (!completed) VoidStatistics();
  return completed;
}

// The passes of the cross-validation. A drawn object number that is already
// used moves on to the next free one, wrapping from N to 1, so every pass
// draws distinct objects and the last pass takes the rest. The test list is
// kept beside *test* (sorted after the draws), so that the training list is
// its complement, built in one sweep over 1..N.
bool TCrossValidator::RunPasses(TRun& run) {
  const int32_t N = run.N;
  const int32_t P = run.P;
  const int32_t R = run.R;
  Zel_dstruct::TBitFld& used = run.used;
  Zel_dstruct::TBitFld& test = run.test;
  Zel_zelbase::TDoubleArray& predictors = run.predictors;
  Zel_zelbase::TDoubleArray& response = run.response;
  Zel_zelbase::TIntArray& testList = run.testList;
  Zel_zelbase::TIntArray& trainList = run.trainList;
  TVector* const stats[] = {FPress.get(), FTPCnt.get(), FFPCnt.get(), FTNCnt.get(), FFNCnt.get()};
  GuardMemory(*this, [&] {
    for (TVector* v : stats) v->SetVecSize(R);
  });
  for (TVector* v : stats) v->Fill(0);
  used.Clear();
  bool abort = false;
  FIsRunning = true;

  // The handlers may touch the matrices: after each call the sizes are
  // checked again and the storage is looked up anew.
  const double* x = nullptr;
  const double* y = nullptr;
  auto lookUpData = [&] {
    if (FXMat == nullptr || FYMat == nullptr || FXMat->NrOfRows() != N || FYMat->NrOfRows() != N ||
        FXMat->NrOfColumns() != P || FYMat->NrOfColumns() != R) {
      throw EZELStatisError(kDataChanged);
    }
    x = FXMat->Data();
    y = FYMat->Data();
  };
  lookUpData();

  int32_t done = 0;
  int32_t failures = 0;
  for (int32_t u = used.CountTrueBits(); u < N && !abort; u = used.CountTrueBits()) {
    test.Clear();
    testList.clear();
    if (N - u > FTestSize) {
      for (int32_t k = FTestSize; k > 0; --k) {
        int32_t j = Zel_platform::Random(N) + 1;
        while (used.GetBit(j)) j = j == N ? 1 : j + 1;
        used.SetBit(j, true);
        test.SetBit(j, true);
        testList.push_back(j);
      }
      std::sort(testList.begin(), testList.end());
    } else {
      test.Clone(&used);
      test.Invert();
      test.SetBit(0, false);
      used.Clear();
      used.Invert();
      used.SetBit(0, false);
      for (int32_t j = 1; j <= N; ++j) {
        if (test.GetBit(j)) testList.push_back(j);
      }
    }
    trainList.clear();
    int32_t next = 1;
    for (int32_t t : testList) {
      for (; next < t; ++next) trainList.push_back(next);
      next = t + 1;
    }
    for (; next <= N; ++next) trainList.push_back(next);

    bool success = false;
    if (!OnModelCreateRequest) throw EZELStatisError(kNoCreate);
    OnModelCreateRequest(this, Percent(done, N), trainList, success);
    lookUpData();
    if (!success) {
      // The pass's objects return to the pool (this AND NOT test).
      used.CombineWith(&test, Zel_dstruct::loANDNOT);
      if (OnCheckAbort) {
        OnCheckAbort(this, abort);
        lookUpData();
      }
      if (++failures >= MaxFailedCreations) abort = true;
      continue;
    }
    failures = 0;
    for (int32_t obj : testList) {
      if (abort) break;
      ++done;
      const double* row = x + (obj - 1);
      for (int32_t c = 0; c < P; ++c) predictors[static_cast<size_t>(c)] = row[static_cast<size_t>(c) * N];
      if (!OnModelApplyRequest) throw EZELStatisError(kNoApply);
      OnModelApplyRequest(this, Percent(done, N), predictors, response);
      lookUpData();
      if (response.size() < static_cast<size_t>(R)) throw EZELStatisError(kShortResponse);
      // PRESS, and the class counts of responses coded 1 (member) or other.
      for (int32_t e = 1; e <= R; ++e) {
        const double yv = y[static_cast<size_t>(e - 1) * N + (obj - 1)];
        const double dev = response[static_cast<size_t>(e - 1)] - yv;
        Increment(*FPress, e, dev * dev);
        const bool hit = std::fabs(dev) < kHitTolerance;
        Increment(yv == 1 ? (hit ? *FTPCnt : *FFNCnt) : (hit ? *FTNCnt : *FFPCnt), e, 1);
      }
      if (OnCheckAbort) {
        OnCheckAbort(this, abort);
        lookUpData();
      }
    }
  }
  return !abort;
}

double TCrossValidator::GetRMSEP(int32_t ix) const noexcept {
  const int32_t n = FXMat != nullptr ? FXMat->NrOfRows() : FLastN;
  return std::sqrt(FPress->GetVal(ix) / n);
}

double TCrossValidator::GetTPRate(int32_t ix) const noexcept {
  const double tp = FTPCnt->GetVal(ix);
  const double fn = FFNCnt->GetVal(ix);
  return tp + fn == 0 ? 0.0 : tp / (tp + fn);
}

double TCrossValidator::GetFPRate(int32_t ix) const noexcept {
  const double fp = FFPCnt->GetVal(ix);
  const double tn = FTNCnt->GetVal(ix);
  return fp + tn == 0 ? 1.0 : fp / (fp + tn);
}

}  // namespace Zel_statis
