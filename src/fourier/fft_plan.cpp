// Tables of the transform and the choice of kernel set.

#include <cmath>
#include <numbers>
#include <utility>

#include "fourier/fft_engine.h"

namespace Zel_internal::fft {

namespace {

// Stages of size up to 2^kDupLog keep their twiddles in the duplicated form
// (no shuffles in the kernel, 96 bytes per j); larger stages are memory
// bound and form theirs from two short tables.
constexpr int kDupLog = 13;
// Blocks of up to 2^kLeafLog values (32 KiB) are done stage by stage.
constexpr int kLeafLog = 11;

// e^(2 pi i j / 2^l) for 0 <= j < 2^l. The angle is reduced to [0, pi/4]
// with the exact symmetries of the quadrants and octants, so every factor
// is as accurate as one long-double sine and cosine of a small angle.
void UnitRoot(size_t j, int l, double& c, double& s) {
  if (l < 2) {
    // 2^l <= 2: the roots are 1 and -1
    c = (l == 1 && j == 1) ? -1.0 : 1.0;
    s = 0.0;
    return;
  }
  const size_t quarter = size_t(1) << (l - 2);
  const size_t q = j / quarter;
  const size_t r = j % quarter;
  long double cr, sr;
  const long double unit = 2.0L * std::numbers::pi_v<long double> / static_cast<long double>(size_t(1) << l);
  if (2 * r <= quarter) {
    const long double a = unit * static_cast<long double>(r);
    cr = std::cos(a);
    sr = std::sin(a);
  } else {
    const long double a = unit * static_cast<long double>(quarter - r);
    cr = std::sin(a);
    sr = std::cos(a);
  }
  double cc = static_cast<double>(cr), ss = static_cast<double>(sr);
  // rotate by q quarter turns
  for (size_t t = 0; t < q; ++t) {
    const double tmp = cc;
    cc = -ss;
    ss = tmp;
  }
  c = cc;
  s = ss;
}

size_t DupDoubles(size_t s) { return 48 * ((s + 3) / 4); }
unsigned FineBitsOf(int l) { return static_cast<unsigned>((l - 1) / 2); }  // ceil((l - 2) / 2)

}  // namespace

bool IsaAvailable(Isa K) noexcept {
  switch (K) {
    case Isa::Generic: return true;
    case Isa::Avx2: return Avx2Usable();
    case Isa::Avx512: return Avx512Usable();
  }
  return false;
}

Isa BestIsa() noexcept {
  static const Isa best = Avx512Usable() ? Isa::Avx512 : Avx2Usable() ? Isa::Avx2 : Isa::Generic;
  return best;
}

Plan::Plan(int Log2N, Isa K) {
  FData.Log2N = Log2N;
  FData.LeafLog = kLeafLog;
  // Stages of sizes 2^Log2N, 2^(Log2N - 2), ... down to 2^3 carry twiddles.
  size_t total = 0;
  for (int l = Log2N; l >= 3; l -= 2) {
    const size_t s = size_t(1) << (l - 2);
    if (l <= kDupLog) {
      total += DupDoubles(s);
    } else {
      const size_t fine = size_t(1) << FineBitsOf(l);
      total += 2 * (fine + s / fine);
    }
  }
  FTables.assign(total, 0.0);
  double* t = FTables.data();
  for (int l = Log2N; l >= 3; l -= 2) {
    const size_t s = size_t(1) << (l - 2);
    StageTable& T = FData.Stage[l];
    if (l <= kDupLog) {
      T.Dup = t;
      for (size_t j = 0; j < s; ++j) {
        double* b = t + (j >> 2) * 48 + 2 * (j & 3);
        for (size_t p = 1; p <= 3; ++p) {
          double c, sn;
          UnitRoot(p * j, l, c, sn);
          double* e = b + (p - 1) * 16;
          e[0] = e[1] = c;
          e[8] = e[9] = sn;
        }
      }
      t += DupDoubles(s);
    } else {
      T.FineBits = FineBitsOf(l);
      const size_t fine = size_t(1) << T.FineBits;
      const size_t coarse = s / fine;
      T.Fine = t;
      for (size_t j = 0; j < fine; ++j) UnitRoot(j, l, t[2 * j], t[2 * j + 1]);
      t += 2 * fine;
      T.Coarse = t;
      for (size_t j = 0; j < coarse; ++j) UnitRoot(j * fine, l, t[2 * j], t[2 * j + 1]);
      t += 2 * coarse;
    }
  }
  switch (K) {
    case Isa::Avx512: FRun = &RunAvx512; break;
    case Isa::Avx2: FRun = &RunAvx2; break;
    case Isa::Generic: FRun = &RunGeneric; break;
  }
}

void Plan::Forward(double* x) const noexcept { FRun(FData, x, false); }

void Plan::Inverse(double* x) const noexcept { FRun(FData, x, true); }

// Bit reversal, then for spans m = 1, 2, 4, ...: theta = d 2 pi / 2m,
// alpha = -2 sin^2(theta / 2), beta = sin theta; the twiddle w starts at 1
// and after each offset q advances by w' = w + (w alpha + i w beta), which
// needs only two sines per stage (Numerical Recipes, sec. 12.2).
void RecurrenceTransform(double* x, size_t n, int d) noexcept {
  size_t r = 0;
  for (size_t k = 0; k < n; ++k) {
    if (r > k) {
      std::swap(x[2 * k], x[2 * r]);
      std::swap(x[2 * k + 1], x[2 * r + 1]);
    }
    size_t bit = n >> 1;
    while (bit != 0 && (r & bit) != 0) {
      r ^= bit;
      bit >>= 1;
    }
    r |= bit;
  }
  const double dir = d > 0 ? 1.0 : -1.0;
  for (size_t m = 1; m < n; m <<= 1) {
    const double theta = dir * 6.283185307179586 / static_cast<double>(2 * m);
    const double h = std::sin(0.5 * theta);
    const double alpha = -2.0 * h * h;
    const double beta = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (size_t q = 0; q < m; ++q) {
      for (size_t b = q; b < n; b += 2 * m) {
        double* u = x + 2 * b;
        double* v = x + 2 * (b + m);
        const double tr = wr * v[0] - wi * v[1];
        const double ti = wr * v[1] + wi * v[0];
        v[0] = u[0] - tr;
        v[1] = u[1] - ti;
        u[0] += tr;
        u[1] += ti;
      }
      const double w0 = wr;
      wr = wr + (wr * alpha - wi * beta);
      wi = wi + (wi * alpha + w0 * beta);
    }
  }
  if (d <= 0) {
    const double scale = 1.0 / static_cast<double>(n);
    for (size_t k = 0; k < 2 * n; ++k) x[k] *= scale;
  }
}

}  // namespace Zel_internal::fft
