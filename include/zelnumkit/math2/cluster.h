#pragma once
/// \file
/// Clustering and nearest neighbours: k-means, the reduction of a set of
/// objects to k centres, agglomerative hierarchical clustering with six
/// linkage rules and a dendrogram layout, k nearest neighbours with five
/// estimation modes, mean neighbour distances, Gaussian kernels and the
/// correlation of two bitmap regions.
///
/// Data matrices hold one object per row and one variable per column; all
/// indices are 1-based and an element is addressed (column, row).
///
/// The functions use the process-wide hooks ProcStat, MathFeedBackProc and
/// AbortMathProc (and k-means with a seed the process-wide random
/// generator); they must not run on several threads at once when those
/// hooks matter to the caller. Everything else they touch is their own.

#include <array>
#include <cstdint>
#include <functional>

#include "zelnumkit/export.h"
#include "zelnumkit/math2/errors.h"
#include "zelnumkit/matrix/tintmatrix.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/bitmap.h"
#include "zelnumkit/platform/types.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_math2 {

using Zel_matrix::TIntMatrix;
using Zel_matrix::TMatrix;
using Zel_vector::TIntVector;
using Zel_vector::TVector;

/// Linkage rules of AgglomClustering.
enum TClusterMethod {
  cmSingleLink = 0,    ///< min(D_P, D_Q)
  cmCompleteLink = 1,  ///< max(D_P, D_Q)
  cmWard = 2,          ///< Ward's rule on the given distances
  cmAvgLink = 3,       ///< (D_P + D_Q) / 2 (weighted pair group)
  cmFlexLink = 4,      ///< beta (D_P + D_Q) + (1 - 2 beta) D_PQ
  cmUpgma = 5          ///< (n_P D_P + n_Q D_Q) / (n_P + n_Q) (unweighted pair group)
};

/// Estimation modes of EstimateByKNN.
enum TKnnWMode {
  kwmGauss = 0,    ///< Gaussian weights exp(-(kappa d / a)^2)
  kwmAverage = 1,  ///< mean of the neighbours' targets
  kwmMedian = 2,   ///< median of the neighbours' targets
  kwmLinear = 3,   ///< linear weights 1 - d / (a kappa), where positive
  kwmBiQuad = 4    ///< local quadratic regression on the neighbours
};

/// Components compared by CalcImgCorrelation.
enum TImgCompareMode {
  icmRed = 0,
  icmBlue = 1,
  icmGreen = 2,
  icmHue = 3,         ///< hue of RGBtoHSI
  icmLightness = 4,   ///< intensity of RGBtoHSI
  icmSaturation = 5,  ///< saturation of RGBtoHSI
  icmGrayValues = 6   ///< RGBtoGray
};

/// Names of the linkage rules, indexed by TClusterMethod.
ZEL_EXPORT extern const std::array<const char*, 6> ClusterMethodID;

/// Caller-supplied distance of object (row) Row to the query.
using TCalcDistFunc = std::function<double(int32_t Row)>;

/// Progress of AgglomClustering: the sender given to it, the value of
/// ProcStat and the percentage done.
using TAgglomProgress = std::function<void(Zel_platform::TObject* Sender, double ProcStat, double PercentDone)>;

/// k-means clustering (Lloyd) of the rows of DataMat (n objects, p
/// variables) into k clusters; returns the total within-cluster sum of
/// squared Euclidean distances. The two integers after DataMat have no
/// effect. Centers becomes p x k (row c = centre c) and ClustAssign n
/// elements, each only when its size differs. The start centres are rows
/// 1..k; see the overload with a seed for the cycle and the renumbering.
/// Raises EZELMath2Error as that overload.
ZEL_EXPORT double kMeansClustering(const TMatrix& DataMat, int32_t Unused1, int32_t Unused2, int32_t k,
                                   TMatrix& Centers, TIntVector& ClustAssign);

