// Least-squares (Savitzky-Golay) weight tables, generated at compile time.
//
// Fitting the parabola p(i) = a + b i + c i^2 to the 2m + 1 samples x_{e+i},
// i = -m..m, by least squares gives (Savitzky and Golay, Anal. Chem. 36(8),
// 1964; with the sums S2 = sum i^2 = m(m + 1)(2m + 1)/3 and
// S4 = sum i^4 = S2 (3m^2 + 3m - 1)/5):
//   p(0)  = sum (3m^2 + 3m - 1 - 5i^2) x_{e+i} / ((2m + 3)(2m + 1)(2m - 1)/3),
//   p''   = 2c = sum (3i^2 - m(m + 1)) x_{e+i} / (m(m + 1)(2m + 1)(2m - 1)(2m + 3)/30),
//   p'(0) = b  = sum i x_{e+i} / S2   (the slope of the least-squares line too).
// Each row of weights and normaliser is divided by the greatest common
// divisor of its entries.

#include <array>
#include <cstdint>
#include <numeric>

#include "math2/filters_common.h"
#include "zelnumkit/math2/filters.h"

namespace Zel_math2 {

namespace {

enum class TGolayKind { Poly, SecondDeriv };

constexpr TGolayTable MakeGolayTable(TGolayKind Kind) {
  TGolayTable t{};
  for (int64_t r = 0; r < 11; ++r) {
    const int64_t m = r + 2;
    std::array<int64_t, 14> row{};
    if (Kind == TGolayKind::Poly) {
      row[0] = (2 * m + 3) * (2 * m + 1) * (2 * m - 1) / 3;
      for (int64_t i = 0; i <= m; ++i) row[1 + i] = 3 * m * m + 3 * m - 1 - 5 * i * i;
    } else {
      row[0] = m * (m + 1) * (2 * m + 1) * (2 * m - 1) * (2 * m + 3) / 30;
      for (int64_t i = 0; i <= m; ++i) row[1 + i] = 3 * i * i - m * (m + 1);
    }
    int64_t g = 0;
    for (int64_t v : row) g = std::gcd(g, v);
    for (size_t k = 0; k < row.size(); ++k) t[r][k] = static_cast<int32_t>(row[k] / g);
  }
  return t;
}

constexpr std::array<int32_t, 11> MakeFirstDerivNorm() {
  std::array<int32_t, 11> t{};
  for (int32_t r = 0; r < 11; ++r) {
    const int32_t m = r + 2;
    t[r] = m * (m + 1) * (2 * m + 1) / 3;
  }
  return t;
}

constexpr TGolayTable kPoly = MakeGolayTable(TGolayKind::Poly);
constexpr TGolayTable kSecond = MakeGolayTable(TGolayKind::SecondDeriv);
constexpr std::array<int32_t, 11> kFirst = MakeFirstDerivNorm();

// The published rows for W = 5 and W = 7.
static_assert(kPoly[0][0] == 35 && kPoly[0][1] == 17 && kPoly[0][2] == 12 && kPoly[0][3] == -3 && kPoly[0][4] == 0);
static_assert(kPoly[1][0] == 21 && kPoly[1][1] == 7 && kPoly[1][2] == 6 && kPoly[1][3] == 3 && kPoly[1][4] == -2);
static_assert(kSecond[0][0] == 7 && kSecond[0][1] == -2 && kSecond[0][2] == -1 && kSecond[0][3] == 2);
static_assert(kSecond[1][0] == 42 && kSecond[1][1] == -4 && kSecond[1][2] == -3 && kSecond[1][3] == 0 &&
              kSecond[1][4] == 5);
static_assert(kFirst[0] == 10 && kFirst[1] == 28 && kFirst[2] == 60);

}  // namespace

const TGolayTable GolayPoly = kPoly;
const TGolayTable Golay2ndDeriv = kSecond;

const std::array<int32_t, 11> filters::FirstDerivNorm = kFirst;

}  // namespace Zel_math2
