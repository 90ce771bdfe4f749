#pragma once
/// \file
/// The exception base of the library's modules.

#include "zelnumkit/export.h"
#include "zelnumkit/platform/errors.h"

namespace Zel_zelbase {

/// Base of every library exception except the straight-line error.
class ZEL_EXPORT EZELError : public Zel_platform::Exception {
public:
  using Zel_platform::Exception::Exception;
  ~EZELError() override;
};

}  // namespace Zel_zelbase
