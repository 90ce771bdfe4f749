#pragma once
// Access to the matrix components for the library's own code: the storage
// view and the allocation guard of the matrix operations.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "internal/dense.h"
#include "internal/errors.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace Zel_internal {

struct MatrixAccess {
  template <class M>
  static std::string NamePrefix(const M& m) {
    return m.NamePrefix();
  }

  /// Runs f(); allocation failures raise the matrix's EZELMatrixError
  /// ": not enough memory on heap".
  template <class M, class F>
  static decltype(auto) Guarded(const M& m, F&& f) {
    return GuardAlloc<Zel_matrix::EZELMatrixError>(MemoryMessage(m), std::forward<F>(f));
  }
  /// As Guarded; OnFailure() runs before the error is raised.
  template <class M, class F, class G>
  static decltype(auto) Guarded(const M& m, F&& f, G&& OnFailure) {
    return GuardAlloc<Zel_matrix::EZELMatrixError>(MemoryMessage(m), std::forward<F>(f), std::forward<G>(OnFailure));
  }

  /// The message of a failed allocation.
  template <class M>
  static std::string NoMemory(const M& m) {
    return m.NamePrefix() + ": not enough memory on heap";
  }

private:
  // Built only on failure.
  template <class M>
  static auto MemoryMessage(const M& m) {
    return [&m] { return NoMemory(m); };
  }
};

/// A view of the storage of m (rows x columns, column-major); element
/// (c, r) of the matrix is View(m)(r - 1, c - 1).
inline TMatView<double> CellsOf(double* p, int32_t Nc, int32_t Nr) {
  return {p, static_cast<size_t>(Nr), static_cast<size_t>(Nc)};
}

}  // namespace Zel_internal
