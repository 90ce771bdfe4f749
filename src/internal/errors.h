#pragma once
// Allocation failures inside an operation become the module's own exception.
//
//   return GuardAlloc<EZELMatrixError>([&] { return NamePrefix() + ": not enough memory on heap"; },
//                                      [&] { return BuildResult(); });
//
// Both std::bad_alloc and std::length_error (an impossible size) are mapped,
// so a caller sees one documented exception whatever the standard library
// throws. The message argument is a string or a callable returning one; a
// callable is only evaluated on failure, so hot paths pay nothing for it.

#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Zel_internal {

template <class Msg>
std::string AllocMessage(Msg&& msg) {
  if constexpr (std::is_invocable_v<Msg>) {
    return std::string(std::forward<Msg>(msg)());
  } else {
    return std::string(std::forward<Msg>(msg));
  }
}

/// Runs f() and returns its result; std::bad_alloc and std::length_error
/// become E(message). Other exceptions pass through unchanged.
template <class E, class Msg, class F>
decltype(auto) GuardAlloc(Msg&& msg, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const std::bad_alloc&) {
    throw E(AllocMessage(std::forward<Msg>(msg)));
  } catch (const std::length_error&) {
    throw E(AllocMessage(std::forward<Msg>(msg)));
  }
}

/// As GuardAlloc; OnFailure() runs before E is raised (to restore a stream
/// position, for example).
template <class E, class Msg, class F, class G>
decltype(auto) GuardAlloc(Msg&& msg, F&& f, G&& OnFailure) {
  try {
    return std::forward<F>(f)();
  } catch (const std::bad_alloc&) {
    OnFailure();
    throw E(AllocMessage(std::forward<Msg>(msg)));
  } catch (const std::length_error&) {
    OnFailure();
    throw E(AllocMessage(std::forward<Msg>(msg)));
  }
}

/// Runs f() and returns true; false when it fails to allocate (for
/// operations documented with a false result instead of an exception).
template <class F>
bool TryAlloc(F&& f) noexcept(false) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace Zel_internal
