/*
 * Gives EZELMath2Error its defaulted destructor, defined in this source file.
 */
#include "zelnumkit/math2/errors.h"

namespace Zel_math2 {

EZELMath2Error::~EZELMath2Error() = default;

}  // namespace Zel_math2
