#pragma once
/// \file
/// Enumerations of the matrix operations: norms, distance measures and edge
/// (marginal) aggregates.

namespace Zel_matrix {

/// Matrix norms of TMatrix::Norm.
enum TNormType {
  ntColwise = 0,   ///< largest column sum of absolute values (1-norm)
  ntRowwise = 1,   ///< largest row sum of absolute values (infinity norm)
  ntSpectral = 2,  ///< largest singular value (2-norm)
  ntFrobenius = 3  ///< square root of the sum of squares
};

/// Distance (or similarity) between two rows of a matrix; the columns are
/// the features.
enum TDistMode {
  dmJaccard = 0,    ///< Jaccard-Tanimoto similarity sum xy / (sum x^2 + sum y^2 - sum xy)
  dmManhattan = 1,  ///< sum |x - y|
  dmEuclid = 2,     ///< sqrt(sum (x - y)^2)
  dmEuclidSqr = 3,  ///< sum (x - y)^2
  dmDice = 4,       ///< Dice similarity 2 sum xy / (sum x^2 + sum y^2)
  dmUserDef = 5     ///< the matrix's OnCalcDistance handler
};

/// Aggregates of TMatrix::EdgeVector.
enum TEdgeOp {
  eopMin = 0,  ///< smallest value
  eopMax = 1,  ///< largest value
  eopSum = 2,  ///< sum
  eopMean = 3  ///< sum divided by the number of values
};

}  // namespace Zel_matrix
