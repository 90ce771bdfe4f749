#pragma once
// Private pieces shared by the clustering and neighbour sources
// (cluster_kmeans.cpp, cluster_knn.cpp, cluster_agglom.cpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "math2/multivariate_common.h"
#include "zelnumkit/math2/cluster.h"

namespace Zel_math2::cl {

using mv::Guarded;

/// Squared Euclidean distance of two points of p coordinates, summed in
/// the order of the coordinates (the order every search here uses, so that
/// ties are decided on identical values).
inline double SquaredDistance(const double* a, const double* b, size_t p) noexcept {
  double s = 0;
  for (size_t j = 0; j < p; ++j) {
    const double t = a[j] - b[j];
    s += t * t;
  }
  return s;
}

/// Rows of a column-major n x p matrix as a row-major copy (row i at
/// [i * p]), the layout of the searches that compare whole rows.
void RowMajorCopy(const double* ColMajor, size_t n, size_t p, double* Out) noexcept;

}  // namespace Zel_math2::cl

namespace Zel_math2::cl {

/// The merges of AgglomClustering on the n x n distance matrix D
/// (column-major, symmetric): Tree receives n - 1 rows of (identifier of
/// P, identifier of Q, n + j), Heights the merging distances, Positions the
/// 2n - 1 node positions. OnMerge(j) runs before merge j (progress).
/// Clears AbortMathProc first; returns -1 with zero outputs when it is set
/// before a merge, 0 otherwise. Needs n >= 2.
int32_t AgglomOnDistances(std::vector<double>&& D, size_t n, TClusterMethod Method, double Beta,
                          const std::function<void(size_t Merge)>& OnMerge, std::vector<int32_t>& Tree,
                          std::vector<double>& Heights, std::vector<double>& Positions);

}  // namespace Zel_math2::cl
