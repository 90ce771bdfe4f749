#pragma once
/// \file
/// Cloning, copying, extracting, filling and flipping dynamic arrays. The
/// shape, status and output rules are those of zelnumkit/openarrays/common.h.

#include <cstdint>

#include "zelnumkit/export.h"
#include "zelnumkit/openarrays/common.h"

namespace Zel_openarrays {

// ---- CloneArray ---------------------------------------------------------------

/// Copies Source into Dest, which receives Source's shape. Checks: -1 when
/// Source has length 0 in a dimension; -2 when Source is ragged. Dest is
/// unchanged on a non-zero status.
ZEL_EXPORT int32_t CloneArray(const TBoolArray& Source, TBoolArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TBool2DArray& Source, TBool2DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDoubleArray& Source, TDoubleArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDouble2DArray& Source, TDouble2DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDouble3DArray& Source, TDouble3DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDouble4DArray& Source, TDouble4DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TIntArray& Source, TIntArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TInt2DArray& Source, TInt2DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TInt3DArray& Source, TInt3DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TInt4DArray& Source, TInt4DArray& Dest);

/// Converting clone, double to integer: each value is limited to
/// -2147483648 ... 2147483647 and then rounded to the nearest integer,
/// halves to even (2.5 -> 2, 3.5 -> 4, 1e10 -> 2147483647). Checks: -1
/// empty; -2 ragged, or Source holds a NaN (it has no integer value).
ZEL_EXPORT int32_t CloneArray(const TDoubleArray& Source, TIntArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDouble2DArray& Source, TInt2DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDouble3DArray& Source, TInt3DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TDouble4DArray& Source, TInt4DArray& Dest);

/// Converting clone, integer to double (exact). Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t CloneArray(const TIntArray& Source, TDoubleArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TInt2DArray& Source, TDouble2DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TInt3DArray& Source, TDouble3DArray& Dest);
ZEL_EXPORT int32_t CloneArray(const TInt4DArray& Source, TDouble4DArray& Dest);

// ---- CopyArray (whole source) -------------------------------------------------

/// Copies all of Source into the existing Dest so that Source[i1]...[iN]
/// lands at Dest[DestIx1 + i1]...[DestIxN + iN]; Dest keeps its shape.
/// Checks: -1 when Source or Dest has length 0 in a dimension; -2 when
/// either is ragged, or unless 0 <= DestIxk and DestIxk + (length k of
/// Source) <= length k of Dest in every dimension k.
ZEL_EXPORT int32_t CopyArray(const TBoolArray& Source, int32_t DestIx, TBoolArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TBool2DArray& Source, int32_t DestIx1, int32_t DestIx2, TBool2DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDoubleArray& Source, int32_t DestIx, TDoubleArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDouble2DArray& Source, int32_t DestIx1, int32_t DestIx2, TDouble2DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDouble3DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                             TDouble3DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDouble4DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                             int32_t DestIx4, TDouble4DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TIntArray& Source, int32_t DestIx, TIntArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TInt2DArray& Source, int32_t DestIx1, int32_t DestIx2, TInt2DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TInt3DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                             TInt3DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TInt4DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                             int32_t DestIx4, TInt4DArray& Dest);

// ---- CopyArray (block of the source) ------------------------------------------

/// Copies the block Lo ... Hi of Source (inclusive in every dimension; all
/// low bounds first, then all high bounds) into the existing Dest starting
/// at DestIx: Source[Lo1 + i1]...[LoN + iN] goes to Dest[DestIx1 + i1]...
/// [DestIxN + iN]; Dest keeps its shape. Source and Dest may be the same
/// array: overlapping blocks then move as if the block were copied out
/// first. Checks: -1 when Source or Dest has length 0 in a dimension; -2
/// when either is ragged, or unless in every dimension 0 <= Lo <= Hi <
/// length of Source and 0 <= DestIx and DestIx + (Hi - Lo + 1) <= length of
/// Dest.
ZEL_EXPORT int32_t CopyArray(const TDoubleArray& Source, int32_t Lo, int32_t Hi, int32_t DestIx, TDoubleArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDouble2DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2,
                             int32_t DestIx1, int32_t DestIx2, TDouble2DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDouble3DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1,
                             int32_t Hi2, int32_t Hi3, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                             TDouble3DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TDouble4DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4,
                             int32_t Hi1, int32_t Hi2, int32_t Hi3, int32_t Hi4, int32_t DestIx1, int32_t DestIx2,
                             int32_t DestIx3, int32_t DestIx4, TDouble4DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TIntArray& Source, int32_t Lo, int32_t Hi, int32_t DestIx, TIntArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TInt2DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2,
                             int32_t DestIx1, int32_t DestIx2, TInt2DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TInt3DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                             int32_t Hi3, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3, TInt3DArray& Dest);
ZEL_EXPORT int32_t CopyArray(const TInt4DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                             int32_t Hi2, int32_t Hi3, int32_t Hi4, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                             int32_t DestIx4, TInt4DArray& Dest);

// ---- CopyArrayColumn, CopyArrayRow ----------------------------------------------

/// Dest becomes an array of Hi - Lo + 1 elements with Dest[i] =
/// Source[Col][Lo + i] (a piece of column Col). Checks in this order: -1
/// when Source has length 0 in either dimension; -2 when Source is ragged,
/// Hi < Lo, Lo < 0, or Hi >= length of dimension 2; -3 when Col is negative
/// or >= length of dimension 1.
ZEL_EXPORT int32_t CopyArrayColumn(const TDouble2DArray& Source, int32_t Col, int32_t Lo, int32_t Hi,
                                   TDoubleArray& Dest);
ZEL_EXPORT int32_t CopyArrayColumn(const TInt2DArray& Source, int32_t Col, int32_t Lo, int32_t Hi, TIntArray& Dest);
ZEL_EXPORT int32_t CopyArrayColumn(const TBool2DArray& Source, int32_t Col, int32_t Lo, int32_t Hi, TBoolArray& Dest);

/// Dest becomes an array of Hi - Lo + 1 elements with Dest[i] =
/// Source[Lo + i][Row] (a piece of row Row). Checks in this order: -1 when
/// Source has length 0 in either dimension; -2 when Source is ragged,
/// Hi < Lo, Lo < 0, or Hi >= length of dimension 1; -3 when Row is negative
/// or >= length of dimension 2.
ZEL_EXPORT int32_t CopyArrayRow(const TDouble2DArray& Source, int32_t Row, int32_t Lo, int32_t Hi, TDoubleArray& Dest);
ZEL_EXPORT int32_t CopyArrayRow(const TInt2DArray& Source, int32_t Row, int32_t Lo, int32_t Hi, TIntArray& Dest);
ZEL_EXPORT int32_t CopyArrayRow(const TBool2DArray& Source, int32_t Row, int32_t Lo, int32_t Hi, TBoolArray& Dest);

// ---- FillArray ------------------------------------------------------------------

/// Sets every element of A to Value. Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t FillArray(TBoolArray& A, bool Value);
ZEL_EXPORT int32_t FillArray(TBool2DArray& A, bool Value);
ZEL_EXPORT int32_t FillArray(TDoubleArray& A, double Value);
ZEL_EXPORT int32_t FillArray(TDouble2DArray& A, double Value);
ZEL_EXPORT int32_t FillArray(TDouble3DArray& A, double Value);
ZEL_EXPORT int32_t FillArray(TDouble4DArray& A, double Value);
ZEL_EXPORT int32_t FillArray(TIntArray& A, int32_t Value);
ZEL_EXPORT int32_t FillArray(TInt2DArray& A, int32_t Value);
ZEL_EXPORT int32_t FillArray(TInt3DArray& A, int32_t Value);
ZEL_EXPORT int32_t FillArray(TInt4DArray& A, int32_t Value);

/// Sets the elements of the block Lo ... Hi (inclusive; all low bounds
/// first, then all high bounds) to Value. Checks: -1 empty; -2 ragged, or
/// any Hi < Lo, any bound negative or >= the length of its dimension.
ZEL_EXPORT int32_t FillArray(TDoubleArray& A, double Value, int32_t Lo, int32_t Hi);
ZEL_EXPORT int32_t FillArray(TDouble2DArray& A, double Value, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2);
ZEL_EXPORT int32_t FillArray(TDouble3DArray& A, double Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1,
                             int32_t Hi2, int32_t Hi3);
ZEL_EXPORT int32_t FillArray(TDouble4DArray& A, double Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4,
                             int32_t Hi1, int32_t Hi2, int32_t Hi3, int32_t Hi4);
ZEL_EXPORT int32_t FillArray(TIntArray& A, int32_t Value, int32_t Lo, int32_t Hi);
ZEL_EXPORT int32_t FillArray(TInt2DArray& A, int32_t Value, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2);
ZEL_EXPORT int32_t FillArray(TInt3DArray& A, int32_t Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1,
                             int32_t Hi2, int32_t Hi3);
ZEL_EXPORT int32_t FillArray(TInt4DArray& A, int32_t Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4,
                             int32_t Hi1, int32_t Hi2, int32_t Hi3, int32_t Hi4);

// ---- FillDiagArray --------------------------------------------------------------

/// Sets the elements whose indices are all equal (A[i][i], A[i][i][i], ...)
/// to Value and all others to 0. Checks: -1 empty; -2 ragged, or the
/// dimensions are not all of equal length.
ZEL_EXPORT int32_t FillDiagArray(TDouble2DArray& A, double Value);
ZEL_EXPORT int32_t FillDiagArray(TDouble3DArray& A, double Value);
ZEL_EXPORT int32_t FillDiagArray(TDouble4DArray& A, double Value);
ZEL_EXPORT int32_t FillDiagArray(TInt2DArray& A, int32_t Value);
ZEL_EXPORT int32_t FillDiagArray(TInt3DArray& A, int32_t Value);
ZEL_EXPORT int32_t FillDiagArray(TInt4DArray& A, int32_t Value);

// ---- random fills ---------------------------------------------------------------

/// Reseeds the platform generator from the clock (Zel_platform::Randomize,
/// even when a check then fails) and sets every element to an independent
/// normal deviate Mean + StdDev * Zel_math1::GRandom(). Checks: -1 empty;
/// -2 ragged, or StdDev < 0 or NaN. Uses process-wide generator state: do
/// not run it concurrently with other users of the generators.
ZEL_EXPORT int32_t FillRandomNormal(TDoubleArray& A, double Mean, double StdDev);
ZEL_EXPORT int32_t FillRandomNormal(TDouble2DArray& A, double Mean, double StdDev);
ZEL_EXPORT int32_t FillRandomNormal(TDouble3DArray& A, double Mean, double StdDev);
ZEL_EXPORT int32_t FillRandomNormal(TDouble4DArray& A, double Mean, double StdDev);

/// Reseeds the platform generator from the clock (even when a check then
/// fails) and sets every element to a uniform deviate: doubles Low + r *
/// (High - Low) with r = Zel_platform::Random() in [0, 1); integers
/// floor(Low + r * (High - Low)), that is Low ... High - 1 (Low when Low =
/// High). Checks: -1 empty; -2 ragged, or Low > High (or a NaN bound).
/// Uses the process-wide generator: do not run it concurrently with other
/// users of it.
ZEL_EXPORT int32_t FillRandomUniform(TDoubleArray& A, double Low, double High);
ZEL_EXPORT int32_t FillRandomUniform(TDouble2DArray& A, double Low, double High);
ZEL_EXPORT int32_t FillRandomUniform(TDouble3DArray& A, double Low, double High);
ZEL_EXPORT int32_t FillRandomUniform(TDouble4DArray& A, double Low, double High);
ZEL_EXPORT int32_t FillRandomUniform(TIntArray& A, int32_t Low, int32_t High);
ZEL_EXPORT int32_t FillRandomUniform(TInt2DArray& A, int32_t Low, int32_t High);
ZEL_EXPORT int32_t FillRandomUniform(TInt3DArray& A, int32_t Low, int32_t High);
ZEL_EXPORT int32_t FillRandomUniform(TInt4DArray& A, int32_t Low, int32_t High);

// ---- FlipDimArray ---------------------------------------------------------------

/// Reverses the order of index Dim (1 = outermost ... N = innermost) while
/// the other indices stay: [.., i, ..] exchanges with [.., L - 1 - i, ..],
/// L the length of dimension Dim. Checks: -1 empty; -2 ragged, or Dim
/// outside 1 ... N.
ZEL_EXPORT int32_t FlipDimArray(TDoubleArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TDouble2DArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TDouble3DArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TDouble4DArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TIntArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TInt2DArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TInt3DArray& A, int32_t Dim);
ZEL_EXPORT int32_t FlipDimArray(TInt4DArray& A, int32_t Dim);

}  // namespace Zel_openarrays
