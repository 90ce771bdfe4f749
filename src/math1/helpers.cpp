/*
 * Contains small numeric helpers: zero-padded decimal, hex, octal and binary strings; a byte swap;
 * comb sort, sorted insertion and indexed insertion over typed spans or kind-tagged raw arrays;
 * QuickSelect; and random deviates. LongRand keeps three generator states in a file-level struct.
 * A static start-up object seeds that struct from the platform generator before main and also
 * clears MathFeedBackProc. TKahanSum accumulates a compensated sum in Sum and cps. The #error
 * guard rejects fast-math builds because the compensation step depends on strict IEEE rounding.
 */
#include "zelnumkit/math1/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "internal/combsort.h"
#include "internal/random.h"
#include "zelnumkit/platform/random.h"

#ifdef __FAST_MATH__
#error "zelnumkit must not be compiled with -ffast-math: TKahanSum and the statistics rely on IEEE semantics"
#endif

namespace Zel_math1 {

// ---- integer digit strings --------------------------------------------------

std::string Decimal(int32_t Value, uint8_t Digits) {
  // Only the lowest n digits are kept, so 12345 with Digits 3 gives "345"; Digits 0 behaves as 1.
  const int n = Digits == 0 ? 1 : Digits;
  // The int64 negation lets INT32_MIN's magnitude 2147483648 fit.
  uint64_t mag = Value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(Value)) : static_cast<uint64_t>(Value);
  std::string s(static_cast<size_t>(n), '0');
  for (int k = n - 1; k >= 0 && mag != 0; --k) {
    s[static_cast<size_t>(k)] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  }
  // The sign goes outside the width: -7 with Digits 3 gives "-007".
  if (Value < 0) s.insert(s.begin(), '-');
  return s;
}

namespace {

// Writes the low Digits digits of Value's 32-bit two's-complement image, with the width clamped to
// 1..MaxDigits. Hex(-1, 8) gives "FFFFFFFF", and Hex(255, 1) gives "F".
std::string PowerOfTwoDigits(int32_t Value, int Digits, int Bits, int MaxDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Digits = std::clamp(Digits, 1, MaxDigits);
  uint32_t v = static_cast<uint32_t>(Value);
  const uint32_t mask = (1u << Bits) - 1;
  std::string s(static_cast<size_t>(Digits), '0');
  for (int k = Digits - 1; k >= 0; --k) {
    s[static_cast<size_t>(k)] = kDigits[v & mask];
    v >>= Bits;  // logical shift: the top octal digit of a negative value is 0..3
  }
  return s;
}

}  // namespace

std::string Hex(int32_t Value, uint8_t Digits) { return PowerOfTwoDigits(Value, Digits, 4, 8); }
std::string Octal(int32_t Value, uint8_t Digits) { return PowerOfTwoDigits(Value, Digits, 3, 11); }
std::string Bin(int32_t Value, uint8_t Digits) { return PowerOfTwoDigits(Value, Digits, 1, 32); }

// ---- exchange ---------------------------------------------------------------

void ExChange(void* a, void* b, uint16_t Size) noexcept {
  auto* pa = static_cast<uint8_t*>(a);
  auto* pb = static_cast<uint8_t*>(b);
  // Swaps Size bytes one at a time, in place.
  for (uint16_t k = 0; k < Size; ++k) std::swap(pa[k], pb[k]);
}

bool SortSwap(double& a, double& b, bool Ascending) noexcept {
  // In ascending mode, equal values are swapped too, and so is any pair involving NaN, because !(b
  // > a) then holds. The result reports whether a swap happened.
  const bool swap = Ascending ? !(b > a) : (b > a);
  if (swap) std::swap(a, b);
  return swap;
}

// ---- QuickSelect ----------------------------------------------------------------
// Hoare's FIND with a Lomuto partition around the middle element. When the
// pivot turns out to be the smallest value of the range, its copies are
// gathered next to it in one extra sweep, so that long runs of equal values
// (integer-valued data, images) do not make the selection quadratic.

