/*
 * Integer vector component whose methods mostly forward to the vecops helpers, passing the object
 * itself, so the same routines also serve TVector. Element positions are 1-based: FindExact reads
 * FVec[i - 1] for position i and returns 0 when nothing matches. Methods that change contents
 * either go through the helpers or write FVec directly, then set FIsEmpty and call Changed().
 * Range arguments are clipped against FNElem before use. Histogram counts into a separate vector
 * and copies itself first when the target is itself.
 */
#include "zelnumkit/vector/tintvector.h"

#include <algorithm>

#include "internal/naming.h"
#include "internal/persistent.h"
#include "vector/vector_ops.h"

namespace Zel_vector {

namespace ops = Zel_internal::vecops;

// Storage setup is delegated to the same helper that TVector's constructor uses.
TIntVector::TIntVector(TComponent* AOwner) : TComponent(AOwner) { ops::InitStorage(*this); }

TIntVector::~TIntVector() = default;

std::string TIntVector::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TIntVector::AssignTo(TPersistent* Dest) const { Zel_internal::AssignToOwnClass<TComponent>(*this, Dest); }

void TIntVector::Assign(const TPersistent* Source) {
  // The lambda receives the source already as a TIntVector, and ops::Assign does the copying.
  Zel_internal::AssignFromOwnClass<TComponent>(*this, Source,
                                               [this](const TIntVector& src) { ops::Assign(*this, src); });
}

// Zero, negative and unchanged sizes are ignored, so Resize runs only for a real positive change;
// the success flag Resize returns is not passed on from here.
void TIntVector::SetIntVecSize(int32_t NE) {
  if (NE > 0 && NE != FNElem) Resize(NE);
}

bool TIntVector::Resize(int32_t NE) { return ops::Resize(*this, NE); }

void TIntVector::MakeValidElemRange(int32_t& LowElem, int32_t& HighElem) const noexcept {
  // Both bounds are adjusted in place against FNElem, so callers can pass loose ranges.
  Zel_internal::ValidRange(LowElem, HighElem, FNElem);
}

void TIntVector::SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh) {
  // Swaps made while sorting are reported only when a handler is set; Kind and the indices reach
  // it unchanged.
  if (OnSortExchange) OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh);
}

// ---- copying ------------------------------------------------------------------

void TIntVector::Clone(const TIntVector* VecSource) { ops::Clone(*this, VecSource); }

void TIntVector::CopyFrom(const TIntVector* VecSource, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem) {
  ops::CopyFrom(*this, VecSource, SourceElemLo, SourceElemHi, DestElem);
}

void TIntVector::CopyToArray(TIntArray& DestArray, int32_t LowElem, int32_t HighElem) const {
  ops::CopyToArray(*this, DestArray, LowElem, HighElem);
}

void TIntVector::CopyFromArray(const TIntArray& SrcArray, int32_t Elem) { ops::CopyFromArray(*this, SrcArray, Elem); }

// ---- filling and arithmetic ------------------------------------------------------

void TIntVector::Fill(int32_t Value) {
  // Fill marks the vector non-empty, while Clear writes zeros and marks it empty; both notify
  // through Changed() only after the data is written.
  std::fill(FVec.begin(), FVec.end(), Value);
  FIsEmpty = false;
  Changed();
}

void TIntVector::Clear() {
  std::fill(FVec.begin(), FVec.end(), 0);
  FIsEmpty = true;
  Changed();
}

void TIntVector::AbsVal() {
  // Each element is replaced through ForEachElem with the WrapAbs result.
  ops::ForEachElem(*this, [](int32_t x) { return Zel_internal::WrapAbs(x); });
}

void TIntVector::SMult(int32_t Scalar) {
  // Each element becomes WrapMul of itself and Scalar.
  ops::ForEachElem(*this, [Scalar](int32_t x) { return Zel_internal::WrapMul(x, Scalar); });
}

// Add and Subtract share AddSub, and the flag true selects subtraction.
void TIntVector::Add(const TIntVector* OtherVec) { ops::AddSub(*this, OtherVec, false); }

void TIntVector::Subtract(const TIntVector* OtherVec) { ops::AddSub(*this, OtherVec, true); }

double TIntVector::CalcVecLeng() const noexcept { return ops::VecLeng(*this); }

std::string TIntVector::CRCofData() const { return ops::Fingerprint(*this); }

// ---- statistics ---------------------------------------------------------------------

int32_t TIntVector::Sum(int32_t LowElem, int32_t HighElem) const {
  // Span yields a pointer and a count for the clipped range, so an empty range sums to 0.
  const auto [p, n] = ops::Span(*this, LowElem, HighElem);
  // The sum runs in uint32_t, so an overflow wraps modulo 2^32 instead of being a signed overflow;
  // e.g. 2147483647 + 1 accumulates to 2147483648, and the final cast gives -2147483648.
  uint32_t s = 0;
  for (size_t i = 0; i < n; ++i) s += static_cast<uint32_t>(p[i]);
  return static_cast<int32_t>(s);
}

void TIntVector::MeanVar(int32_t LowElem, int32_t HighElem, double& Mean, double& Variance) const {
  ops::MeanVar(*this, LowElem, HighElem, Mean, Variance);
}

bool TIntVector::Quartiles(int32_t LowElem, int32_t HighElem, double& Q1, double& Q2, double& Q3) const {
  return ops::Quartiles(*this, LowElem, HighElem, Q1, Q2, Q3);
}

double TIntVector::Percentile(double prob, int32_t LowElem, int32_t HighElem) const {
  return ops::Percentile(*this, prob, LowElem, HighElem);
}

