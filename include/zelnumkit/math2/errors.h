#pragma once
/// \file
/// Exception class of the module Zel_math2.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_math2 {

/// Exception class of curve fitting, filters, multivariate analysis and
/// polygon geometry.
class ZEL_EXPORT EZELMath2Error : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELMath2Error() override;
};

}  // namespace Zel_math2
