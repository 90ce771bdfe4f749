#pragma once
/// \file
/// Exception class of the module Zel_wavelet.

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"

namespace Zel_wavelet {

/// Exception class of the wavelet transform component. Messages begin with
/// Component "Name" followed directly by a text that begins with a colon.
class ZEL_EXPORT EZELWaveletError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELWaveletError() override;
};

}  // namespace Zel_wavelet
