#pragma once
/// \file
/// Exception class of the module Zel_statis.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_statis {

/// Exception class of the statistics module (distributions, tests, random
/// generator, cross-validation). Messages begin with the function's name and
/// a colon.
class ZEL_EXPORT EZELStatisError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELStatisError() override;
};

}  // namespace Zel_statis
