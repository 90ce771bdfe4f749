/*
 * Defines the vector error type's destructor out of line, as defaulted.
 */
#include "zelnumkit/vector/errors.h"

namespace Zel_vector {

EZELVectorError::~EZELVectorError() = default;

}  // namespace Zel_vector
