#pragma once
/// \file
/// Exception classes of the framework layer.

#include <exception>
#include <string>

#include "zelnumkit/export.h"

namespace Zel_platform {

/// Base of every exception the library raises. Holds the message; what()
/// returns it.
class ZEL_EXPORT Exception : public std::exception {
public:
  explicit Exception(std::string Msg);
  ~Exception() override;
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  /// The message text.
  const char* what() const noexcept override;
  /// The message text.
  const std::string& Message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

/// Raised by the logarithm, tangent and similar scalar functions on arguments
/// outside their domain.
class ZEL_EXPORT EMathError : public Exception {
public:
  using Exception::Exception;
  ~EMathError() override;
};

/// Raised when an object cannot be assigned from or to an object of another
/// class ("Cannot assign a TX to a TY").
class ZEL_EXPORT EConvertError : public Exception {
public:
  using Exception::Exception;
  ~EConvertError() override;
};

/// Raised by streams and files when the operating system refuses an open,
/// create, read, write or seek ("input/output exception").
class ZEL_EXPORT EInOutError : public Exception {
public:
  using Exception::Exception;
  ~EInOutError() override;
};

/// Raised by TStream::ReadBuffer / WriteBuffer when fewer bytes than asked
/// could be transferred.
class ZEL_EXPORT EStreamError : public EInOutError {
public:
  using EInOutError::EInOutError;
  ~EStreamError() override;
};

}  // namespace Zel_platform
