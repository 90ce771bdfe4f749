#pragma once
/// \file
/// TCrossValidator: cross-validation of a prediction model supplied through
/// events.

#include <cstdint>
#include <functional>
#include <memory>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/statis/errors.h"

namespace Zel_matrix {
class TMatrix;
}
namespace Zel_vector {
class TVector;
}

namespace Zel_statis {

/// Asks the handler to build a model from the training objects ObjectList
/// (1-based row numbers of XMat and YMat, ascending). PercentDone is the
/// share of objects predicted so far; the handler sets Success to true when
/// it built a model.
using TOnModelCreateRequestEvent = std::function<void(Zel_platform::TObject* Sender, int32_t PercentDone,
                                                      const Zel_zelbase::TIntArray& ObjectList, bool& Success)>;

/// Asks the handler to apply the current model to the predictors of one
/// object (its row of XMat, in column order). Response arrives with one
/// element per column of YMat; the handler writes the predicted responses
/// into it in the column order of YMat and must keep at least that many
/// elements. PercentDone is the share of objects predicted, this one
/// included.
using TOnModelApplyRequestEvent =
    std::function<void(Zel_platform::TObject* Sender, int32_t PercentDone, const Zel_zelbase::TDoubleArray& Predictors,
                       Zel_zelbase::TDoubleArray& Response)>;

/// Cross-validation of a model the library does not know. Execute splits
/// the objects (rows of XMat and YMat) into random test sets of SizeTestSet
/// objects, asks OnModelCreateRequest for a model built from the other
/// objects, and asks OnModelApplyRequest to predict every test object once.
/// Per response column it sums the squared prediction errors and, for
/// responses coded as classes (1 = member), counts true and false positives
/// and negatives: a prediction within 0.001 of the response is right.
///
/// The matrices are referenced, not owned; the component does not notice
/// their destruction, so clear XMat and YMat before freeing them. Handlers
/// run on the caller's thread; use a component from one thread at a time.
class ZEL_EXPORT TCrossValidator : public Zel_platform::TComponent {
public:
  /// SizeTestSet 2, not executing, statistics of one element 0, no
  /// matrices, no handlers. Raises EZELStatisError
  /// `Component "Name": not enough memory on heap` when allocation fails.
  explicit TCrossValidator(Zel_platform::TComponent* AOwner = nullptr);
  ~TCrossValidator() override;

  /// Consecutive failed model creations after which Execute gives up.
  static constexpr int32_t MaxFailedCreations = 100;

  // ---- data and settings ---------------------------------------------------

  /// The predictors: one row per object, one column per variable (not
  /// owned; may be null).
  Zel_matrix::TMatrix* XMat() const noexcept { return FXMat; }
  /// Sets the predictor matrix (not owned; null clears it).
  void SetXMat(Zel_matrix::TMatrix* Value) noexcept { FXMat = Value; }
  /// The responses: one row per object, one column per response variable
  /// (not owned; may be null).
  Zel_matrix::TMatrix* YMat() const noexcept { return FYMat; }
  /// Sets the response matrix (not owned; null clears it).
  void SetYMat(Zel_matrix::TMatrix* Value) noexcept { FYMat = Value; }

  /// Objects per test set (2 after construction, at least 1). Execute lowers
  /// it to N div 2 + 1 for N objects, and the property keeps that value.
  int32_t SizeTestSet() const noexcept { return FTestSize; }
  /// Sets SizeTestSet to n, or 1 when n < 1, and voids the results: every
  /// statistic becomes -1 (so RMSEP reads NaN and TPRate and FPRate 0.5).
  void SetTestSize(int32_t n);

  /// Builds a model for each test set. Called with the sender, the share of
  /// objects predicted so far and the training list.
  TOnModelCreateRequestEvent OnModelCreateRequest;
  /// Predicts one object with the current model.
  TOnModelApplyRequestEvent OnModelApplyRequest;
  /// Asked after each predicted object and after each failed model creation;
  /// setting Abort to true stops the run.
  Zel_zelbase::TOnCheckAbortEvent OnCheckAbort;

