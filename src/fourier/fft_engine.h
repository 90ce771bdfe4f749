#pragma once
// The complex transform behind TFastFourier.
//
// Forward:  X[n] = sum_k x[k] e^(+2 pi i n k / N)   (no scaling)
// Inverse:  x[k] = (1/N) sum_n X[n] e^(-2 pi i n k / N)
//
// Data are N complex values, interleaved (re, im), transformed in place.
// A Plan holds the tables of one length: the twiddle factors of every
// radix-4 stage and the kernels for the processor (plain C++, AVX2 with
// FMA, AVX-512), chosen once at run time. The transform is a radix-4
// decimation in frequency (two radix-2 stages fused into one pass), run
// depth first so that every block below the leaf size is finished while it
// is in the first-level cache, followed by a bit-reversal permutation done
// tile by tile (the inverse's 1/N scaling rides along with it).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zel_internal::fft {

/// Twiddle factors of the radix-4 stage of size 2^l (span s = 2^(l - 2)):
/// w^j, w^2j, w^3j with w = e^(2 pi i / 2^l), j = 0 ... s - 1.
struct StageTable {
  /// Duplicated form, in blocks of four j: for each block 48 doubles, for
  /// each power t = 1, 2, 3 the real parts then the imaginary parts, each
  /// written twice ([re_j, re_j, re_j+1, re_j+1, ...]). Null when the stage
  /// uses the compact form.
  const double* Dup = nullptr;
  /// Compact form: w^j = Coarse[j >> FineBits] * Fine[j & mask] (interleaved
  /// complex values); the powers 2 and 3 are formed in the kernel.
  const double* Coarse = nullptr;
  const double* Fine = nullptr;
  unsigned FineBits = 0;
};

/// Everything a kernel set needs to run one length.
struct PlanData {
  int Log2N = 0;
  /// Blocks of 2^LeafLog values are transformed stage by stage.
  int LeafLog = 0;
  StageTable Stage[32];
};

/// Kernel sets.
enum class Isa { Generic, Avx2, Avx512 };

/// True when this build has the kernel set and the processor runs it.
bool IsaAvailable(Isa K) noexcept;
/// The fastest available kernel set.
Isa BestIsa() noexcept;

/// The tables of one transform length. Construction allocates (and may
/// throw std::bad_alloc); the transforms do not allocate.
class Plan {
public:
  /// Tables for N = 2^Log2N (0 <= Log2N <= 30) and the kernel set K (which
  /// must be available).
  Plan(int Log2N, Isa K);
  int Log2N() const noexcept { return FData.Log2N; }
  /// The forward transform of x (2N doubles) in place.
  void Forward(double* x) const noexcept;
  /// The inverse transform of x, including the 1/N scaling.
  void Inverse(double* x) const noexcept;

private:
  using RunFn = void (*)(const PlanData&, double*, bool) noexcept;
  PlanData FData;
  std::vector<double> FTables;
  RunFn FRun = nullptr;
};

/// The radix-2 transform in its textbook form (bit reversal, then stages of
/// span 1, 2, 4, ... with the twiddle factor advanced by the trigonometric
/// recurrence): no tables, no allocation. d > 0 forward, otherwise inverse
/// with 1/n scaling. n must be a power of two.
void RecurrenceTransform(double* x, size_t n, int d) noexcept;

// Kernel sets, one per translation unit. The Usable functions tell whether
// the set was built and the processor runs it; the Run functions of the
// vector sets must only be called when it does.
void RunGeneric(const PlanData& P, double* x, bool Inverse) noexcept;
void RunAvx2(const PlanData& P, double* x, bool Inverse) noexcept;
void RunAvx512(const PlanData& P, double* x, bool Inverse) noexcept;
bool Avx2Usable() noexcept;
bool Avx512Usable() noexcept;

}  // namespace Zel_internal::fft
