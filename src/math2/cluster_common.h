#pragma once
// Private pieces shared by the clustering and neighbour sources
// (cluster_kmeans.cpp, cluster_knn.cpp, cluster_agglom.cpp).

#include <cstddef>
#include <cstdint>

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
