#pragma once
/// \file
/// TVector: a 1-based vector of doubles with change notification.

#include <cstdint>
#include <string>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"

namespace Zel_vector {

using Zel_platform::TComponent;
using Zel_platform::TNotifyEvent;
using Zel_platform::TPersistent;
using Zel_zelbase::TDoubleArray;
using Zel_zelbase::TSortExchgEvent;

/// Exception class of the vector module. Messages of a component start with
/// Component "Name" (the word, a blank, the name in double quotes).
class ZEL_EXPORT EZELVectorError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELVectorError() override;
};

/// A resizable vector of doubles, indexed 1..NrOfElem. It always holds at
/// least one element. Reads outside the range give 0 and writes outside it
/// are ignored, without error. Every modifying operation ends by calling
/// Changed, which fires OnChange. Not synchronised: use one vector on one
/// thread at a time.
class ZEL_EXPORT TVector : public TComponent {
public:
  /// One element of value 0, IsEmpty true, no handlers. Raises
  /// EZELVectorError ": not enough memory on heap" when the storage cannot
  /// be allocated.
  explicit TVector(TComponent* AOwner = nullptr);
  ~TVector() override;

  /// Copies this vector into Dest when Dest is a TVector (Dest->Assign(this));
  /// otherwise the conversion error.
  void AssignTo(TPersistent* Dest) const override;
  /// When Source is a TVector, copies its size, IsEmpty, elements and both
  /// handlers, firing no event; otherwise the conversion error.
  void Assign(const TPersistent* Source) override;

  // ---- size and access ----------------------------------------------------

  /// Number of elements (at least 1).
  int32_t NrOfElem() const noexcept { return FNElem; }
  /// Setter of NrOfElem: Resize(NE) when NE > 0 and NE differs from the size.
  void SetVecSize(int32_t NE);
  /// Sets the size to NE: elements 1..min(old, NE) keep their values, new
  /// ones are 0; fires OnChange. True without change when NE is the current
  /// size; false without change when NE < 1. Raises EZELVectorError
  /// ": not enough memory" (the vector unchanged) when allocation fails.
  bool Resize(int32_t NE);

  /// Element Elem, or 0 outside 1..NrOfElem.
  double GetVal(int32_t Elem) const noexcept {
    return (Elem >= 1 && Elem <= FNElem) ? FVec[static_cast<size_t>(Elem - 1)] : 0.0;
  }
  /// Inside 1..NrOfElem stores Value, clears IsEmpty and fires OnChange;
  /// outside does nothing.
  void SetVal(int32_t Elem, double Value) {
    // One unsigned comparison covers both bounds (Elem >= 1, Elem <= FNElem).
    const uint32_t ix = static_cast<uint32_t>(Elem) - 1u;
    if (ix >= static_cast<uint32_t>(FNElem)) return;
    FVec[ix] = Value;
    FIsEmpty = false;
    if (OnChange) [[unlikely]] OnChange(this);
  }
  /// Element Elem (GetVal).
  double Elem(int32_t Index) const noexcept { return GetVal(Index); }
  /// Element Elem (GetVal).
  double operator()(int32_t Index) const noexcept { return GetVal(Index); }

  /// The range rule: (0, 0) means 1..NrOfElem; otherwise each bound is
  /// clamped into 1..NrOfElem and a reversed pair is swapped. (0, 5) gives
  /// 1..5, (7, 3) gives 3..7, (-4, 0) gives 1..1.
  void MakeValidElemRange(int32_t& LowElem, int32_t& HighElem) const noexcept;

  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh) when
  /// a handler is set.
  void SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh);

  /// True after construction and Clear; false once an element was written
  /// through SetVal, Fill or a random fill.
  bool IsEmpty() const noexcept { return FIsEmpty; }
  /// Sets the IsEmpty marker (no event).
  void SetIsEmpty(bool Value) noexcept { FIsEmpty = Value; }

  // ---- copying -------------------------------------------------------------

  /// Resizes to VecSource's size and copies every element through SetVal
  /// (one event per element), then fires OnChange. Nothing when null.
  void Clone(const TVector* VecSource);
  /// Copies source elements SourceElemLo..SourceElemHi (each bound clamped
  /// into 1..source size, then swapped if reversed; (0, 0) selects element
  /// 1) to DestElem, DestElem + 1, ... through SetVal; targets outside this
  /// vector are dropped, the size never changes. Fires OnChange at the end.
  /// Nothing when VecSource is null.
  void CopyFrom(const TVector* VecSource, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem);
  /// Sets DestArray to elements LowElem..HighElem (range rule). No event.
  void CopyToArray(TDoubleArray& DestArray, int32_t LowElem, int32_t HighElem) const;
  /// Writes entry k of SrcArray to element Elem + k through SetVal (targets
  /// outside the vector dropped).
  void CopyFromArray(const TDoubleArray& SrcArray, int32_t Elem);

  // ---- filling and element-wise arithmetic (each fires OnChange once) ------

  /// Every element = Value; IsEmpty false.
  void Fill(double Value);
  /// Every element = 0; IsEmpty true.
  void Clear();
  /// Element = RangeLow + (RangeHigh - RangeLow) u, u uniform in [0, 1) from
  /// the platform generator; IsEmpty false.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Element = Mean + StdDev g, g from GRandom; IsEmpty false.
  void FillRandomGauss(double Mean, double StdDev);
  /// Element = |element|.
  void AbsVal();
  /// Element = element * Scalar.
  void SMult(double Scalar);
  /// Element i += OtherVec element i. Nothing when null; EZELVectorError
  /// ": vectors have different dimensions" (nothing changed) when the sizes
  /// differ.
  void Add(const TVector* OtherVec);
  /// Element i -= OtherVec element i; errors as Add.
  void Subtract(const TVector* OtherVec);

  // ---- length and fingerprint ---------------------------------------------

  /// Euclidean length: square root of the sum of squares (computed with
  /// scaling when the plain sum would overflow or underflow).
  double CalcVecLeng() const noexcept;
  /// Euclidean length (CalcVecLeng).
  double Leng() const noexcept { return CalcVecLeng(); }
  /// Scales the vector to length x; fires OnChange. Raises EZELVectorError
  /// "vector has zero length" when the length is 0.
  void SetVecLeng(double x);
  /// Fingerprint: eight CRC-32 registers, register j fed with byte j of every
  /// element in index order, inverted, written as 64 upper-case hex digits.
  std::string CRCofData() const;

  /// Direct read access to the contiguous storage (element i at [i - 1]).
  const double* Data() const noexcept { return FVec.data(); }

  /// Fired by Changed.
  TNotifyEvent OnChange;
  /// Fired by SortExchange.
  TSortExchgEvent OnSortExchange;

protected:
  /// Message prefix Component "Name".
  std::string NamePrefix() const;
  /// Element i = op(element i, OtherVec element i), with Add's checks.
  template <class Op>
  void ElementWise(const TVector* OtherVec, Op op);

  int32_t FNElem = 1;
  bool FIsEmpty = true;
  TDoubleArray FVec;
};

}  // namespace Zel_vector
