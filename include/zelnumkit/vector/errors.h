#pragma once
/// \file
/// The exception class of the vector module.

#include "zelnumkit/base/errors.h"
#include "zelnumkit/export.h"

namespace Zel_vector {

/// Exception class of the vector module. Messages of a component start with
/// Component "Name" (the word, a blank, the name in double quotes).
class ZEL_EXPORT EZELVectorError : public Zel_zelbase::EZELError {
public:
  using Zel_zelbase::EZELError::EZELError;
  ~EZELVectorError() override;
};

}  // namespace Zel_vector

namespace Zel_internal {
/// Gives the library's own code access to the storage of the vector
/// components (defined in src/vector/vector_access.h).
struct VectorAccess;
}  // namespace Zel_internal