/// k-means clustering as above with RandSeed and the cluster sizes.
/// RandSeed > 0 reseeds the process-wide random generator with it and copies
/// k rows drawn uniformly (repeats possible) as start centres; otherwise
/// centre c starts as row c. Each cycle adds 1 to ProcStat (with
/// MathFeedBackProc), assigns every object to its nearest centre (squared
/// Euclidean distance, the lower centre on ties) and, when an assignment
/// changed (always in the first cycle), recomputes the centres as the
/// means of their objects (an empty cluster gets a zero centre). Stops
/// after a cycle without change, after cycle 1001, or when AbortMathProc is
/// set; after an abort it returns -1 at once (outputs as the last cycle
/// left them, numbers not renumbered). Otherwise the clusters are
/// renumbered by decreasing size (the comb sort of the integer matrix
/// rows decides among equal sizes), ClustSize (k elements, resized when
/// needed) receives the sizes in that order, and the result is the total.
/// Raises EZELMath2Error "kMeansClustering: number of clusters is greater
/// than number of objects" for k > n, "kMeansClustering: number of
/// clusters must be at least 1" for k < 1 (both before anything changes),
/// and "kMeansClustering: max. number of iterations exceeded" after the
/// outputs are written when cycle 1001 still changed an assignment.
/// Centers, ClustAssign and ClustSize fire OnChange once each when written.
ZEL_EXPORT double kMeansClustering(const TMatrix& DataMat, int32_t Unused1, int32_t Unused2, int32_t k,
                                   int32_t RandSeed, TMatrix& Centers, TIntVector& ClustAssign, TIntVector& ClustSize);

/// Estimated number of progress steps: max(20, round(0.18232 sqrt(a b) -
/// 0.00092427 a - 0.00017557 a c + 0.38775 sqrt(a c) - 108)), rounded to
/// the nearest integer, halves to even.
ZEL_EXPORT int32_t kMeansEstimatedSteps(int32_t a, int32_t b, int32_t c);

/// Reduces the objects LowRow..HighRow of DataMat to k centres by merging:
/// while more than k objects remain, the closest pair i < j (squared
/// Euclidean distance, the first pair in row-major order on ties) becomes
/// its weighted mean at i (weights = number of objects merged), the last
/// remaining object moves to j, and ProcStat grows by 1 (with
/// MathFeedBackProc). Row c of Centers (c = 1..k, as many rows and columns
/// as Centers has; not resized) receives the c-th remaining object.
/// MeanDist = mean over the centres of the Euclidean distance to the
/// nearest other centre (0 for a single centre). DataMat is not changed
/// (the work runs on a copy in memory). Raises EZELMath2Error
/// "FindCenters: row range outside the data matrix" unless 1 <= LowRow <=
/// HighRow <= NrOfRows, and "FindCenters: number of centres must be at
/// least 1" for k < 1, before anything changes; "FindCenters: not enough
/// memory on heap" when the copy cannot be made.
ZEL_EXPORT void FindCenters(const TMatrix& DataMat, int32_t LowRow, int32_t HighRow, int32_t k, TMatrix& Centers,
                            double& MeanDist);

/// Mean distance of every object of LowRow..HighRow (clamped to 1..NrOfRows
/// and ordered) to its K nearest objects of that range, itself included at
/// distance 0 (Euclidean). K is limited to 1..50, to NrOfRows and to the
/// number of objects in the range. Element i (absolute row number) of
/// MeanDist receives the mean of the K smallest distances; MeanDist is not
/// resized (elements beyond it are dropped) and fires OnChange once. NaN
/// distances are left out.
ZEL_EXPORT void MeanDistanceKNN(const TMatrix& DataMat, int32_t K, int32_t LowRow, int32_t HighRow, TVector& MeanDist);

/// The K nearest objects of the rows LowRow..HighRow (clamped to
/// 1..NrOfRows) to a query: distance DistFunc(r) when DistFunc is set,
/// otherwise the Euclidean distance between row r and Query over the
/// columns of DataMat (Query elements beyond its length count as 0). K is
/// limited to 100 and to NrOfRows. Result row j (j = 1..K) receives the row
/// number of the j-th nearest object (column 1) and its distance (column
/// 2), in ascending order of distance; among equal distances the later row
/// comes first. Rows j with no object (fewer than K objects in the range,
/// or NaN distances, which are left out) receive row number 0 and distance
/// +infinity. Result is not resized (cells beyond it are dropped) and
/// fires OnChange once.
ZEL_EXPORT void FindNearestNeighbors(int32_t K, const TMatrix& DataMat, int32_t LowRow, int32_t HighRow,
                                     const TVector& Query, TMatrix& Result, const TCalcDistFunc& DistFunc);

