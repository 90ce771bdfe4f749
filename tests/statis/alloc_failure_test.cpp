// The replacement operator new behind FailAllocationsFrom, and its check.

#include "alloc_failure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace {

// Starts at the largest size_t, so outside a FailAllocationsFrom only a request of that very size
// meets the threshold.
std::atomic<std::size_t> FailFrom{std::numeric_limits<std::size_t>::max()};

void* Allocate(std::size_t size) {
  // Tested before malloc, so a forced failure throws at once without calling any new handler.
  if (size >= FailFrom.load(std::memory_order_relaxed)) throw std::bad_alloc();
  for (;;) {
    // malloc(0) may return null; asking for 1 byte keeps a zero-byte new from counting as a
    // failure.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    // Follows operator new's rule: call the installed new handler and retry, throwing only when no
    // handler is set.
    std::new_handler h = std::get_new_handler();
    if (h == nullptr) throw std::bad_alloc();
    h();
  }
}

}  // namespace

namespace zel_test {

FailAllocationsFrom::FailAllocationsFrom(std::size_t MinBytes) { FailFrom.store(MinBytes); }
// Resets to the maximum rather than to the earlier threshold, so an inner guard would end an outer
// one.
FailAllocationsFrom::~FailAllocationsFrom() { FailFrom.store(std::numeric_limits<std::size_t>::max()); }

}  // namespace zel_test

// Replacements of the global allocation functions (the aligned forms keep
// the runtime's own pair).
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Every block here came from malloc in Allocate, so free releases it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(FailAllocationsFrom, FailsOnlyLargeAllocationsWhileAlive) {
  std::vector<char> small;
  {
    zel_test::FailAllocationsFrom guard(1000);
    // 1000 equals the threshold and fails; 999 is below it and succeeds.
    EXPECT_THROW(std::vector<char>(1000), std::bad_alloc);
    EXPECT_NO_THROW(small.resize(999));
  }
  EXPECT_NO_THROW(std::vector<char>(1000));
}
