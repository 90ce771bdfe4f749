// Chebyshev and Butterworth recursive filters (Smith, "The Scientist and
// Engineer's Guide to Digital Signal Processing", ch. 20).
//
// Design: the NPoles poles of the analog prototype lie on the unit circle
// at the angles pi/(2N) + (p - 1) pi/N (Butterworth); for a ripple R > 0
// they are moved onto an ellipse with eps = sqrt((100 / (100 - R))^2 - 1),
// v = asinh(1/eps)/N, k = cosh(acosh(1/eps)/N): real part times sinh(v)/k,
// imaginary part times cosh(v)/k, which puts the half-power point (relative
// to the passband peak) at 1 rad/s. Each conjugate pair becomes a biquad by
// the bilinear transform with T = 2 tan(1/2), which maps 1 rad/s to 1
// rad/sample, followed by the low-pass to low-pass (or to high-pass)
// transform to w = 2 pi f (Constantinides, Proc. IEE 117(8), 1970). The
// biquads are multiplied out into one recursion of order N and scaled to
// unit gain at z = 1 (low-pass) or z = -1 (high-pass).
//
// Zero phase: the recursion runs forward over the signal delayed by q = P + 1
// samples and then backward over the result, so the phase shifts cancel and
// the magnitude response is squared.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "math2/filters_common.h"
#include "vector/vector_access.h"
#include "zelnumkit/math2/filters.h"

