#pragma once
// Safeguarded Halley iteration in s = ln v for the quantiles (included by
// special_functions.h).
//
// F(s) = ln H(e^s) - ln target is monotone. With F' = v H'(v) / H(v) and the
// log-derivative of the density, F'' = F' (1 + v pdf'(v) / pdf(v) - F'), so
// Halley's step -(F/F') / (1 - F F'' / (2 F'^2)) costs nothing beyond the
// distribution function and the density. Every evaluation narrows the
// bracket [lo, hi] that holds the root; a step that leaves it, or that cannot
// be formed (H underflowed, zero slope), is replaced by bisection or, while
// one side is still open, by a doubling step towards it. The search stays
// within the range of positive doubles.

#include <algorithm>
#include <cmath>

namespace Zel_internal {

template <class F>
double SolveLogMonotone(F&& lnH, double lnTarget, double s0, bool increasing) noexcept {
  constexpr double kSMin = -745.0;  // below the smallest subnormal
  constexpr double kSMax = 709.78;  // ln of the largest double
  double lo = kSMin, hi = kSMax;
  bool loSet = false, hiSet = false;
  double s = std::clamp(std::isfinite(s0) ? s0 : 0.0, kSMin, kSMax);
  double expand = 1.0;
  for (int it = 0; it < 200; ++it) {
    double d = 0, curv = 0;
    const double f = lnH(s, d, curv) - lnTarget;
    if (f == 0) return std::exp(s);
    if (std::isnan(f)) return f;
    if ((f > 0) == increasing) {
      hi = s;
      hiSet = true;
    } else {
      lo = s;
      loSet = true;
    }
    double step = -f / d;
    if (std::isfinite(step)) {
      const double d2 = d * (1 + curv - d);
      const double corr = 1 + 0.5 * step * d2 / d;  // 1 - F F'' / (2 F'^2)
      if (corr > 0.5 && corr < 2) step /= corr;
      // Halley's error is of the order of the cube of the step.
      if (std::fabs(step) <= 1e-7) return std::exp(s) * std::exp(step);
    }
    double next = s + step;
    if (!(std::isfinite(step) && next > lo && next < hi)) {
      if (loSet && hiSet) {
        next = 0.5 * (lo + hi);
      } else {
        expand *= 2;
        next = hiSet ? std::max(s - expand, kSMin) : std::min(s + expand, kSMax);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
      }
    }
    if (next == s || hi - lo <= 4e-16 * std::max(1.0, std::fabs(s))) return std::exp(next);
    s = next;
  }
  return std::exp(s);
}

}  // namespace Zel_internal
