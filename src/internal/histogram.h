#pragma once
// Bin rules of the histograms of every container, for doubles and for
// 32-bit integers.

#include <cmath>
#include <cstdint>

namespace Zel_internal {

/// Bins of a histogram of doubles: NB = round(|LastBin - FirstBin| /
/// BinWidth) + 1 (halves to even). A value v < FirstBin is underflow, one
/// >= LastBin + BinWidth overflow, any other goes to bin
/// floor((v - FirstBin) / BinWidth) + 1; a bin number above NB (possible when
/// the span is not a multiple of the width) and a NaN count nowhere.
struct THistoBins {
  static constexpr int64_t kUnder = -1;
  static constexpr int64_t kOver = -2;
  static constexpr int64_t kNowhere = 0;
  static constexpr int32_t kMaxBins = 500;

  double First = 0, Width = 1, Top = 0;
  int32_t NB = 0;

  /// False when there would be more than 500 bins or the width is not
  /// positive (or anything is NaN).
  bool Init(double FirstBin, double LastBin, double BinWidth) {
    if (!(BinWidth > 0)) return false;
    const double nb = std::nearbyint(std::fabs(LastBin - FirstBin) / BinWidth) + 1;
    if (!(nb <= kMaxBins)) return false;
    First = FirstBin;
    Width = BinWidth;
    Top = LastBin + BinWidth;
    NB = static_cast<int32_t>(nb);
    return true;
  }
  /// kUnder, kOver, kNowhere or the bin 1..NB.
  int64_t Classify(double v) const {
    if (v < First) return kUnder;
    if (v >= Top) return kOver;
    const double q = std::floor((v - First) / Width);
    if (!(q >= 0 && q < NB)) return kNowhere;
    return static_cast<int64_t>(q) + 1;
  }
};

/// Bins of an integer histogram: a BinWidth <= 0 counts as 1; NB =
/// |LastBin - FirstBin| div BinWidth + 1, valid when 1..500. v < FirstBin is
/// underflow, v >= LastBin + BinWidth overflow, else bin
/// (v - FirstBin) div BinWidth + 1 (above NB: nowhere). 64-bit arithmetic
/// throughout, so no bound overflows.
struct TIntHistoBins {
  int64_t First = 0, Width = 1, Top = 0;
  int32_t NB = 0;

  bool Init(int32_t FirstBin, int32_t LastBin, int32_t BinWidth) {
    Width = BinWidth <= 0 ? 1 : BinWidth;
    const int64_t span = static_cast<int64_t>(LastBin) - FirstBin;
    const int64_t nb = (span < 0 ? -span : span) / Width + 1;
    if (nb <= 0 || nb > THistoBins::kMaxBins) return false;
    First = FirstBin;
    Top = static_cast<int64_t>(LastBin) + Width;
    NB = static_cast<int32_t>(nb);
    return true;
  }
  int64_t Classify(int64_t v) const {
    if (v < First) return THistoBins::kUnder;
    if (v >= Top) return THistoBins::kOver;
    const int64_t b = (v - First) / Width + 1;
    return b > NB ? THistoBins::kNowhere : b;
  }
};

}  // namespace Zel_internal
