#pragma once
/// \file
/// Smoothing, derivatives and digital filters of equally spaced samples held
/// in TVectors: running-window smoothers, least-squares derivatives,
/// windowed-sinc kernels with a convolution routine, and Chebyshev recursive
/// filters applied forward and backward (zero phase).
///
/// Samples are addressed by 1-based element numbers; derivatives are per
/// element step. Frequencies are fractions of the sampling frequency (0 to
/// 0.5). All functions are pure: concurrent calls on distinct vectors are
/// safe. Errors are EZELMath2Error; a failed allocation raises
/// EZELMath2Error "<function>: not enough memory on heap" with the outputs
/// untouched.

#include <array>
#include <cstdint>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math2/errors.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_math2 {

using Zel_matrix::TMatrix;
using Zel_vector::TVector;
using Zel_zelbase::TDoubleArray;

/// A table of least-squares weights: 11 rows for the window lengths
/// W = 5, 7, ..., 25 (row index (W - 5) / 2, 0-based), each row holding the
/// normaliser N, then the weights c_0 (centre), c_1, ..., c_12 for the
/// offsets 0..12 (0 beyond m = (W - 1) / 2). The filtered value at sample e
/// is (c_0 x_e + sum_{i=1..m} c_i (x_{e+i} + x_{e-i})) / N. Each row
/// (normaliser and weights together) is in lowest terms.
using TGolayTable = std::array<std::array<int32_t, 14>, 11>;

/// Value at the window centre of the least-squares parabola through the
/// window: c_i = 3m^2 + 3m - 1 - 5i^2, N = (2m + 3)(2m + 1)(2m - 1) / 3,
/// reduced (W = 5: 35; 17, 12, -3).
ZEL_EXPORT extern const TGolayTable GolayPoly;
/// Second derivative of the least-squares parabola through the window:
/// c_i = 3i^2 - m(m + 1), N = m(m + 1)(2m + 1)(2m - 1)(2m + 3) / 30,
/// reduced (W = 5: 7; -2, -1, 2).
ZEL_EXPORT extern const TGolayTable Golay2ndDeriv;

// ---- running-window smoothers and derivatives ---------------------------------
//
// Common frame of the six functions below, checked in this order:
// 1. SourceVec or DestVec null: "<name>: either SourceVec or DestVec is
//    undefined".
// 2. FirstElem and LastElem are each clamped into 1..SourceVec->NrOfElem()
//    and swapped when reversed ((0, 0) is not special: it selects element
//    1). LastElem - FirstElem < window length W (a range of exactly W
//    samples is refused): the range message.
// 3. W outside its bounds (>= 3 for the averagers, 5..25 for the polynomial
//    functions): the length message; an even W: the parity message.
// With m = W div 2 and n = LastElem - FirstElem + 1, the result at sample
// e = FirstElem + m .. LastElem - m goes to DestVec element e - FirstElem +
// 1; elements 1..m repeat the result of element m + 1, elements
// n - m + 1..n that of element n - m. DestVec is not resized (elements
// beyond its size are dropped, elements beyond n keep their values); it
// may be SourceVec itself (the source is read before anything is
// written). OnChange of DestVec fires once at the end; IsEmpty becomes
// false.

/// Moving average: (sum_{i=-m..m} x_{e+i}) / W, each window summed on its
/// own (a NaN or infinity affects only the windows holding it). W >= 3.
/// Messages "MovingAverageSmooth: specified range for smoothing is smaller
/// than the length of the smoothing windows", "...: length of smoothing
/// window is out of range", "...: length of smoothing window must be odd".
ZEL_EXPORT void MovingAverageSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                                    int32_t WindowLength);

