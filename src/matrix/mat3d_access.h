#pragma once
// Access to the storage of TMat3D for the library's own code (the copies
// between the 3-D and 4-D arrays).

#include <cstdint>
#include <string>

#include "zelnumkit/matrix/tmat3d.h"

namespace Zel_internal {

struct Mat3DAccess {
  /// Replaces sizes, storage and DataID (a loader's commit); fires OnChange
  /// when the sizes change.
  static void Install(Zel_matrix::TMat3D& m, Zel_zelbase::TDoubleArray&& Storage, int32_t Nx, int32_t Ny, int32_t Nz,
                      std::string&& DataID) {
    const bool resized = Nx != m.FNumX || Ny != m.FNumY || Nz != m.FNumZ;
    m.Mat.swap(Storage);
    m.FDataID.swap(DataID);
    m.FNumX = Nx;
    m.FNumY = Ny;
    m.FNumZ = Nz;
    if (resized) m.Changed();
  }
};

}  // namespace Zel_internal
