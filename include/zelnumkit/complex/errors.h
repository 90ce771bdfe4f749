#pragma once
/// \file
/// Exception class of the module Zel_complex.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_complex {

/// Exception class of the module (raised only by CpxDiv).
class ZEL_EXPORT EZELComplexError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELComplexError() override;
};

}  // namespace Zel_complex
