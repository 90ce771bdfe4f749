#pragma once
// Access to the matrix components for the library's own code: the storage
// view and the allocation guard of the matrix operations.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "internal/errors.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace Zel_internal {

struct MatrixAccess {
  /// Column-major storage (see TMatrix::Mat).
  template <class M>
  static auto& Store(M& m) noexcept {
    return m.Mat;
  }
  /// Number of columns and of rows (writable for a writable matrix).
  template <class M>
  static auto& NCol(M& m) noexcept {
    return m.FNCol;
  }
  template <class M>
  static auto& NRow(M& m) noexcept {
    return m.FNRow;
  }
  /// The DataID field.
  template <class M>
  static std::string& DataIDOf(M& m) noexcept {
    return m.FDataID;
  }
  template <class M>
  static std::string NamePrefix(const M& m) {
    return m.NamePrefix();
  }

  /// Column-major storage: element (c, r) at [(c - 1) * NrOfRows + r - 1].
  static double* Data(Zel_matrix::TMatrix& m) noexcept { return m.Mat.data(); }
  static const double* Data(const Zel_matrix::TMatrix& m) noexcept { return m.Mat.data(); }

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

}  // namespace Zel_internal
