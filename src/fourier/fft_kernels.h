#pragma once
// The transform written once over a vector type V, instantiated by each
// kernel-set translation unit (fft_generic.cpp, fft_avx2.cpp,
// fft_avx512.cpp) with its own V and compiler target. Everything here has
// internal linkage, so the copies built for different instruction sets
// never meet at link time.
//
// V holds V::K complex values in a register type V::reg and provides
//   load/store (2K doubles), add, sub,
//   addi(a, b) = a + i b, subi(a, b) = a - i b,
//   mul(a, wr, wi) = a (wr + i wi), mulconj(a, wr, wi) = a (wr - i wi)
//     (wr, wi: real and imaginary parts duplicated per complex value),
//   dup(p): a complex value at p as duplicated real and imaginary parts,
//   dupre(a), dupim(a): the real and the imaginary parts of a, duplicated,
//   Last4<D>(x, groups), Last2(x, pairs): the final twiddle-free stages,
//   Half: a type with K <= 2 for the stage of span 2,
//   kTiles, Tile: whether the bit reversal moves 4 x 4 tiles through
//     registers of the type Tile (K = 2, with set1, mulr, perm20, perm31:
//     the lower / upper complex values of two registers).
//
// Stage of span s (decimation in frequency, two radix-2 stages fused), for
// j = 0 ... s - 1 with a_q = x[j + q s] and w = e^(d 2 pi i / 4s):
//   t0 = a0 + a2, t1 = a0 - a2, t2 = a1 + a3, t3 = a1 - a3
//   x[j]      = t0 + t2
//   x[j + s]  = (t0 - t2)        w^2j
//   x[j + 2s] = (t1 + d i t3)    w^j
//   x[j + 3s] = (t1 - d i t3)    w^3j
// The outputs of a block of size 4s are its DFT in bit-reversed order; after
// all stages a bit-reversal permutation restores the natural order
// (Cooley and Tukey 1965; the fused radix-2^2 form: He and Torkelson 1996).

#include <cstddef>
#include <cstdint>

#include "fourier/fft_engine.h"

namespace Zel_internal::fft {
namespace {

/// One complex value per register, plain C++.
struct VScalar {
  struct reg {
    double re, im;
  };
  using Half = VScalar;
  static constexpr size_t K = 1;
  static constexpr bool kTiles = false;  // bit reversal without register tiles

