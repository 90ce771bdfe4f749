/*
 * Gives the math1 error type's destructor an out-of-line, defaulted definition.
 */
#include "zelnumkit/math1/errors.h"

namespace Zel_math1 {

EZELMath1Error::~EZELMath1Error() = default;

}  // namespace Zel_math1
