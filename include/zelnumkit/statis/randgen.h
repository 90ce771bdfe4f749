#pragma once
/// \file
/// TRandGen: random numbers from a distribution drawn as a table.

#include <cstdint>
#include <vector>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/statis/errors.h"

namespace Zel_statis {

/// Draws random numbers from a distribution given as a table. The interval
/// LowBorder..HighBorder is cut into Resolution cells of equal width
/// w = (HighBorder - LowBorder) / Resolution; cell i (1-based) starts at its
/// left edge Lambda(i) = LowBorder + (i - 1) w and carries a weight, a
/// relative probability density at that edge. The sampler interpolates the
/// weights linearly between neighbouring edges and lets the density of the
/// last cell fall to 0 at the upper border. A weight of 1 or more means
/// certain acceptance, so a table reproduces its shape exactly only when its
/// largest weight is 1 (Standardize scales it so).
///
/// The table never holds NaN or infinity: SetProbability stores values in
/// 0..1 and the shapes store finite weights >= 0.
///
/// After construction the table is uniform (500 cells of weight 1) over the
/// empty interval 0..0, so Random returns 0 until the borders are set. A
/// shape reads the current borders and resolution; a later SetResolution
/// resets the table to uniform, while later border changes keep the weights
/// and move them to the new cells.
///
/// Uniform deviates come from the platform's process-wide generator
/// (Zel_platform::Random); seeding it (RandSeed, Randomize) is the caller's
/// business, and the same seed gives the same sequence of draws. A component
/// is used by one thread at a time; draws of several components on several
/// threads interleave on the shared generator.
class ZEL_EXPORT TRandGen : public Zel_platform::TComponent {
public:
  /// A uniform table of 500 cells of weight 1; both borders 0. Raises
  /// EZELStatisError `Component "Name": not enough memory on heap` when the
  /// table cannot be allocated.
  explicit TRandGen(Zel_platform::TComponent* AOwner = nullptr);
  ~TRandGen() override;

  // ---- the table -------------------------------------------------------------

  /// Lower end of the interval (0 after construction).
  double LowBorder() const noexcept { return FLowBorder; }
  /// Sets the lower end; the weights are kept (not recomputed).
  void SetLowBorder(double Value) noexcept { FLowBorder = Value; }
  /// Upper end of the interval (0 after construction).
  double HighBorder() const noexcept { return FHighBorder; }
  /// Sets the upper end; the weights are kept (not recomputed).
  void SetHighBorder(double Value) noexcept { FHighBorder = Value; }

  /// Number of cells (500 after construction, 10..4000 after SetResolution).
  int32_t Resolution() const noexcept { return FResolution; }
  /// Clamps n into 10..4000, resizes the table and resets every weight to 1
  /// (the previous table is lost, also when n is the current resolution).
  /// Raises EZELStatisError `Component "Name": not enough memory` when the
  /// table cannot be resized; the component is then unchanged.
  void SetResolution(int32_t n);

  /// Weight of cell Idx (1-based); 0 outside 1..Resolution.
  double GetProbability(int32_t Idx) const noexcept;
  /// Weight of cell Idx (GetProbability).
  double Probability(int32_t Idx) const noexcept { return GetProbability(Idx); }
  /// Stores Value, clamped into 0..1, as the weight of cell Idx (1-based);
  /// NaN is stored as 0. An index outside 1..Resolution is ignored without
  /// a message.
  void SetProbability(int32_t Idx, double Value) noexcept;

  /// The left edge of cell ix, LowBorder + (ix - 1) w; LowBorder for ix < 1
  /// and HighBorder for ix > Resolution (so index Resolution + 1 is the
  /// upper border).
  double GetLambda(int32_t ix) const noexcept;
  /// The left edge of cell ix (GetLambda).
  double Lambda(int32_t ix) const noexcept { return GetLambda(ix); }

  /// The cell that contains Lambda: floor((Lambda - LowBorder) Resolution /
  /// (HighBorder - LowBorder)) + 1. 0 when Lambda < LowBorder or Lambda is
  /// NaN; Resolution + 1 when Lambda >= HighBorder (checked after the lower
  /// border, so the upper border itself gives Resolution + 1). A value
  /// inside the interval that rounds up to the upper border gives
  /// Resolution.
  int32_t IndexOfLambda(double Lambda) const noexcept;

  // ---- rescaling ---------------------------------------------------------------

  /// Maps the weights linearly onto 0..1: the smallest becomes 0 and the
  /// largest 1. A constant table is left unchanged.
  void Normalize() noexcept;
  /// Divides every weight by the largest, which becomes 1 (zeros stay 0).
  /// False, with nothing changed, when the largest weight is 0.
  bool Standardize() noexcept;

  // ---- shapes --------------------------------------------------------------
  // Each shape sets the weight of every cell from its left edge Lambda(i),
  // without rescaling: densities may exceed 1 or stay far below it. Where a
  // formula gives NaN the weight is 0, and an infinite density (chi-squared
  // with df = 1 at the edge 0) is stored as the largest double, so
  // parameters outside a shape's domain (s = 0, df < 1, beta or eta <= 0,
  // NaN) give a table of zeros, on which Standardize returns false.

  /// Every weight 1.
  void UniformDistri() noexcept;
  /// exp(-(Lambda(i) - m)^2 / (2 s^2)): 1 at m, no normalising factor. Only
  /// s^2 enters, so a negative s acts as |s|; s = 0 or NaN gives zeros.
  void NormalDistri(double m, double s) noexcept;
  /// tDistriDensity(Lambda(i), df); zeros for df < 1.
  void tDistri(int32_t df) noexcept;
  /// 0 for Lambda(i) < 0, else Chi2DistriDensity(Lambda(i), df); zeros for
  /// df < 1. With df = 1 the density at the edge 0 is infinite and stored as
  /// the largest double.
  void Chi2Distri(int32_t df) noexcept;
  /// 0 for Lambda(i) <= 0, else FDistriDensity(Lambda(i), df1, df2); zeros
  /// when df1 or df2 < 1.
  void FDistri(int32_t df1, int32_t df2) noexcept;
  /// WeibullDensity(Lambda(i), beta, eta) (0 for Lambda(i) <= 0); zeros for
  /// beta <= 0 or eta <= 0.
  void WeibullDistri(double beta, double eta) noexcept;

  // ---- drawing ---------------------------------------------------------------

  /// One random number by rejection sampling. Each attempt draws a cell
  /// j = Zel_platform::Random(Resolution) + 1 and a fraction
  /// a = Zel_platform::Random(); the weight there is
  /// b = D(j) + a (D(j+1) - D(j)), or D(j) (1 - a) in the last cell. The
  /// attempt succeeds when b >= 1, else a third deviate u = Random() is
  /// drawn and it succeeds when b > u. Up to 100000 further attempts follow
  /// a failed first one. The result is LowBorder + (j - 1 + a) w for the
  /// last candidate, accepted or not (so a table of zeros costs 100001
  /// attempts per draw). The order of the calls to the platform generator is
  /// fixed, so the same seed gives the same numbers.
  double GetRandNum();
  /// One random number (GetRandNum).
  double Random() { return GetRandNum(); }

private:
  template <class Density>
  void FillShape(Density density) noexcept;

  double FLowBorder = 0;
  double FHighBorder = 0;
  int32_t FResolution = 500;
  std::vector<double> FDistVec;
};

}  // namespace Zel_statis
