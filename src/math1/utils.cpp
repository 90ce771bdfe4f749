// Numeric utilities: primes, fractions, factorials, interpolation,
// polynomials, logarithms, hyperbolic and trigonometric functions, bits,
// byte order, bounds, histogram bins and tolerant parsing.

#include "zelnumkit/math1/utils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_math1 {

// ---- prime table --------------------------------------------------------------------
// Built at compile time by the sieve of Eratosthenes over 2..46340
// (floor(sqrt(2^31)) = 46340). Each odd prime p also carries its inverse
// modulo 2^32 and floor((2^32 - 1) / p): for odd p, p divides m exactly when
// m * inverse(p) (mod 2^32) <= floor((2^32 - 1) / p) (Granlund and
// Montgomery, "Division by invariant integers using multiplication", 1994,
// section 9), which replaces the division of trial factoring by a multiply.

namespace {

constexpr int32_t kSieveLimit = 46340;

struct PrimeEntry {
  uint32_t p;
  uint32_t inverse;  // p * inverse = 1 (mod 2^32), for odd p
  uint32_t limit;    // floor((2^32 - 1) / p)
};

constexpr std::array<bool, kSieveLimit + 1> Sieve() {
  std::array<bool, kSieveLimit + 1> composite{};
  composite[0] = composite[1] = true;
  for (int32_t i = 2; i * i <= kSieveLimit; ++i)
    if (!composite[static_cast<size_t>(i)])
      for (int32_t j = i * i; j <= kSieveLimit; j += i) composite[static_cast<size_t>(j)] = true;
  return composite;
}

constexpr int32_t CountPrimes() {
  const auto composite = Sieve();
  int32_t n = 0;
  for (bool c : composite) n += c ? 0 : 1;
  return n;
}

constexpr uint32_t InverseMod2_32(uint32_t p) {
  uint32_t x = p;  // correct to 3 bits for odd p; each step doubles the bits
  for (int k = 0; k < 5; ++k) x *= 2u - p * x;
  return x;
}

constexpr std::array<PrimeEntry, NumTabulatedPrimes> MakePrimeTable() {
  const auto composite = Sieve();
  std::array<PrimeEntry, NumTabulatedPrimes> t{};
  size_t k = 0;
  for (uint32_t i = 2; i <= static_cast<uint32_t>(kSieveLimit); ++i) {
    if (composite[i]) continue;
    t[k++] = {i, (i & 1u) ? InverseMod2_32(i) : 0u, 0xFFFFFFFFu / i};
  }
  return t;
}

static_assert(CountPrimes() == NumTabulatedPrimes, "the prime table holds the primes below sqrt(2^31)");
constexpr std::array<PrimeEntry, NumTabulatedPrimes> kPrimes = MakePrimeTable();
static_assert(kPrimes.front().p == 2 && kPrimes.back().p == 46337);
static_assert(kPrimes[1].p * kPrimes[1].inverse == 1u && kPrimes.back().p * kPrimes.back().inverse == 1u);

inline bool Divides(const PrimeEntry& e, uint32_t m) {
  if (e.p == 2) return (m & 1u) == 0;
  return m * e.inverse <= e.limit;
}

}  // namespace

int32_t ListOfPrimes(int32_t Index) {
  if (Index < 1 || Index > NumTabulatedPrimes) return 0;
  return static_cast<int32_t>(kPrimes[static_cast<size_t>(Index - 1)].p);
}

// Trial division by the primes up to sqrt(|n|) decides the same as trial
// division by every d in 2..sqrt(|n|): a composite has a prime divisor below
// its square root.
bool IsPrime(int32_t n) {
  const uint32_t m = n < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(n)) : static_cast<uint32_t>(n);
  for (const PrimeEntry& e : kPrimes) {
    if (static_cast<uint64_t>(e.p) * e.p > m) break;
    if (Divides(e, m)) return false;
  }
  return true;
}

// Trial factoring with the table. The walk stops once p^2 exceeds what is
// left of n (which is then 1 or prime); this gives the same factors as
// walking up to sqrt of the original n, and the table covers every prime
// below sqrt(2^31).
TIntArray FindPrimeFactors(int32_t n) {
  if (n <= 1) return {};
  int32_t buf[31];
  int k = 0;
  uint32_t m = static_cast<uint32_t>(n);
  for (const PrimeEntry& e : kPrimes) {
    if (e.p * e.p > m) break;  // e.p <= 46337, so e.p * e.p fits 32 bits
    while (Divides(e, m)) {
      buf[k++] = static_cast<int32_t>(e.p);
      m /= e.p;
    }
  }
  if (m > 1) buf[k++] = static_cast<int32_t>(m);
  return TIntArray(buf, buf + k);
}