  static reg load(const double* p) { return {p[0], p[1]}; }
  static void store(double* p, reg a) {
    p[0] = a.re;
    p[1] = a.im;
  }
  static reg add(reg a, reg b) { return {a.re + b.re, a.im + b.im}; }
  static reg sub(reg a, reg b) { return {a.re - b.re, a.im - b.im}; }
  static reg addi(reg a, reg b) { return {a.re - b.im, a.im + b.re}; }
  static reg subi(reg a, reg b) { return {a.re + b.im, a.im - b.re}; }
  static reg mul(reg a, reg wr, reg wi) { return {a.re * wr.re - a.im * wi.re, a.im * wr.re + a.re * wi.re}; }
  static reg mulconj(reg a, reg wr, reg wi) { return {a.re * wr.re + a.im * wi.re, a.im * wr.re - a.re * wi.re}; }
  static void dup(const double* p, reg& wr, reg& wi) {
    wr = {p[0], p[0]};
    wi = {p[1], p[1]};
  }
  static reg dupre(reg a) { return {a.re, a.re}; }
  static reg dupim(reg a) { return {a.im, a.im}; }
  // Four-point transforms of consecutive groups (stage of span 1).
  template <int D>
  static void Last4(double* x, size_t groups) {
    for (size_t g = 0; g < groups; ++g, x += 8) {
      const reg a0 = load(x), a1 = load(x + 2), a2 = load(x + 4), a3 = load(x + 6);
      const reg t0 = add(a0, a2), t1 = sub(a0, a2), t2 = add(a1, a3), t3 = sub(a1, a3);
      store(x, add(t0, t2));
      store(x + 2, sub(t0, t2));
      store(x + 4, D > 0 ? addi(t1, t3) : subi(t1, t3));
      store(x + 6, D > 0 ? subi(t1, t3) : addi(t1, t3));
    }
  }
  // Two-point transforms of consecutive pairs.
  static void Last2(double* x, size_t pairs) {
    for (size_t g = 0; g < pairs; ++g, x += 4) {
      const reg a0 = load(x), a1 = load(x + 2);
      store(x, add(a0, a1));
      store(x + 2, sub(a0, a1));
    }
  }
};

template <int D, class V>
inline typename V::reg TwMul(typename V::reg a, typename V::reg wr, typename V::reg wi) {
  if constexpr (D > 0) {
    return V::mul(a, wr, wi);
  } else {
    return V::mulconj(a, wr, wi);
  }
}

template <int D, class V>
inline void Butterfly4(double* x0, double* x1, double* x2, double* x3, typename V::reg w1r, typename V::reg w1i,
                       typename V::reg w2r, typename V::reg w2i, typename V::reg w3r, typename V::reg w3i) {
  using reg = typename V::reg;
  const reg a0 = V::load(x0), a1 = V::load(x1), a2 = V::load(x2), a3 = V::load(x3);
  const reg t0 = V::add(a0, a2), t1 = V::sub(a0, a2), t2 = V::add(a1, a3), t3 = V::sub(a1, a3);
  const reg u2 = D > 0 ? V::addi(t1, t3) : V::subi(t1, t3);
  const reg u3 = D > 0 ? V::subi(t1, t3) : V::addi(t1, t3);
  V::store(x0, V::add(t0, t2));
  V::store(x1, TwMul<D, V>(V::sub(t0, t2), w2r, w2i));
  V::store(x2, TwMul<D, V>(u2, w1r, w1i));
  V::store(x3, TwMul<D, V>(u3, w3r, w3i));
}

// Stage of span s on `blocks` consecutive blocks of 4s values, duplicated
// twiddles (s >= V::K).
template <class V, int D>
void Radix4Dup(double* x, size_t s, size_t blocks, const double* tw) {
  for (size_t b = 0; b < blocks; ++b, x += 8 * s) {
    double* x1 = x + 2 * s;
    double* x2 = x + 4 * s;
    double* x3 = x + 6 * s;
    for (size_t j = 0; j < s; j += V::K) {
      const double* w = tw + (j >> 2) * 48 + 2 * (j & 3);
      Butterfly4<D, V>(x + 2 * j, x1 + 2 * j, x2 + 2 * j, x3 + 2 * j, V::load(w), V::load(w + 8), V::load(w + 16),
                       V::load(w + 24), V::load(w + 32), V::load(w + 40));
    }
  }
}

// w = coarse * fine (coarse given duplicated) and its square and cube, all
// duplicated.
template <class V>
inline void CompactTwiddles(typename V::reg cr, typename V::reg ci, const double* fine, typename V::reg& w1r,
                            typename V::reg& w1i, typename V::reg& w2r, typename V::reg& w2i, typename V::reg& w3r,
                            typename V::reg& w3i) {
  const typename V::reg w = V::mul(V::load(fine), cr, ci);
  w1r = V::dupre(w);
  w1i = V::dupim(w);
  const typename V::reg w2 = V::mul(w, w1r, w1i);
  w2r = V::dupre(w2);
  w2i = V::dupim(w2);
  const typename V::reg w3 = V::mul(w2, w1r, w1i);
  w3r = V::dupre(w3);
  w3i = V::dupim(w3);
}

// Stage of span s on one block, compact twiddles.
template <class V, int D>
void Radix4Compact(double* x, size_t s, const StageTable& T) {
  using reg = typename V::reg;
  double* x1 = x + 2 * s;
  double* x2 = x + 4 * s;
  double* x3 = x + 6 * s;
  const size_t fine = size_t(1) << T.FineBits;
  for (size_t jc = 0; jc < s; jc += fine) {
    reg cr, ci;
    V::dup(T.Coarse + 2 * (jc >> T.FineBits), cr, ci);
    for (size_t jf = 0; jf < fine; jf += V::K) {
      reg w1r, w1i, w2r, w2i, w3r, w3i;
      CompactTwiddles<V>(cr, ci, T.Fine + 2 * jf, w1r, w1i, w2r, w2i, w3r, w3i);
      const size_t j = 2 * (jc + jf);
      Butterfly4<D, V>(x + j, x1 + j, x2 + j, x3 + j, w1r, w1i, w2r, w2i, w3r, w3i);
    }
  }
}

// The radix-4 stage of size 2^l on `blocks` consecutive blocks.
template <class V, int D>
void Stage(const PlanData& P, double* x, int l, size_t blocks) {
  const StageTable& T = P.Stage[l];
  const size_t s = size_t(1) << (l - 2);
  if (T.Dup != nullptr) {
    if (s < V::K) {
      Radix4Dup<typename V::Half, D>(x, s, blocks, T.Dup);
    } else {
      Radix4Dup<V, D>(x, s, blocks, T.Dup);
    }
  } else {
    for (size_t b = 0; b < blocks; ++b) Radix4Compact<V, D>(x + 8 * s * b, s, T);
  }
}

// The transform of the block of 2^l values at x, outputs bit-reversed.
template <class V, int D>
void Dif(const PlanData& P, double* x, int l) {
  if (l > P.LeafLog) {
    const size_t s = size_t(1) << (l - 2);
    Stage<V, D>(P, x, l, 1);
    for (int q = 0; q < 4; ++q) Dif<V, D>(P, x + 2 * s * q, l - 2);
    return;
  }
  int k = l;
  for (; k >= 3; k -= 2) Stage<V, D>(P, x, k, size_t(1) << (l - k));
  if (k == 2) {
    V::template Last4<D>(x, size_t(1) << (l - 2));
  } else if (k == 1) {
    V::Last2(x, size_t(1) << (l - 1));
  }
}

// Reverses the low `bits` bits of a counter kept in reversed order.
inline size_t ReversedIncrement(size_t r, int bits) {
  size_t bit = size_t(1) << (bits - 1);
  while (r & bit) {
    r ^= bit;
    bit >>= 1;
  }
  return r | bit;
}

// Exchanges two complex values, optionally scaling both.
template <bool Scale>
inline void Exchange(double* a, double* c, double scale) {
  const double ar = a[0], ai = a[1];
  if constexpr (Scale) {
    a[0] = c[0] * scale;
    a[1] = c[1] * scale;
    c[0] = ar * scale;
    c[1] = ai * scale;
  } else {
    (void)scale;
    a[0] = c[0];
    a[1] = c[1];
    c[0] = ar;
    c[1] = ai;
  }
}

// Bit-reversal permutation of 2^p complex values, optionally scaled. The
// index is split into high (b bits), middle (q bits) and low (b bits)
// parts: rev(h, m, l) = (rev l, rev m, rev h). For every pair m <= rev m
// the two tiles of 2^b x 2^b values are exchanged, so each tile touches
// only 2^b runs of 2^b consecutive values on either side.
template <bool Scale>
void BitReverse(double* x, int p, double scale) {
  const int b = p >= 6 ? 3 : p / 2;
  const int q = p - 2 * b;
  const size_t B = size_t(1) << b;
  const size_t M = size_t(1) << q;
  const int hs = p - b;
  size_t revb[8];
  for (size_t v = 0; v < B; ++v) {
    size_t r = 0;
    for (int t = 0; t < b; ++t) r |= ((v >> t) & 1) << (b - 1 - t);
    revb[v] = r;
  }
  size_t rm = 0;
  for (size_t m = 0; m < M; ++m) {
    if (rm >= m) {
      // Distinct tiles exchange every value; a tile paired with itself
      // exchanges each pair once.
      const bool self = rm == m;
      for (size_t h = 0; h < B; ++h) {
        const size_t ib = (h << hs) | (m << b);
        const size_t jb = (rm << b) | revb[h];
        for (size_t l = 0; l < B; ++l) {
          const size_t i = ib | l;
          const size_t j = jb | (revb[l] << hs);
          if (!self || i < j) {
            Exchange<Scale>(x + 2 * i, x + 2 * j, scale);
          } else if (i == j && Scale) {
            x[2 * i] *= scale;
            x[2 * i + 1] *= scale;
          }
        }
      }
    }
    if (q > 0) rm = ReversedIncrement(rm, q);
  }
}

// The same permutation with 4 x 4 tiles (b = 2) held in registers of two
// complex values T::reg: a tile's row h holds (h, m, l) for l = 0 ... 3, and
// its image is out[rev l][rev h] = in[h][l]. A tile paired with itself is
// loaded completely before it is stored, so the same code serves both
// cases. p >= 4.
template <class T, bool Scale>
inline void TransposeTile(double* const* rows, typename T::reg* out, typename T::reg scale) {
  using reg = typename T::reg;
  reg lo[4], hi[4];
  for (int h = 0; h < 4; ++h) {
    lo[h] = T::load(rows[h]);
    hi[h] = T::load(rows[h] + 4);
  }
  // output rows 0, 1, 2, 3 take the columns l = 0, 2, 1, 3; in each the
  // positions 0 ... 3 take the rows h = 0, 2, 1, 3
  out[0] = T::perm20(lo[0], lo[2]);
  out[1] = T::perm20(lo[1], lo[3]);
  out[2] = T::perm20(hi[0], hi[2]);
  out[3] = T::perm20(hi[1], hi[3]);
  out[4] = T::perm31(lo[0], lo[2]);
  out[5] = T::perm31(lo[1], lo[3]);
  out[6] = T::perm31(hi[0], hi[2]);
  out[7] = T::perm31(hi[1], hi[3]);
  if constexpr (Scale) {
    for (int k = 0; k < 8; ++k) out[k] = T::mulr(out[k], scale);
  }
}

template <class T, bool Scale>
void BitReverseTiles(double* x, int p, double scale) {
  using reg = typename T::reg;
  const int q = p - 4;
  const size_t M = size_t(1) << q;
  const int hs = p - 2;
  const reg sc = T::set1(scale);
  size_t rm = 0;
  for (size_t m = 0; m < M; ++m) {
    if (rm >= m) {
      double* a[4];
      double* b[4];
      for (size_t h = 0; h < 4; ++h) {
        a[h] = x + 2 * ((h << hs) | (m << 2));
        b[h] = x + 2 * ((h << hs) | (rm << 2));
      }
      reg ta[8], tb[8];
      TransposeTile<T, Scale>(a, ta, sc);
      TransposeTile<T, Scale>(b, tb, sc);
      for (int h = 0; h < 4; ++h) {
        T::store(b[h], ta[2 * h]);
        T::store(b[h] + 4, ta[2 * h + 1]);
        T::store(a[h], tb[2 * h]);
        T::store(a[h] + 4, tb[2 * h + 1]);
      }
    }
    if (q > 0) rm = ReversedIncrement(rm, q);
  }
}

// Register tiles win while the data fit the first-level cache (2^11 values,
// 32 KiB); beyond, the 8 x 8 tiles of BitReverse (two cache lines per row,
// which the adjacent-line prefetch fetches together) are faster.
constexpr int kRegisterTilesUpTo = 11;

template <class V, bool Scale>
void Permute(double* x, int p, double scale) {
  if constexpr (V::kTiles) {
    if (p >= 4 && p <= kRegisterTilesUpTo) {
      BitReverseTiles<typename V::Tile, Scale>(x, p, scale);
      return;
    }
  }
  BitReverse<Scale>(x, p, scale);
}

template <class V>
void Run(const PlanData& P, double* x, bool Inverse) {
  const int p = P.Log2N;
  if (p < 4 && V::K > 1) {
    Run<VScalar>(P, x, Inverse);
    return;
  }
  if (Inverse) {
    Dif<V, -1>(P, x, p);
    Permute<V, true>(x, p, 1.0 / static_cast<double>(size_t(1) << p));
  } else {
    Dif<V, +1>(P, x, p);
    Permute<V, false>(x, p, 1.0);
  }
}

}  // namespace
}  // namespace Zel_internal::fft