/// Moving median: the middle value (quartile Q2) of the W window values;
/// NaNs count as the largest values, so a window with more than m NaNs
/// gives NaN. W >= 3. The window is kept sorted as it slides: O(W) per
/// sample with a small constant up to W = 1535, O(log n) per sample after
/// an O(n log n) sort of the range beyond. Messages as
/// MovingAverageSmooth, with the prefix "MovingMedianSmooth".
ZEL_EXPORT void MovingMedianSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                                   int32_t WindowLength);

/// Triangular weighted average: ((m + 1) x_e + sum_{i=1..m} (m + 1 - i)
/// (x_{e+i} + x_{e-i})) 4 / (W + 1)^2 (weights summing to 1). W >= 3.
/// Messages as MovingAverageSmooth, with the prefix "WeightedAverageSmooth".
ZEL_EXPORT void WeightedAverageSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                                      int32_t WindowLength);

/// Least-squares parabola smoothing (Savitzky-Golay) with the GolayPoly row
/// of W, 5 <= W <= 25. Messages "PolynomialSmooth: either SourceVec or
/// DestVec is undefined", "...: specified range for smoothing is smaller
/// than the length of the polynomial", "...: length of polynomial is out of
/// range", "...: length of polynomial must be odd".
ZEL_EXPORT void PolynomialSmooth(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                                 int32_t WindowLength);

/// Least-squares slope per element step: (sum_{i=-m..m} i x_{e+i}) /
/// (m(m + 1)(2m + 1) / 3), 5 <= W <= 25. Messages as PolynomialSmooth with
/// the prefix "FirstDeriv", except the range message "FirstDeriv:
/// specified range for calculation is smaller than the length of the
/// polynomial".
ZEL_EXPORT void FirstDeriv(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                           int32_t WindowLength);

/// Second derivative of the least-squares parabola (Golay2ndDeriv row of
/// W), 5 <= W <= 25. Messages as PolynomialSmooth, with the prefix
/// "SecondDeriv".
ZEL_EXPORT void SecondDeriv(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                            int32_t WindowLength);

// ---- windowed-sinc kernels ---------------------------------------------------
//
// Window types: 1 Hamming (0.54 - 0.46 cos phi), 2 Blackman (0.42 - 0.5 cos
// phi + 0.08 cos 2 phi), with phi = 2 pi k / (L + 1) for element k = 1..L;
// any other value: no window. Cut-off frequencies below 0 count as 0, above
// 0.5 as 0.5. The kernel centre is element L div 2 + 1 (index L div 2 of a
// dynamic array). None of them raises for bad arguments. A TVector kernel
// is resized to L and fires OnChange once more at the end; a length below
// 1 leaves it untouched. A TDoubleArray kernel is set to L entries (empty
// for L <= 0).

/// Low-pass kernel: h_k = sin(2 pi f (k - c)) / (k - c), 2 pi f at the
/// centre c, windowed, then divided by the sum of its elements (unit gain
/// at zero frequency) unless that sum is 0.
ZEL_EXPORT void CalcSincLPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TVector& Kernel);
/// Low-pass kernel into a dynamic array (element k at index k - 1).
ZEL_EXPORT void CalcSincLPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TDoubleArray& Kernel);
/// High-pass kernel: the low-pass kernel negated, plus 1 at the centre.
ZEL_EXPORT void CalcSincHPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TVector& Kernel);
/// High-pass kernel into a dynamic array.
ZEL_EXPORT void CalcSincHPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TDoubleArray& Kernel);
/// Band-pass kernel: the band-stop kernel of the same edges negated, plus 1
/// at the centre. The edges may be given in either order.
ZEL_EXPORT void CalcSincBPKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType, TVector& Kernel);
/// Band-pass kernel into a dynamic array.
ZEL_EXPORT void CalcSincBPKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType,
                                 TDoubleArray& Kernel);
/// Band-stop kernel: the low-pass kernel of min(Freq1, Freq2) plus the
/// high-pass kernel of max(Freq1, Freq2), element by element.
ZEL_EXPORT void CalcSincBSKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType, TVector& Kernel);
/// Band-stop kernel into a dynamic array.
ZEL_EXPORT void CalcSincBSKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType,
                                 TDoubleArray& Kernel);

