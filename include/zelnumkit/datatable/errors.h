#pragma once
/// \file
/// Exception class of the module Zel_datatable.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_datatable {

/// Exception class of the data table. Messages start with Component "Name"
/// (the word, a blank, the name in double quotes) followed directly by a
/// text that begins with a colon, except the two row-transform messages,
/// which stand alone.
class ZEL_EXPORT EZELDataTableError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELDataTableError() override;
};

}  // namespace Zel_datatable
