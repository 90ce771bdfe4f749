#pragma once
/// \file
/// Exception class of the module Zel_math1.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_math1 {

/// Exception class of the module (none of the shared helpers raises it).
class ZEL_EXPORT EZELMath1Error : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELMath1Error() override;
};

}  // namespace Zel_math1