/// Convolution with a kernel of K = FilterKernel->NrOfElem() taps:
/// DestVec element e - FirstElem + 1 = sum_{j=1..K} x_{e+j-(K div 2)-1}
/// kernel_j for e = FirstElem..LastElem, where an index outside
/// FirstElem..LastElem reads the nearer end sample (edges repeated).
/// FirstElem and LastElem are clamped and ordered as for the smoothers.
/// DestVec is resized to SourceVec's size (elements after n keep their
/// values); it may be SourceVec or FilterKernel (both are read first).
/// OnChange of DestVec fires at the end. Raises EZELMath2Error
/// "MovingKernelfilter: SourceVec, DestVec and/or FilterKernel is
/// undefined" for a null argument, "MovingKernelfilter: specified range for
/// smoothing is smaller than the length of the kernel" when LastElem -
/// FirstElem < K.
ZEL_EXPORT void MovingKernelFilter(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                                   const TVector* FilterKernel);

// ---- Chebyshev recursive filters ------------------------------------------------

/// Designs a Chebyshev (Ripple > 0, in percent of the passband peak) or
/// Butterworth (Ripple = 0) low-pass or high-pass filter of NPoles poles
/// whose gain, relative to the passband peak, is 1/sqrt(2) at CutOff; the
/// gain is normalised to 1 at zero frequency (low-pass) or at 0.5
/// (high-pass). The recursion is y_n = a0 x_n + sum_{k=1..NPoles} (a_k
/// x_{n-k} + b_k y_{n-k}); Coeffs is resized to 2 columns and NPoles rows
/// and receives a_k in column 1 and b_k in column 2 of row k (its OnChange
/// fires on resizing and per stored value). Raises EZELMath2Error, in this
/// order: "CalcChebFilterCoeffs: NPoles must be even" for an odd count,
/// "CalcChebFilterCoeffs: NPoles is out of range" for a count outside
/// 0..20, "CalcChebFilterCoeffs: invalid Ripple value" unless 0 <= Ripple
/// <= 29, "CalcChebFilterCoeffs: invalid cutoff frequency" unless
/// 0 < CutOff < 0.5 (at 0 and 0.5 the poles fall on the unit circle). The
/// coefficients lose accuracy for many poles at cut-offs near 0 or 0.5.
ZEL_EXPORT void CalcChebFilterCoeffs(int32_t NPoles, bool HighPass, double CutOff, double Ripple, double& a0,
                                     TMatrix& Coeffs);

/// Applies the recursion of CalcChebFilterCoeffs (P = Coeffs.NrOfRows()
/// rows of a_k, b_k) forward and then backward, which cancels its phase:
/// with q = P + 1 and Len = LastElem + 2q, u_n = a0 s_{n-q} +
/// sum_k (a_k s_{n-k-q} + b_k u_{n-k}) for n = 1..Len and v_n = a0 u_n +
/// sum_k (a_k u_{n+k} + b_k v_{n+k}) for n = Len..1 (s_j = 0 outside the
/// source, u and v 0 outside 1..Len); DestVec element e = v_{e+q} for
/// e = FirstElem..LastElem. The bounds are neither clamped nor swapped;
/// DestVec is not resized (elements outside 1..NrOfElem are dropped) and
/// may be SourceVec; its OnChange fires once at the end. The work grows
/// with LastElem, not with the source size. Raises EZELMath2Error
/// "ChebychevFilter: coefficient matrix must have 2 columns and at most 20
/// rows" for another shape.
ZEL_EXPORT void ChebychevFilter(const TVector& SourceVec, int32_t FirstElem, int32_t LastElem, TVector& DestVec,
                                double a0, const TMatrix& Coeffs);

}  // namespace Zel_math2
