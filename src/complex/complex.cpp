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

// q = a conj(b) / |b|^2. When |b|^2 is not a normal number or an
// intermediate product overflows, a and b are first scaled by powers of two
// (2^-ea, 2^-eb with e the binary exponent of the larger part), which is
// exact, and the quotient is scaled back by 2^(ea - eb).
TComplex CpxDiv(const TComplex& a, const TComplex& b) {
  const auto fail = [] { return EZELComplexError("CpxDiv: division by zero"); };
  if (b.re == 0 && b.im == 0) throw fail();
  const Extended d = b.re * b.re + b.im * b.im;
  TComplex q{(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
  if (std::isnormal(d) && std::isfinite(q.re) && std::isfinite(q.im)) return q;
  if (!std::isfinite(a.re) || !std::isfinite(a.im) || !std::isfinite(b.re) || !std::isfinite(b.im)) throw fail();
  const auto expo = [](Extended x, Extended y) {
    const Extended m = std::fmax(std::fabs(x), std::fabs(y));
    return m == 0 ? 0 : static_cast<int>(std::ilogb(m));
  };
  const int ea = expo(a.re, a.im), eb = expo(b.re, b.im);
  const Extended ar = std::scalbn(a.re, -ea), ai = std::scalbn(a.im, -ea);
  const Extended br = std::scalbn(b.re, -eb), bi = std::scalbn(b.im, -eb);
  const Extended ds = br * br + bi * bi;
  q = {std::scalbn((ar * br + ai * bi) / ds, ea - eb), std::scalbn((ai * br - ar * bi) / ds, ea - eb)};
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