namespace Zel_math2 {

namespace {

constexpr int32_t kMaxPoles = 20;
constexpr int kPlaces = 23;  // 2 leading places + NPoles + 1 coefficients

struct TBiquad {
  double a0, a1, a2, b1, b2;
};

TBiquad Stage(int32_t NPoles, int32_t p, bool HighPass, double f, double Ripple) {
  const double pi = std::numbers::pi;
  const double np = NPoles;
  const double angle = pi / (2 * np) + (p - 1) * pi / np;
  double rp = -std::cos(angle);
  double ip = std::sin(angle);
  if (Ripple != 0) {
    const double ratio = 100 / (100 - Ripple);
    const double es = std::sqrt(ratio * ratio - 1);
    const double vx = std::log(1 / es + std::sqrt(1 / (es * es) + 1)) / np;
    double kx = std::log(1 / es + std::sqrt(1 / (es * es) - 1)) / np;
    kx = std::cosh(kx);
    rp = rp * std::sinh(vx) / kx;
    ip = ip * std::cosh(vx) / kx;
  }
  const double T = 2 * std::tan(0.5);
  const double w = 2 * pi * f;
  const double M = rp * rp + ip * ip;
  double D = 4 - 4 * rp * T + M * T * T;
  const double x0 = T * T / D;
  const double x1 = 2 * T * T / D;
  const double x2 = T * T / D;
  const double y1 = (8 - 2 * M * T * T) / D;
  const double y2 = (-4 - 4 * rp * T - M * T * T) / D;
  const double K =
      HighPass ? -std::cos(w / 2 + 0.5) / std::cos(w / 2 - 0.5) : std::sin(0.5 - w / 2) / std::sin(0.5 + w / 2);
  D = 1 + y1 * K - y2 * K * K;
  TBiquad s;
  s.a0 = (x0 - x1 * K + x2 * K * K) / D;
  s.a1 = (-2 * x0 * K + x1 + x1 * K * K - 2 * x2 * K) / D;
  s.a2 = (x0 * K * K - x1 * K + x2) / D;
  s.b1 = (2 * K + y1 + y1 * K * K - 2 * y2 * K) / D;
  s.b2 = (-K * K - y1 * K + y2) / D;
  if (HighPass) {
    s.a1 = -s.a1;
    s.b1 = -s.b1;
  }
  return s;
}

[[noreturn]] void FailDesign(const char* text) { throw EZELMath2Error(std::string("CalcChebFilterCoeffs: ") + text); }

}  // namespace

void CalcChebFilterCoeffs(int32_t NPoles, bool HighPass, double CutOff, double Ripple, double& a0, TMatrix& Coeffs) {
  if (NPoles % 2 != 0) FailDesign("NPoles must be even");
  if (NPoles < 0 || NPoles > kMaxPoles) FailDesign("NPoles is out of range");
  if (!(Ripple >= 0 && Ripple <= 29)) FailDesign("invalid Ripple value");
  if (!(CutOff > 0 && CutOff < 0.5)) FailDesign("invalid cutoff frequency");

  double A[kPlaces] = {};
  double B[kPlaces] = {};
  A[2] = 1;
  B[2] = 1;
  for (int32_t p = 1; p <= NPoles / 2; ++p) {
    const TBiquad s = Stage(NPoles, p, HighPass, CutOff, Ripple);
    double TA[kPlaces], TB[kPlaces];
    std::copy_n(A, kPlaces, TA);
    std::copy_n(B, kPlaces, TB);
    for (int i = 2; i < kPlaces; ++i) {
      A[i] = s.a0 * TA[i] + s.a1 * TA[i - 1] + s.a2 * TA[i - 2];
      B[i] = TB[i] - s.b1 * TB[i - 1] - s.b2 * TB[i - 2];
    }
  }
  B[2] = 0;
  for (int i = 0; i <= 20; ++i) {
    A[i] = A[i + 2];
    B[i] = -B[i + 2];
  }
  double SA = 0, SB = 0;
  for (int i = 0; i <= 20; ++i) {
    const double sign = (HighPass && i % 2 == 1) ? -1.0 : 1.0;
    SA += A[i] * sign;
    SB += B[i] * sign;
  }
  const double gain = SA / (1 - SB);
  for (int i = 0; i <= 20; ++i) A[i] /= gain;

  Coeffs.Resize(2, NPoles);
  a0 = A[0];
  for (int32_t k = 1; k <= NPoles; ++k) {
    Coeffs.SetVal(1, k, A[k]);
    Coeffs.SetVal(2, k, B[k]);
  }
}

// Forward:  u_n = a0 s_{n-q} + sum_k (A_k s_{n-k-q} + B_k u_{n-k}),  n = 1..Len;
// backward: v_n = a0 u_n + sum_k (A_k u_{n+k} + B_k v_{n+k}),        n = Len..1.
// The arrays carry P zeros on the side the lags reach into, so the loops
// need no bounds tests: X[P - 1 + n] = s_{n-q}, U[P - 1 + n] = u_n (with P
// zeros after u_Len), V[n - 1] = v_n (with P zeros after v_Len). The
// recursion is bound by the latency of its chain of additions; the order
// P is a template argument so that the sum over k is unrolled and the
// coefficients stay in registers.
namespace {

struct TRecursion {
  double a0;
  double A[kMaxPoles];
  double B[kMaxPoles];
};

template <size_t P>
std::vector<double> ForwardBackward(const TRecursion& r, const double* s, size_t S, size_t Len) {
  constexpr size_t q = P + 1;
  const double a0 = r.a0;
  std::array<double, P + 1> A{}, B{};  // index k = 1..P
  for (size_t k = 1; k <= P; ++k) {
    A[k] = r.A[k - 1];
    B[k] = r.B[k - 1];
  }
  std::vector<double> U(P + Len + P, 0.0);
  {
    std::vector<double> X(P + Len, 0.0);
    // s_j sits at X[P - 1 + j + q] for j = 1..min(S, Len - q).
    for (size_t j = 0; j < S && q + j < Len; ++j) X[P + q + j] = s[j];
    const double* x = X.data();
    double* u = U.data();
    for (size_t t = P; t < P + Len; ++t) {
      double acc = a0 * x[t];
      for (size_t k = 1; k <= P; ++k) acc += A[k] * x[t - k] + B[k] * u[t - k];
      u[t] = acc;
    }
  }
  std::vector<double> V(Len + P, 0.0);
  const double* u = U.data() + P;  // u[i] = u_{i+1}
  double* v = V.data();            // v[i] = v_{i+1}
  for (size_t i = Len; i-- > 0;) {
    double acc = a0 * u[i];
    for (size_t k = 1; k <= P; ++k) acc += A[k] * u[i + k] + B[k] * v[i + k];
    v[i] = acc;
  }
  return V;
}

template <size_t... Ps>
std::vector<double> Dispatch(size_t P, const TRecursion& r, const double* s, size_t S, size_t Len,
                             std::index_sequence<Ps...>) {
  std::vector<double> V;
  (void)((P == Ps ? (V = ForwardBackward<Ps>(r, s, S, Len), true) : false) || ...);
  return V;
}

}  // namespace

void ChebychevFilter(const TVector& SourceVec, int32_t FirstElem, int32_t LastElem, TVector& DestVec, double a0,
                     const TMatrix& Coeffs) {
  constexpr const char* kName = "ChebychevFilter";
  if (Coeffs.NrOfColumns() != 2 || Coeffs.NrOfRows() > kMaxPoles)
    throw EZELMath2Error(std::string(kName) + ": coefficient matrix must have 2 columns and at most 20 rows");
  const auto P = static_cast<size_t>(Coeffs.NrOfRows());
  const size_t q = P + 1;
  const int64_t lo = std::max<int64_t>(FirstElem, 1);
  const int64_t hi = std::min<int64_t>(LastElem, DestVec.NrOfElem());
  if (lo > hi) {
    DestVec.Changed();
    return;
  }
  TRecursion r{};
  r.a0 = a0;
  std::copy_n(Coeffs.Data(), P, r.A);
  std::copy_n(Coeffs.Data() + P, P, r.B);
  // hi >= 1, so Len >= 1 + 2q.
  const auto Len = static_cast<size_t>(int64_t{LastElem} + 2 * static_cast<int64_t>(q));
  const std::vector<double> V = filters::Guarded(kName, [&] {
    return Dispatch(P, r, SourceVec.Data(), static_cast<size_t>(SourceVec.NrOfElem()), Len,
                    std::make_index_sequence<kMaxPoles + 1>());
  });
  TDoubleArray& d = Zel_internal::VectorAccess::Vec(DestVec);
  for (int64_t e = lo; e <= hi; ++e) d[static_cast<size_t>(e - 1)] = V[static_cast<size_t>(e) + q - 1];
  Zel_internal::VectorAccess::IsEmpty(DestVec) = false;
  DestVec.Changed();
}

}  // namespace Zel_math2
