/*
 * Gives EZELMatrixError its defaulted destructor out of line.
 */
#include "zelnumkit/matrix/errors.h"

namespace Zel_matrix {

EZELMatrixError::~EZELMatrixError() = default;

}  // namespace Zel_matrix
