#include "zelnumkit/complex.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Zel_complex {

Extended CpxNearZero = 1e-15;

TComplex Cpx(Extended re, Extended im) { return {re, im}; }

Extended CpxAbs(const TComplex& z) {
  constexpr Extended big = std::numeric_limits<Extended>::max() / 4;
  constexpr Extended tiny = std::numeric_limits<Extended>::min() * 4;
  const Extended s = z.re * z.re + z.im * z.im;
  if (s < big && s > tiny) return std::sqrt(s);
  return std::hypot(z.re, z.im);
}

Extended CpxAbsSqr(const TComplex& z) { return z.re * z.re + z.im * z.im; }
TComplex CpxAdd(const TComplex& a, const TComplex& b) { return {a.re + b.re, a.im + b.im}; }
TComplex CpxSub(const TComplex& a, const TComplex& b) { return {a.re - b.re, a.im - b.im}; }
TComplex CpxNeg(const TComplex& z) { return {-z.re, -z.im}; }
TComplex CpxConj(const TComplex& z) { return {z.re, -z.im}; }

TComplex CpxMult(const TComplex& a, const TComplex& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// q = a conj(b) / |b|^2. While the larger parts of a and b lie within
// 2^-500 .. 2^500 (or a = 0), no product can overflow, |b|^2 is normal, and
// a product that underflows is below 2^-74 of the largest one, so the
// formula is used as it stands. Otherwise a and b are first scaled by powers
// of two to a larger part in [1, 2) (2^-ea, 2^-eb: exact), the quotient is
// formed there and scaled back by 2^(ea - eb); so neither |b|^2 nor
// a conj(b) leaves the range, whichever way the magnitudes go (1e-300 /
// 1e-100 gave 0, as a conj(b) underflowed).
TComplex CpxDiv(const TComplex& a, const TComplex& b) {
  const auto fail = [] { return EZELComplexError("CpxDiv: division by zero"); };
  if (b.re == 0 && b.im == 0) throw fail();
  constexpr Extended lo = 0x1p-500, hi = 0x1p500;
  const Extended ma = std::fmax(std::fabs(a.re), std::fabs(a.im));
  const Extended mb = std::fmax(std::fabs(b.re), std::fabs(b.im));
  if ((ma == 0 || (ma >= lo && ma <= hi)) && mb >= lo && mb <= hi) {
    const Extended d = b.re * b.re + b.im * b.im;
    const TComplex q{(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
    if (std::isfinite(q.re) && std::isfinite(q.im)) return q;
  }
  if (!std::isfinite(a.re) || !std::isfinite(a.im) || !std::isfinite(b.re) || !std::isfinite(b.im)) throw fail();
  const int ea = ma == 0 ? 0 : static_cast<int>(std::ilogb(ma));
  const int eb = static_cast<int>(std::ilogb(mb));
  const Extended ar = std::scalbn(a.re, -ea), ai = std::scalbn(a.im, -ea);
  const Extended br = std::scalbn(b.re, -eb), bi = std::scalbn(b.im, -eb);
  const Extended ds = br * br + bi * bi;
  const TComplex q{std::scalbn((ar * br + ai * bi) / ds, ea - eb), std::scalbn((ai * br - ar * bi) / ds, ea - eb)};
  if (!std::isfinite(q.re) || !std::isfinite(q.im)) throw fail();
  return q;
}

bool CpxIsEqual(const TComplex& a, const TComplex& b) { return a.re == b.re && a.im == b.im; }

bool CpxIsNearEqual(const TComplex& a, const TComplex& b) {
  return std::fabs(a.re - b.re) < CpxNearZero && std::fabs(a.im - b.im) < CpxNearZero;
}

bool CpxIsZero(const TComplex& z) {
  const Extended re = std::fabs(z.re) < CpxNearZero ? 0 : z.re;
  const Extended im = std::fabs(z.im) < CpxNearZero ? 0 : z.im;
  return re == 0 && im == 0;
}

TComplexPolar ConvertRectToPolar(const TComplex& z) {
  if (z.re == 0 && z.im == 0) return {0, 0};
  Extended phi = std::atan2(z.im, z.re);
  if (phi == -std::numbers::pi_v<Extended>) phi = std::numbers::pi_v<Extended>;
  return {CpxAbs(z), phi};
}

TComplex ConvertPolarToRect(const TComplexPolar& p) { return {p.r * std::cos(p.phi), p.r * std::sin(p.phi)}; }

}  // namespace Zel_complex