// Repeated scans dividing num and den by every common divisor end with both
// divided by their greatest common divisor; std::gcd gets there directly.
void CancelFraction(int32_t& num, int32_t& den) {
  if (num == 0 || den == 0) return;
  const int64_t g = std::gcd(static_cast<int64_t>(num), static_cast<int64_t>(den));
  if (g <= 1) return;
  num = static_cast<int32_t>(num / g);
  den = static_cast<int32_t>(den / g);
}

Extended Factorial(int32_t n) {
  if (n < 0) throw EZELMath1Error("Factorial: negative argument");
  if (n > 1000) throw EZELMath1Error("Factorial: argument too big");
  Extended f = 1;
  for (int32_t k = 2; k <= n; ++k) f *= static_cast<Extended>(k);
  return f;
}

// ---- interpolation ----------------------------------------------------------------------

double InterpolXYTable(double x, const TDouble2DArray& Table) {
  size_t rows = Table.empty() ? 0 : Table[0].size();
  if (Table.size() >= 2) rows = std::min(rows, Table[1].size());
  if (rows < 2) throw EZELMath1Error("InterpolXYTable: pivot array must contain at least 2 rows");
  if (Table.size() != 2) throw EZELMath1Error("InterpolXYTable: pivot array must contain 2 columns");
  const TDoubleArray& X = Table[0];
  const TDoubleArray& Y = Table[1];
  size_t i;
  if (x < X[0]) {
    i = 1;
  } else if (x > X[rows - 1]) {
    i = rows - 1;
  } else {
    i = 0;
    while (i < rows && !(x <= X[i])) ++i;
    if (i == 0) return Y[0];
    if (i == rows) i = rows - 1;  // only for NaN x
  }
  return Y[i] + (x - X[i]) * (Y[i] - Y[i - 1]) / (X[i] - X[i - 1]);
}

namespace {

template <typename T>
double InterpolEquidistant(double x, double Lo, double Hi, std::span<const T> V) {
  if (V.size() < 2) throw EZELMath1Error("InterpolTable: pivot array must contain at least 2 values");
  if (Lo == Hi) throw EZELMath1Error("InterpolTable: specified range of pivot array is zero");
  const size_t last = V.size() - 1;
  const double p = (x - Lo) / (Hi - Lo) * static_cast<double>(last);
  const auto v = [&](size_t k) { return static_cast<double>(V[k]); };
  if (std::isnan(p)) return p;
  if (p < 0) return v(0) + (v(1) - v(0)) * p;
  if (p >= static_cast<double>(last)) {
    const double over = p - static_cast<double>(last);
    return over == 0 ? v(last) : v(last) + (v(last) - v(last - 1)) * over;
  }
  const size_t k = static_cast<size_t>(p);
  return v(k) + (v(k + 1) - v(k)) * (p - static_cast<double>(k));
}

}  // namespace

double InterpolTable(double x, double Lo, double Hi, std::span<const double> Values) {
  return InterpolEquidistant(x, Lo, Hi, Values);
}

double InterpolTable(double x, double Lo, double Hi, std::span<const int32_t> Values) {
  return InterpolEquidistant(x, Lo, Hi, Values);
}

double InterpolZofXYRect(double z1, double z2, double z3, double z4, double fx, double fy) {
  const double a = z1 + fx * (z3 - z1);
  const double b = z2 + fx * (z4 - z2);
  return a + fy * (b - a);
}

// ---- polynomials --------------------------------------------------------------------------

namespace {

double PowerSum(std::span<const double> C, int32_t Order, double x) {
  if (Order < 0 || static_cast<size_t>(Order) >= C.size())
    throw EZELMath1Error("Polynomial: invalid order of polynomial");
  double sum = 0, power = 1;
  for (int32_t i = 0; i <= Order; ++i) {
    sum += C[static_cast<size_t>(i)] * power;
    power *= x;
  }
  return sum;
}

}  // namespace

double Polynomial(std::span<const double> Coeffs, int32_t Order, double x) { return PowerSum(Coeffs, Order, x); }

