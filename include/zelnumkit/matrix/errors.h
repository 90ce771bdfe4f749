#pragma once
/// \file
/// Exception class of the module Zel_matrix.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_matrix {

/// Exception class of the matrix and array components. Messages of a
/// component start with Component "Name" (the word, a blank, the name in
/// double quotes) followed directly by a text that begins with a colon.
class ZEL_EXPORT EZELMatrixError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELMatrixError() override;
};

}  // namespace Zel_matrix
