#pragma once
// Allocation failures on demand. alloc_failure_test.cpp replaces the global
// operator new of the statistics test program; the library's allocations go
// through it too.

#include <cstddef>

namespace zel_test {

/// While an object of this class lives, every allocation of at least
/// MinBytes through operator new throws std::bad_alloc; smaller ones
/// succeed. Not nestable; use on one thread.
class FailAllocationsFrom {
public:
  explicit FailAllocationsFrom(std::size_t MinBytes);
  ~FailAllocationsFrom();
  FailAllocationsFrom(const FailAllocationsFrom&) = delete;
  FailAllocationsFrom& operator=(const FailAllocationsFrom&) = delete;
};

}  // namespace zel_test