int32_t TIntVector::Mode(int32_t LowElem, int32_t HighElem) const { return ops::Mode(*this, LowElem, HighElem); }

bool TIntVector::Histogram(int32_t FirstElem, int32_t LastElem, int32_t FirstBin, int32_t LastBin, int32_t BinWidth,
                           TIntVector& Histo, int32_t& Underflow, int32_t& Overflow, int32_t& MaxCnt) const {
  Zel_internal::TIntHistoBins bins;
  // Init rejects a bin layout it cannot build, and Histogram then throws rather than returning
  // false.
  if (!bins.Init(FirstBin, LastBin, BinWidth))
    throw EZELVectorError("Component \"" + Name() + ".Histogram\": invalid number of bins");
  if (&Histo == this) {
    // Counting into itself: count the values as they were before Histo is
    // resized and cleared.
    TIntVector source;
    // The copy keeps the original values, because Histo, which is this object, is resized and
    // cleared before any counting.
    source.Assign(this);
    // Clearing OnChange keeps the temporary copy from notifying any handler, and the recursive
    // call takes the normal path because source differs from Histo.
    source.OnChange = nullptr;
    return source.Histogram(FirstElem, LastElem, FirstBin, LastBin, BinWidth, Histo, Underflow, Overflow, MaxCnt);
  }
  ops::PrepareHisto(Histo, bins.NB);
  // All three counters start at zero here, before CountHistogram fills them.
  Underflow = Overflow = MaxCnt = 0;
  ops::CountHistogram(*this, FirstElem, LastElem, bins, Histo, Underflow, Overflow, MaxCnt);
  return true;
}

void TIntVector::SkewKurt(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const {
  size_t n = 0;
  // n receives the number of elements used, which this overload does not need.
  ops::SkewKurtIntern(*this, LowElem, HighElem, Skewness, Kurtosis, n);
}

void TIntVector::SkewKurtSample(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const {
  size_t n = 0;
  // The sample variant reuses the same raw moments, then passes n to SampleSkewKurt to adjust both
  // values.
  ops::SkewKurtIntern(*this, LowElem, HighElem, Skewness, Kurtosis, n);
  Zel_internal::SampleSkewKurt(n, Skewness, Kurtosis);
}

double TIntVector::GeometricMean(int32_t LowElem, int32_t HighElem) const {
  return ops::GeometricMean(*this, LowElem, HighElem);
}

double TIntVector::HarmonicMean(int32_t LowElem, int32_t HighElem) const {
  return ops::HarmonicMean(*this, LowElem, HighElem);
}

void TIntVector::MinMax(int32_t LowElem, int32_t HighElem, int32_t& Minimum, int32_t& Maximum) const {
  int32_t i = 0, j = 0;
  // The extremes start from 2147483647 and -2147483647, and the index outputs go into locals that
  // are thrown away.
  ops::MinMax(*this, LowElem, HighElem, Minimum, Maximum, i, j, 2147483647, -2147483647);
}

void TIntVector::MinMax(int32_t LowElem, int32_t HighElem, int32_t& Minimum, int32_t& Maximum, int32_t& MinIx,
                        int32_t& MaxIx) const {
  // Same as the overload above, but MinIx and MaxIx also return the positions of the extremes.
  ops::MinMax(*this, LowElem, HighElem, Minimum, Maximum, MinIx, MaxIx, 2147483647, -2147483647);
}

// ---- sorting and searching ------------------------------------------------------------

void TIntVector::SortElems(bool Ascending, int32_t RangeFirst, int32_t RangeLast) {
  ops::SortElems(*this, Ascending, RangeFirst, RangeLast);
}

void TIntVector::Mirror() { ops::Mirror(*this); }

void TIntVector::ShuffleElems() { ops::Shuffle(*this); }

int32_t TIntVector::Find(int32_t LowElem, int32_t HighElem, int32_t Value) const {
  return ops::Find(*this, LowElem, HighElem, Value);
}

int32_t TIntVector::FindExact(int32_t LowElem, int32_t HighElem, int32_t Value) const {
  // FindExact is a plain linear scan of the clipped range that returns the first matching 1-based
  // position; e.g. with elements {4, 7, 7} and Value 7 it returns 2, and with Value 5 it returns
  // 0.
  Zel_internal::ValidRange(LowElem, HighElem, FNElem);
  for (int32_t i = LowElem; i <= HighElem; ++i)
    if (FVec[static_cast<size_t>(i - 1)] == Value) return i;
  return 0;
}

int32_t TIntVector::FindInSortedVector(bool Ascending, int32_t Value) const {
  // Ascending tells the helper in which direction the contents are ordered.
  return ops::FindInSortedVector(*this, Ascending, Value);
}

// ---- products ---------------------------------------------------------------------------

int32_t TIntVector::DotProduct(const TIntVector* OtherVec) const { return ops::DotProduct(*this, OtherVec); }

int32_t TIntVector::Correlate(const TIntVector* OtherVec, int32_t ElemShift) const {
  // ElemShift sets the offset between the two vectors for the helper's correlation.
  return ops::Correlate(*this, OtherVec, ElemShift);
}

double TIntVector::PearsonCorrCoeff(const TIntVector& OtherVec) const { return ops::PearsonCorrCoeff(*this, OtherVec); }

double TIntVector::EuclideanDistance(const TIntVector& OtherVec) const {
  return ops::EuclideanDistance(*this, OtherVec);
}

}  // namespace Zel_vector