double QuickSelect(std::span<double> Data, int32_t k, int32_t Lo, int32_t Hi) {
  // Returns the value that would sit at index k if Data[Lo..Hi] were sorted ascending, reordering
  // that range as it goes. An empty span or Hi < Lo gives 0. Out-of-range bounds are clamped to
  // the array, and k is clamped into [Lo, Hi].
  if (Hi < Lo || Data.empty()) return 0;
  const int32_t last = static_cast<int32_t>(std::min<size_t>(Data.size() - 1, INT32_MAX));
  Lo = std::clamp(Lo, 0, last);
  Hi = std::clamp(Hi, 0, last);
  if (Hi < Lo) return 0;
  k = std::clamp(k, Lo, Hi);
  double* d = Data.data();

  bool allEqual = true;
  for (int32_t i = Lo + 1; i <= Hi && allEqual; ++i) allEqual = d[i] == d[Lo];
  if (allEqual) return d[Lo];

  for (;;) {
    if (Lo >= Hi) return d[k];
    // The middle element becomes the pivot and is parked at Lo. Smaller values are gathered right
    // after it, and the pivot is then moved to p, the last slot of that group.
    const int32_t mid = Lo + (Hi - Lo) / 2;
    const double a = d[mid];
    std::swap(d[Lo], d[mid]);
    int32_t j = Lo + 1;
    while (j <= Hi && d[j] < a) ++j;
    for (int32_t i = j + 1; i <= Hi; ++i) {
      if (d[i] < a) {
        std::swap(d[i], d[j]);
        ++j;
      }
    }
    const int32_t p = j - 1;
    std::swap(d[Lo], d[p]);
    if (k < p) {
      // p stays in the range; since everything above p is discarded, the answer is still found.
      Hi = p;
    } else if (k > p) {
      int32_t q = p;
      // p == Lo means no element of the range is smaller than the pivot. The pivot's copies are
      // packed after it, and k landing among them returns the pivot without another partition.
      if (p == Lo) {
        for (int32_t i = p + 1; i <= Hi; ++i)
          if (d[i] == a) std::swap(d[++q], d[i]);
        if (k <= q) return a;
      }
      Lo = q + 1;
    } else {
      return d[k];
    }
  }
}

// ---- comb sort and insertion ------------------------------------------------------
// SortArray is the library's comb sort (src/internal/combsort.h) on plain
// values: start gap N, one progress step per pass.

namespace {

template <class T>
void CombSort(T* d, size_t n, bool Ascending) {
  Zel_internal::CombSortValues(d, n, n, Ascending, true);
}

template <class T>
int32_t SortInto(T* d, size_t n, T x, bool Ascending, bool AllowDuplicates) {
  if (n == 0) return -1;
  const size_t high = n - 1;
  size_t i = 0;
  // d must already be in the requested order; before(k) finds the first slot that x may precede.
  auto before = [&](size_t k) { return Ascending ? (x <= d[k]) : (x >= d[k]); };
  while (i < high && !before(i)) ++i;
  // Returns -1 when x belongs after the last element, or equals the first element it would precede
  // while duplicates are not allowed.
  if (!before(i) || (x == d[i] && !AllowDuplicates)) return -1;
  // Shifts right by one and drops the last element. For example, ascending {1,3,5} with x 2
  // becomes {1,2,3} and returns 1.
  for (size_t k = high; k > i; --k) d[k] = d[k - 1];
  d[i] = x;
  return static_cast<int32_t>(i);
}

template <class T>
void InsertInto(T* d, size_t n, T x, int64_t Index) {
  // An index outside 0..n-1 leaves the data untouched; otherwise the last element is dropped.
  if (Index < 0 || static_cast<uint64_t>(Index) >= n) return;
  const size_t ix = static_cast<size_t>(Index);
  for (size_t k = n - 1; k > ix; --k) d[k] = d[k - 1];
  d[ix] = x;
}

}  // namespace