  // ---- the run ---------------------------------------------------------------

  /// Runs the cross-validation; true when it was completed, false when it was
  /// stopped (OnCheckAbort, or MaxFailedCreations consecutive failed model
  /// creations), and then every statistic is -1.
  ///
  /// With N rows: SizeTestSet is lowered to N div 2 + 1 if larger. Each pass
  /// draws SizeTestSet objects not yet placed (a uniform object number from
  /// the platform generator, moved on to the next free object, wrapping from
  /// N to 1) or, when at most SizeTestSet are left, takes them all. The
  /// training list holds every other object, also those tested in earlier
  /// passes. After a successful model creation each test object, in
  /// ascending order, is predicted (OnModelApplyRequest, then OnCheckAbort);
  /// after a failure the pass's objects return to the pool and
  /// OnCheckAbort is asked. Percentages are the shares of N rounded to the
  /// nearest, halves to even; the last prediction reports 100.
  ///
  /// Raises EZELStatisError, before anything changes, when:
  /// "TCrossValidator.Execute: data matrix not assigned" (XMat or YMat null);
  /// "TCrossValidator.Execute: number of rows of XMat and YMat not equal";
  /// "TCrossValidator: OnModelApplyRequest event is not assigned";
  /// "TCrossValidator: OnModelCreateRequest event is not assigned".
  /// During the run it raises EZELStatisError
  /// "TCrossValidator.Execute: OnModelApplyRequest returned fewer responses
  /// than YMat has columns",
  /// "TCrossValidator.Execute: data matrix changed during the run" (a
  /// handler cleared XMat or YMat or changed their sizes), and
  /// `Component "Name": not enough memory on heap` (when the work storage
  /// cannot be allocated nothing has changed yet; a failure to size the
  /// statistics voids them). Any exception raised during the passes, also
  /// one of a handler, ends the run with IsExecuting false and every
  /// statistic -1, and reaches the caller.
  bool Execute();

  /// True while Execute works through its passes (also inside the handlers).
  bool IsExecuting() const noexcept { return FIsRunning; }

  // ---- results (ix: 1-based response column) ---------------------------------

  /// Root mean squared error of prediction, sqrt(PRESS(ix) / N), N the rows
  /// of XMat, or of the last run when XMat is null. 0 for ix outside the
  /// columns; NaN when the results are void or N is 0.
  double GetRMSEP(int32_t ix) const noexcept;
  /// Root mean squared error of prediction (GetRMSEP).
  double RMSEP(int32_t ix) const noexcept { return GetRMSEP(ix); }
  /// True-positive rate TP / (TP + FN); 0 when TP + FN = 0.
  double GetTPRate(int32_t ix) const noexcept;
  /// True-positive rate (GetTPRate).
  double TPRate(int32_t ix) const noexcept { return GetTPRate(ix); }
  /// False-positive rate FP / (FP + TN); 1 when FP + TN = 0.
  double GetFPRate(int32_t ix) const noexcept;
  /// False-positive rate (GetFPRate).
  double FPRate(int32_t ix) const noexcept { return GetFPRate(ix); }

private:
  struct TRun;  // the work storage of one Execute
  void VoidStatistics();
  bool RunPasses(TRun& run);

  int32_t FTestSize = 2;
  std::unique_ptr<Zel_vector::TVector> FPress;
  bool FIsRunning = false;
  std::unique_ptr<Zel_vector::TVector> FTPCnt;
  std::unique_ptr<Zel_vector::TVector> FFPCnt;
  std::unique_ptr<Zel_vector::TVector> FTNCnt;
  std::unique_ptr<Zel_vector::TVector> FFNCnt;
  Zel_matrix::TMatrix* FXMat = nullptr;
  Zel_matrix::TMatrix* FYMat = nullptr;
  int32_t FLastN = 0;  // objects of the last run, for GetRMSEP without XMat
};

}  // namespace Zel_statis
