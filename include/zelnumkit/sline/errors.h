#pragma once
/// \file
/// Exception class of the module Zel_sline.

#include "zelnumkit/export.h"
#include "zelnumkit/platform/errors.h"

namespace Zel_sline {

/// Exception class of TSLine. Derives from the framework's base exception
/// directly (not from EZELError); its messages carry no component name.
class ZEL_EXPORT EZELSLineError : public Zel_platform::Exception {
public:
  using Zel_platform::Exception::Exception;
  ~EZELSLineError() override;
};

}  // namespace Zel_sline
