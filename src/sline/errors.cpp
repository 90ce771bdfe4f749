/*
 * Defines the out-of-line destructor of the sline error type.
 */
#include "zelnumkit/sline/errors.h"

namespace Zel_sline {

EZELSLineError::~EZELSLineError() = default;

}  // namespace Zel_sline
