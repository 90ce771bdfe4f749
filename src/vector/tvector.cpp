/*
 * Floating-point vector component built like TIntVector: most methods forward to the same vecops
 * helpers, and direct writes to FVec set FIsEmpty and call Changed() afterwards. It adds random
 * fills and SetVecLeng, which rescales the vector to a requested length as given by CalcVecLeng.
 */
#include "zelnumkit/vector/tvector.h"

#include <algorithm>
#include <cmath>

#include "internal/fills.h"
#include "internal/naming.h"
#include "internal/persistent.h"
#include "vector/vector_ops.h"

namespace Zel_vector {

namespace ops = Zel_internal::vecops;

TVector::TVector(TComponent* AOwner) : TComponent(AOwner) { ops::InitStorage(*this); }

TVector::~TVector() = default;

std::string TVector::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TVector::AssignTo(TPersistent* Dest) const { Zel_internal::AssignToOwnClass<TComponent>(*this, Dest); }

void TVector::Assign(const TPersistent* Source) {
  Zel_internal::AssignFromOwnClass<TComponent>(*this, Source, [this](const TVector& src) { ops::Assign(*this, src); });
}

void TVector::SetVecSize(int32_t NE) {
  // Zero, negative and unchanged sizes are ignored, so Resize runs only for a real positive
  // change.
  if (NE > 0 && NE != FNElem) Resize(NE);
}

bool TVector::Resize(int32_t NE) { return ops::Resize(*this, NE); }

void TVector::MakeValidElemRange(int32_t& LowElem, int32_t& HighElem) const noexcept {
  Zel_internal::ValidRange(LowElem, HighElem, FNElem);
}

void TVector::SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh) {
  if (OnSortExchange) OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh);
}

// ---- copying ------------------------------------------------------------------

void TVector::Clone(const TVector* VecSource) { ops::Clone(*this, VecSource); }

void TVector::CopyFrom(const TVector* VecSource, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem) {
  ops::CopyFrom(*this, VecSource, SourceElemLo, SourceElemHi, DestElem);
}

void TVector::CopyToArray(TDoubleArray& DestArray, int32_t LowElem, int32_t HighElem) const {
  ops::CopyToArray(*this, DestArray, LowElem, HighElem);
}

void TVector::CopyFromArray(const TDoubleArray& SrcArray, int32_t Elem) { ops::CopyFromArray(*this, SrcArray, Elem); }

// ---- filling and arithmetic ------------------------------------------------------

void TVector::Fill(double Value) {
  // Fill marks the vector non-empty, while Clear writes zeros and marks it empty; both notify
  // through Changed() after writing.
  std::fill(FVec.begin(), FVec.end(), Value);
  FIsEmpty = false;
  Changed();
}

void TVector::Clear() {
  std::fill(FVec.begin(), FVec.end(), 0.0);
  FIsEmpty = true;
  Changed();
}

void TVector::FillRandomUniform(double RangeLow, double RangeHigh) {
  // The random fills write straight into FVec's buffer over its full size, and then update the
  // flag and notify like Fill does.
  Zel_internal::FillUniform(FVec.data(), FVec.size(), RangeLow, RangeHigh);
  FIsEmpty = false;
  Changed();
}

void TVector::FillRandomGauss(double Mean, double StdDev) {
  Zel_internal::FillGauss(FVec.data(), FVec.size(), Mean, StdDev);
  FIsEmpty = false;
  Changed();
}

void TVector::AbsVal() {
  ops::ForEachElem(*this, [](double x) { return std::fabs(x); });
}

void TVector::SMult(double Scalar) {
  // Plain double multiplication, with none of the wrapping helpers the integer vector uses.
  ops::ForEachElem(*this, [Scalar](double x) { return x * Scalar; });
}

void TVector::Add(const TVector* OtherVec) { ops::AddSub(*this, OtherVec, false); }

void TVector::Subtract(const TVector* OtherVec) { ops::AddSub(*this, OtherVec, true); }

// ---- length and fingerprint -------------------------------------------------------

double TVector::CalcVecLeng() const noexcept { return ops::VecLeng(*this); }

void TVector::SetVecLeng(double x) {
  const double len = CalcVecLeng();
  // A zero length throws before x / len is computed, so no inf or NaN factor is ever applied.
  if (len == 0) throw EZELVectorError("vector has zero length");
  // Each element is scaled by the same factor; e.g. if CalcVecLeng gives 5 and x is 10, f is 2 and
  // every element doubles, and a negative x also reverses the direction.
  const double f = x / len;
  for (double& v : FVec) v *= f;
  Changed();
}

std::string TVector::CRCofData() const { return ops::Fingerprint(*this); }

}  // namespace Zel_vector
