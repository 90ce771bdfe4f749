/*
 * Defines the base error type's destructor outside its class.
 */
#include "zelnumkit/base/errors.h"

namespace Zel_zelbase {

EZELError::~EZELError() = default;

}  // namespace Zel_zelbase
