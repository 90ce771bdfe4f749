#pragma once
/// \file
/// Module Zel_complex: complex numbers as plain records with free
/// functions. The fields have the build's extended precision (double, or
/// long double with ZEL_EXTENDED80).

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/complex/errors.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/types.h"

namespace Zel_complex {

using Zel_platform::Extended;

/// A complex number re + i im.
struct TComplex {
  Extended re = 0;  ///< real part
  Extended im = 0;  ///< imaginary part
};

/// A complex number in polar form r e^(i phi).
struct TComplexPolar {
  Extended r = 0;    ///< modulus
  Extended phi = 0;  ///< argument in radians
};

/// Tolerance of CpxIsNearEqual and CpxIsZero; 1e-15 at start. A
/// process-wide setting: change it only while no other thread compares
/// complex numbers.
extern ZEL_EXPORT Extended CpxNearZero;

/// The complex number (re, im).
ZEL_EXPORT TComplex Cpx(Extended re, Extended im);
/// Modulus sqrt(re^2 + im^2), without overflow or underflow for finite parts.
ZEL_EXPORT Extended CpxAbs(const TComplex& z);
/// re^2 + im^2.
ZEL_EXPORT Extended CpxAbsSqr(const TComplex& z);
/// a + b.
ZEL_EXPORT TComplex CpxAdd(const TComplex& a, const TComplex& b);
/// a - b.
ZEL_EXPORT TComplex CpxSub(const TComplex& a, const TComplex& b);
/// -z.
ZEL_EXPORT TComplex CpxNeg(const TComplex& z);
/// The conjugate (re, -im).
ZEL_EXPORT TComplex CpxConj(const TComplex& z);
/// a * b = (a.re b.re - a.im b.im, a.re b.im + a.im b.re).
ZEL_EXPORT TComplex CpxMult(const TComplex& a, const TComplex& b);
/// a / b = a conj(b) / |b|^2. Where |b|^2 or a conj(b) could overflow or
/// underflow, a and b are scaled by powers of two first, so every quotient
/// that is representable is returned to a few ulps (subnormal quotients to
/// their resolution). Raises EZELComplexError "CpxDiv: division by
/// zero" when b = 0, and when the quotient is not finite (it overflows, or a
/// part of a or b is infinite or NaN).
ZEL_EXPORT TComplex CpxDiv(const TComplex& a, const TComplex& b);
/// True when both parts are exactly equal.
ZEL_EXPORT bool CpxIsEqual(const TComplex& a, const TComplex& b);
/// True when both parts differ by less than CpxNearZero (strictly).
ZEL_EXPORT bool CpxIsNearEqual(const TComplex& a, const TComplex& b);
/// True when both parts are below CpxNearZero in magnitude (with
/// CpxNearZero = 0 only an exact zero qualifies).
ZEL_EXPORT bool CpxIsZero(const TComplex& z);
/// Polar form: r = CpxAbs(z), phi = atan2(im, re) in (-pi, pi]; phi = 0
/// for z = 0 (also for negative zeros).
ZEL_EXPORT TComplexPolar ConvertRectToPolar(const TComplex& z);
/// Rectangular form (r cos phi, r sin phi).
ZEL_EXPORT TComplex ConvertPolarToRect(const TComplexPolar& p);

}  // namespace Zel_complex
