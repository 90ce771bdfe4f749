/*
 * Wraps the internal singular value decomposition and its back-substitution so that a failed
 * allocation in either one is raised as EZELMath2Error with a message naming the function;
 * otherwise the internal routine's boolean result is returned as it is.
 */
#include "zelnumkit/math2/svd.h"

#include "internal/errors.h"
#include "internal/svd.h"
#include "zelnumkit/math2/errors.h"

namespace Zel_math2 {

bool SingValDecomp(TMatrix& A, TMatrix& V, TVector& w) {
  return Zel_internal::GuardAlloc<EZELMath2Error>("SingValDecomp: not enough memory on heap",
                                                  [&] { return Zel_internal::SvdDecompose(A, V, w); });
}

bool SingValEquSolve(const TMatrix& U, const TMatrix& V, const TVector& w, const TVector& b, TVector& x, TVector* dx) {
  return Zel_internal::GuardAlloc<EZELMath2Error>("SingValEquSolve: not enough memory on heap",
                                                  [&] { return Zel_internal::SvdBackSubstitute(U, V, w, b, x, dx); });
}

}  // namespace Zel_math2
