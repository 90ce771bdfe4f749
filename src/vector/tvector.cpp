#include "zelnumkit/vector/tvector.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "base/crc32.h"
#include "common/naming.h"
#include "zelnumkit/math1/helpers.h"
#include "zelnumkit/platform/random.h"

namespace Zel_vector {

EZELVectorError::~EZELVectorError() = default;

TVector::TVector(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FVec.assign(1, 0.0);
  } catch (const std::bad_alloc&) {
    throw EZELVectorError(NamePrefix() + ": not enough memory on heap");
  }
}

TVector::~TVector() = default;

std::string TVector::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TVector::AssignTo(TPersistent* Dest) const {
  if (auto* d = dynamic_cast<TVector*>(Dest)) {
    d->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

void TVector::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TVector*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  try {
    FVec = src->FVec;
  } catch (const std::bad_alloc&) {
    throw EZELVectorError(NamePrefix() + ": not enough memory");
  }
  FNElem = src->FNElem;
  FIsEmpty = src->FIsEmpty;
  OnChange = src->OnChange;
  OnSortExchange = src->OnSortExchange;
}

void TVector::SetVecSize(int32_t NE) {
  if (NE > 0 && NE != FNElem) Resize(NE);
}

bool TVector::Resize(int32_t NE) {
  if (NE == FNElem) return true;
  if (NE < 1) return false;
  try {
    FVec.resize(static_cast<size_t>(NE), 0.0);
  } catch (const std::bad_alloc&) {
    throw EZELVectorError(NamePrefix() + ": not enough memory");
  } catch (const std::length_error&) {
    throw EZELVectorError(NamePrefix() + ": not enough memory");
  }
  FNElem = NE;
  Changed();
  return true;
}

void TVector::MakeValidElemRange(int32_t& LowElem, int32_t& HighElem) const noexcept {
  if (LowElem == 0 && HighElem == 0) {
    LowElem = 1;
    HighElem = FNElem;
    return;
  }
  LowElem = std::clamp(LowElem, 1, FNElem);
  HighElem = std::clamp(HighElem, 1, FNElem);
  if (HighElem < LowElem) Zel_math1::ExChange(LowElem, HighElem);
}

void TVector::SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh) {
  if (OnSortExchange) OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh);
}

// ---- copying ------------------------------------------------------------------

void TVector::Clone(const TVector* VecSource) {
  if (VecSource == nullptr) return;
  Resize(VecSource->FNElem);
  for (int32_t i = 1; i <= FNElem; ++i) SetVal(i, VecSource->FVec[static_cast<size_t>(i - 1)]);
  Changed();
}

void TVector::CopyFrom(const TVector* VecSource, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem) {
  if (VecSource == nullptr) return;
  const int32_t n = VecSource->FNElem;
  int32_t lo = std::clamp(SourceElemLo, 1, n);
  int32_t hi = std::clamp(SourceElemHi, 1, n);
  if (hi < lo) std::swap(lo, hi);
  // A copy within this vector reads from a snapshot, so that overlapping
  // ranges move like memmove instead of smearing the first values.
  TDoubleArray snapshot;
  const double* src = VecSource->FVec.data();
  if (VecSource == this) {
    snapshot = FVec;
    src = snapshot.data();
  }
  const int64_t shift = static_cast<int64_t>(DestElem) - lo;
  for (int32_t k = lo; k <= hi; ++k) {
    const int64_t dest = k + shift;
    if (dest >= 1 && dest <= FNElem) SetVal(static_cast<int32_t>(dest), src[k - 1]);
  }
  Changed();
}

void TVector::CopyToArray(TDoubleArray& DestArray, int32_t LowElem, int32_t HighElem) const {
  MakeValidElemRange(LowElem, HighElem);
  DestArray.assign(FVec.begin() + (LowElem - 1), FVec.begin() + HighElem);
}

void TVector::CopyFromArray(const TDoubleArray& SrcArray, int32_t Elem) {
  const size_t n = SrcArray.size();
  for (size_t k = 0; k < n; ++k) {
    const int64_t dest = static_cast<int64_t>(Elem) + static_cast<int64_t>(k);
    if (dest > FNElem) break;
    if (dest >= 1) SetVal(static_cast<int32_t>(dest), SrcArray[k]);
  }
}

// ---- filling and arithmetic ------------------------------------------------------

void TVector::Fill(double Value) {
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
  const double width = RangeHigh - RangeLow;
  for (double& x : FVec) x = RangeLow + width * Zel_platform::Random();
  FIsEmpty = false;
  Changed();
}

void TVector::FillRandomGauss(double Mean, double StdDev) {
  for (double& x : FVec) x = Mean + StdDev * Zel_math1::GRandom();
  FIsEmpty = false;
  Changed();
}

void TVector::AbsVal() {
  for (double& x : FVec) x = std::fabs(x);
  Changed();
}

void TVector::SMult(double Scalar) {
  for (double& x : FVec) x *= Scalar;
  Changed();
}

template <class Op>
void TVector::ElementWise(const TVector* OtherVec, Op op) {
  if (OtherVec == nullptr) return;
  if (OtherVec->FNElem != FNElem) throw EZELVectorError(NamePrefix() + ": vectors have different dimensions");
  const double* o = OtherVec->FVec.data();
  double* d = FVec.data();
  for (size_t i = 0, n = FVec.size(); i < n; ++i) d[i] = op(d[i], o[i]);
  Changed();
}

void TVector::Add(const TVector* OtherVec) { ElementWise(OtherVec, std::plus<>()); }

void TVector::Subtract(const TVector* OtherVec) { ElementWise(OtherVec, std::minus<>()); }

// ---- length and fingerprint -------------------------------------------------------

// The plain sum of squares is exact enough and fast; only when it overflows
// or underflows is the length recomputed with the scaling of Blue's
// algorithm reduced to one scale (Hammarling's dnrm2 recurrence):
// scale = max |x|, ssq = sum (x / scale)^2, length = scale sqrt(ssq).
double TVector::CalcVecLeng() const noexcept {
  if (FVec.empty()) return 0;
  double s = 0;
  for (double x : FVec) s += x * x;
  if (std::isfinite(s) && s >= 0x1p-900) return std::sqrt(s);
  if (std::isnan(s)) return s;
  double scale = 0, ssq = 1;
  for (double x : FVec) {
    if (x == 0) continue;
    const double a = std::fabs(x);
    if (std::isinf(a)) return a;
    if (scale < a) {
      ssq = 1 + ssq * (scale / a) * (scale / a);
      scale = a;
    } else {
      ssq += (a / scale) * (a / scale);
    }
  }
  return scale == 0 ? 0.0 : scale * std::sqrt(ssq);
}

void TVector::SetVecLeng(double x) {
  const double len = CalcVecLeng();
  if (len == 0) throw EZELVectorError("vector has zero length");
  const double f = x / len;
  for (double& v : FVec) v *= f;
  Changed();
}

std::string TVector::CRCofData() const {
  return Zel_internal::LaneFingerprint(FVec.data(), FVec.size(), sizeof(double));
}

}  // namespace Zel_vector