/// Estimate of the target at Query from its K nearest objects of DataMat
/// (all rows, Euclidean; K limited to 1..100 and to NrOfRows) with the
/// targets TargetValues(row). MeanDist = mean distance d of the neighbours;
/// a = MeanDist, or 0.001 when it is 0. Modes (kappa = KernelPar):
/// kwmGauss sum w y / sum w with w = exp(-(kappa d / a)^2); kwmAverage the
/// mean of y; kwmMedian the median of y; kwmLinear sum w y / sum w over the
/// neighbours with w = 1 - d / (a kappa) > 0 (0 when none); kwmBiQuad the
/// least-squares quadratic in the variables (terms 1, x_1..x_p,
/// x_1^2..x_p^2, x_i x_l for i < l) through the neighbours, evaluated at
/// the query (0 when the solution fails). An empty neighbourhood (all
/// distances NaN) gives Estimate 0 and MeanDist 0.
ZEL_EXPORT void EstimateByKNN(const TMatrix& DataMat, const TVector& TargetValues, int32_t K, TKnnWMode Mode,
                              double KernelPar, const TVector& Query, double& Estimate, double& MeanDist);

/// exp(-min(sum_e (x_e - y_e)^2 / sigma^2, 20)) over the elements e of y
/// (elements beyond x count as 0).
ZEL_EXPORT double CalcGaussKernel(const TVector& x, const TVector& y, double Sigma);
/// CalcGaussKernel with row r of M (over the columns of M) in place of y.
ZEL_EXPORT double CalcGaussKernelMat(const TVector& x, const TMatrix& M, int32_t r, double Sigma);

/// Agglomerative hierarchical clustering of the rows of DataMat (n >= 2
/// objects). Calls Progress(Sender, ProcStat, 0) when set; clamps FlexPar
/// (beta) to [0.5, 1]; computes the distance matrix with
/// DataMat.CalcDistMat(DistMode) while DistEvent is installed as
/// DataMat.OnCalcDistance (the previous handler is put back afterwards,
/// also on an exception); clears AbortMathProc. Merge j = 1..n - 1 (unless
/// AbortMathProc is set) adds 1 to ProcStat, calls Progress(Sender,
/// ProcStat, 100 j / n), joins the active pair P < Q with the smallest
/// distance (the first pair in row-major order on ties; when every
/// remaining distance is NaN or at least the largest double, the first
/// active pair) and updates the distances of the new group by the rule of
/// Method (with D_PQ and the sizes before the merge). Dendrogram row j =
/// (identifier of P, identifier of Q, n + j) with the objects 1..n and the
/// groups n + 1..2n - 1; MergeDist(j) = D(P, Q). NodePos: leaves in the
/// dendrogram's display order at 1..n, each group the mean of its members.
/// Outputs (3 x n - 1, n - 1 and 2n - 1 elements) are resized only when
/// their size differs; each fires OnChange once. Returns 0, or -1 after an
/// abort (MergeDist and NodePos zero, Dendrogram all 0). Raises
/// EZELMath2Error "AgglomClustering: at least two objects are needed" for
/// n < 2 and "AgglomClustering: not enough memory on heap".
ZEL_EXPORT int32_t AgglomClustering(Zel_platform::TObject* Sender, TMatrix& DataMat, Zel_matrix::TDistMode DistMode,
                                    TClusterMethod Method, double FlexPar, TIntMatrix& Dendrogram, TVector& MergeDist,
                                    TVector& NodePos, const TAgglomProgress& Progress,
                                    const Zel_matrix::TOnCalcDistanceEvent& DistEvent);

/// Pearson's correlation of the pixel components (Mode) of the rectangle
/// R1 of Bmp1 and the rectangle R2 of Bmp2 (both bounds included, pixels
/// paired at the same offset); 0 for fewer than three pixels or constant
/// components. Raises EZELMath2Error "image ranges to compare are not of
/// equal size" when the widths (Right - Left) or heights (Bottom - Top)
/// differ, and "image range outside the bitmap" when a non-empty rectangle
/// reaches outside its bitmap.
ZEL_EXPORT double CalcImgCorrelation(const Zel_platform::TBitmap& Bmp1, const Zel_platform::TBitmap& Bmp2,
                                     const Zel_platform::TRect& R1, const Zel_platform::TRect& R2,
                                     TImgCompareMode Mode);

}  // namespace Zel_math2
