/*
 * Gives EZELStatisError its defaulted destructor, defined here rather than in the header.
 */
#include "zelnumkit/statis/errors.h"

namespace Zel_statis {

EZELStatisError::~EZELStatisError() = default;

}  // namespace Zel_statis