double CenteredPolynomial(std::span<const double> Coeffs, int32_t Order, double a, double b) {
  return PowerSum(Coeffs, Order, b - a);
}

// ---- logarithms, hyperbolic and trigonometric functions --------------------------------------

double lg(double x) {
  if (x <= 0) throw Zel_platform::EMathError("logarithm: invalid argument");
  return std::log(x) / std::numbers::ln10;
}

double ld(double x) {
  if (x <= 0) throw Zel_platform::EMathError("logarithm: invalid argument");
  return std::log(x) / std::numbers::ln2;
}

// The textbook forms (e - 1/e)/2 and 1 - 2/(e^2x + 1) cancel to 0 for tiny
// x; the runtime's functions are accurate over the whole range.
double sinh(double x) { return std::sinh(x); }
double cosh(double x) { return std::cosh(x); }
double tgh(double x) { return std::tanh(x); }

double tg(double x) {
  const double c = std::cos(x);
  if (c == 0) throw Zel_platform::EMathError("tangens overflow");
  return std::sin(x) / c;
}

double cot(double x) {
  const double s = std::sin(x);
  if (s == 0) throw Zel_platform::EMathError("cotangens overflow");
  return std::cos(x) / s;
}

// ---- bits and byte order ----------------------------------------------------------------------

int32_t DecodeBit(int32_t n) { return (n >= 0 && n <= 7) ? (1 << n) : 0; }

int32_t DecodeLong(int32_t n) { return (n >= 0 && n <= 31) ? static_cast<int32_t>(static_cast<uint32_t>(1) << n) : 0; }

int32_t EncodeLong(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return u == 0 ? 31 : std::countr_zero(u);
}

int32_t CountBits(uint8_t b) { return std::popcount(b); }

uint8_t BitReversal(uint8_t b) {
  uint32_t v = b;
  v = ((v & 0xF0u) >> 4) | ((v & 0x0Fu) << 4);
  v = ((v & 0xCCu) >> 2) | ((v & 0x33u) << 2);
  v = ((v & 0xAAu) >> 1) | ((v & 0x55u) << 1);
  return static_cast<uint8_t>(v);
}

bool CheckPowerOfTwo(uint32_t v) { return (v & (v - 1)) == 0; }

double ConvertEndian(double x) { return std::bit_cast<double>(__builtin_bswap64(std::bit_cast<uint64_t>(x))); }
float ConvertEndian(float x) { return std::bit_cast<float>(__builtin_bswap32(std::bit_cast<uint32_t>(x))); }
uint16_t ConvertEndian(uint16_t x) { return __builtin_bswap16(x); }
int32_t ConvertEndian(int32_t x) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(x))); }

// ---- signs, bounds, clamping -----------------------------------------------------------------------

int32_t Signum(double x) { return x < 0 ? -1 : 1; }

bool WithinBounds(double x, double a, double b) {
  if (a > b) std::swap(a, b);
  return a <= x && x <= b;
}

bool WithinBounds(double x, double a, double b, double tol) {
  if (a > b) std::swap(a, b);
  return a - tol <= x && x <= b + tol;
}

namespace {

template <typename T>
T Confine(T x, T a, T b) {
  if (a > b) std::swap(a, b);
  if (x < a) return a;
  if (x > b) return b;
  return x;
}

}  // namespace

double ConfineValue(double x, double a, double b) { return Confine(x, a, b); }
float ConfineValue(float x, float a, float b) { return Confine(x, a, b); }
int32_t ConfineValue(int32_t x, int32_t a, int32_t b) { return Confine(x, a, b); }

// ---- histograms and parsing -----------------------------------------------------------------------

int32_t HistoBinRef(double x, double origin, double width, double& offset) {
  const double q = std::floor((x - origin) / width);
  int32_t bin = 0;
  if (q >= 2147483647.0)
    bin = std::numeric_limits<int32_t>::max();
  else if (q <= -2147483648.0)
    bin = std::numeric_limits<int32_t>::min();
  else if (!std::isnan(q))
    bin = static_cast<int32_t>(q);
  offset = x - (origin + (bin == 0 ? 0.0 : bin * width));
  return bin;
}

int32_t StrToIntDefault(std::string_view Text, int32_t Default) {
  int32_t v = 0;
  return Zel_platform::TryStrToInt(Text, v) ? v : Default;
}

}  // namespace Zel_math1
