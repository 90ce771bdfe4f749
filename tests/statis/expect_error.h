#pragma once
// Checks of the module's exception: class and exact message.

#include <gtest/gtest.h>

#include <string>

#include "zelnumkit/statis/errors.h"

namespace statis_test {

/// fn() must raise EZELStatisError (an EZELError) with exactly message.
template <class Fn>
void ExpectStatisError(Fn fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const Zel_statis::EZELStatisError& e) {
    EXPECT_EQ(std::string(e.what()), message);
    EXPECT_NE(dynamic_cast<const Zel_zelbase::EZELError*>(&e), nullptr);
  }
}

}  // namespace statis_test
