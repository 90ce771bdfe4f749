/*
 * Defines the complex-number error type's destructor outside its class.
 */
#include "zelnumkit/complex/errors.h"

namespace Zel_complex {

EZELComplexError::~EZELComplexError() = default;

}  // namespace Zel_complex