void SortArray(std::span<double> Data, bool Ascending) { CombSort(Data.data(), Data.size(), Ascending); }
void SortArray(std::span<float> Data, bool Ascending) { CombSort(Data.data(), Data.size(), Ascending); }
void SortArray(std::span<int32_t> Data, bool Ascending) { CombSort(Data.data(), Data.size(), Ascending); }

// Calls Fn(typed data pointer, typed value) for the element kind; false for
// an unknown kind. Value may be null when Fn ignores it.
template <class Fn>
static bool WithKind(TVarKind Kind, void* Data, const void* Value, Fn&& F) {
  // x starts value-initialised and takes sizeof(T) bytes from Value when Value is given; those
  // bytes must hold a T.
  auto call = [&](auto* typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    T x{};
    if (Value != nullptr) std::memcpy(&x, Value, sizeof x);
    F(typed, x);
  };
  // Double and real map to double, single maps to float, integer and longint map to int32_t; any
  // other kind gives false.
  switch (Kind) {
    case Zel_zelbase::vkDouble:
    case Zel_zelbase::vkReal: call(static_cast<double*>(Data)); return true;
    case Zel_zelbase::vkSingle: call(static_cast<float*>(Data)); return true;
    case Zel_zelbase::vkInteger:
    case Zel_zelbase::vkLongint: call(static_cast<int32_t*>(Data)); return true;
  }
  return false;
}

void SortArray(void* Data, int32_t N, TVarKind Kind, bool Ascending) {
  // Fewer than two elements are already sorted.
  if (Data == nullptr || N < 2) return;
  WithKind(Kind, Data, nullptr, [&](auto* d, auto) { CombSort(d, static_cast<size_t>(N), Ascending); });
}

int32_t SortIntoArray(std::span<double> Data, double x, bool Ascending, bool AllowDuplicates) {
  return SortInto(Data.data(), Data.size(), x, Ascending, AllowDuplicates);
}
int32_t SortIntoArray(std::span<float> Data, float x, bool Ascending, bool AllowDuplicates) {
  return SortInto(Data.data(), Data.size(), x, Ascending, AllowDuplicates);
}
int32_t SortIntoArray(std::span<int32_t> Data, int32_t x, bool Ascending, bool AllowDuplicates) {
  return SortInto(Data.data(), Data.size(), x, Ascending, AllowDuplicates);
}

// Returns the 1-based slot. Invalid arguments, an unknown kind or a rejected value all give 0,
// because r stays -1 or comes back as -1.
int32_t SortIntoArray(void* Data, int32_t N, TVarKind Kind, const void* Value, bool Ascending, bool AllowDuplicates) {
  if (Data == nullptr || Value == nullptr || N < 1) return 0;
  int32_t r = -1;
  WithKind(Kind, Data, Value,
           [&](auto* d, auto x) { r = SortInto(d, static_cast<size_t>(N), x, Ascending, AllowDuplicates); });
  return r + 1;
}

void InsertIntoArray(std::span<double> Data, double x, int32_t Index) {
  InsertInto(Data.data(), Data.size(), x, Index);
}
void InsertIntoArray(std::span<float> Data, float x, int32_t Index) { InsertInto(Data.data(), Data.size(), x, Index); }
void InsertIntoArray(std::span<int32_t> Data, int32_t x, int32_t Index) {
  InsertInto(Data.data(), Data.size(), x, Index);
}

void InsertIntoArray(void* Data, int32_t N, TVarKind Kind, const void* Value, int32_t Index) {
  // Index is 1-based here and is converted before the shared 0-based insertion.
  if (Data == nullptr || Value == nullptr || N < 1 || Index < 1 || Index > N) return;
  WithKind(Kind, Data, Value, [&](auto* d, auto x) { InsertInto(d, static_cast<size_t>(N), x, Index - 1); });
}

// ---- random deviates ----------------------------------------------------------

