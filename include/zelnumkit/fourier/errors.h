#pragma once
/// \file
/// Exception class of the module Zel_fourier.

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"

namespace Zel_fourier {

/// Exception class of the Fourier transform component. Messages begin with
/// Component "Name" followed directly by a text that begins with a colon.
class ZEL_EXPORT EZELFourierError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELFourierError() override;
};

}  // namespace Zel_fourier
