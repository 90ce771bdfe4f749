/*
 * Exception stores its message and returns it from what(), valid while the exception lives; the
 * derived error types only get out-of-line destructors here.
 */
#include "zelnumkit/platform/errors.h"

#include <utility>

namespace Zel_platform {

Exception::Exception(std::string Msg) : FMessage(std::move(Msg)) {}
Exception::~Exception() = default;
const char* Exception::what() const noexcept { return FMessage.c_str(); }

EMathError::~EMathError() = default;
EConvertError::~EConvertError() = default;
EInOutError::~EInOutError() = default;
EStreamError::~EStreamError() = default;

}  // namespace Zel_platform