namespace {

struct TMath1State {
  int32_t s1 = 0, s2 = 0, s3 = 0;
};

TMath1State State;

// Module start-up: seed LongRand from the platform generator and clear the
// feedback hook (the cached normal deviate starts cleared).
struct TMath1Startup {
  TMath1Startup() {
    // Each state starts from a platform draw scaled by 990000 and rounded.
    State.s1 = static_cast<int32_t>(std::nearbyint(Zel_platform::Random() * 990000.0));
    State.s2 = static_cast<int32_t>(std::nearbyint(Zel_platform::Random() * 990000.0));
    State.s3 = static_cast<int32_t>(std::nearbyint(Zel_platform::Random() * 990000.0));
    Zel_zelbase::MathFeedBackProc = nullptr;
  }
} Math1Startup;

}  // namespace

// p >= 1 succeeds without consuming a platform draw; otherwise the result is true when the draw
// falls below p.
bool BRandom(double p) { return p >= 1 || p > Zel_platform::Random(); }

double CRandom(double x0, double gamma) {
  // A Cauchy deviate with location x0 and scale gamma, formed as the tangent of a uniform angle.
  return x0 + gamma * std::tan((Zel_platform::Random() - 0.5) * std::numbers::pi);
}

// Marsaglia's polar method; it keeps its cached second deviate with the
// platform generator, so that reseeding drops it (src/platform/random.cpp).
double GRandom() { return Zel_internal::RandomBatch().Normal(); }

// Wichmann and Hill style combination of three multiplicative congruential
// generators with moduli 1001003, 990923 and 1400423.
double LongRand(int32_t Seed) {
  // A nonzero Seed reseeds all three states before the step; Seed 0 continues the existing
  // sequence.
  if (Seed != 0) {
    const int32_t r = Seed % 990923;  // remainder with the sign of Seed
    const auto ur = static_cast<uint32_t>(r);
    // Mixes r's bits by xor with shifted copies of it, working on the unsigned image so the shifts
    // wrap instead of overflowing.
    const auto x2 = static_cast<int32_t>(ur ^ (ur << 8));
    const auto x3 = static_cast<int32_t>(ur ^ (ur << 16));
    State.s1 = std::abs(r);
    // llabs on the int64 value avoids overflow when x2 is INT32_MIN.
    State.s2 = static_cast<int32_t>(std::llabs(static_cast<int64_t>(x2)) % 990923);
    State.s3 = static_cast<int32_t>(std::llabs(static_cast<int64_t>(x3)) % 990923);
  }
  // Each state is multiplied by its own constant and reduced by its modulus, with the product in
  // int64.
  State.s1 = static_cast<int32_t>(static_cast<int64_t>(State.s1) * 1187 % 1001003);
  State.s2 = static_cast<int32_t>(static_cast<int64_t>(State.s2) * 983 % 990923);
  State.s3 = static_cast<int32_t>(static_cast<int64_t>(State.s3) * 1283 % 1400423);
  // The three fractions are summed, and only the fractional part is kept, giving [0, 1).
  const double t = State.s1 / 1001003.0 + State.s2 / 990923.0 + State.s3 / 1400423.0;
  return t - std::floor(t);
}

// ---- TKahanSum ----------------------------------------------------------------

TKahanSum::TKahanSum(Zel_platform::TComponent* AOwner) : TComponent(AOwner) {}
TKahanSum::~TKahanSum() = default;

void TKahanSum::Reset() noexcept {
  Sum = 0;
  cps = 0;
}

void TKahanSum::Add(double ANumber) noexcept {
  // cps carries the part lost to rounding in the previous addition. For example, with Sum 1e16,
  // adding 1 leaves t at 1e16 and cps at -1. The next 1 then enters as y = 2, giving 1e16 + 2 with
  // cps 0.
  const double y = ANumber - cps;
  const double t = Sum + y;
  cps = (t - Sum) - y;
  Sum = t;
}

}  // namespace Zel_math1
