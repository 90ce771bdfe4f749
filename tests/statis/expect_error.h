#pragma once
// Checks of the module's exception: class and exact message.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "support/zel_test.h"
#include "zelnumkit/statis/errors.h"

namespace statis_test {

/// fn() must raise EZELStatisError (an EZELError) with exactly message.
template <class Fn>
void ExpectStatisError(Fn fn, const std::string& message) {
  static_assert(std::is_base_of_v<Zel_zelbase::EZELError, Zel_statis::EZELStatisError>);
  EXPECT_TRUE(zel_test::ThrowsWithMessage<Zel_statis::EZELStatisError>(fn, message));
}

}  // namespace statis_test
