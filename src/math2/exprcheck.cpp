/*
 * Checks the parentheses of an expression: returns the number of '(' left open (0 when balanced)
 * or, at the first unmatched ')', its 1-based position negated, with both results saturated to the
 * int32 range.
 */
#include "zelnumkit/math2/exprcheck.h"

#include <limits>

namespace Zel_math2 {

int32_t CheckParanthInExp(std::string_view Expr) {
  int64_t depth = 0;
  for (size_t i = 0; i < Expr.size(); ++i) {
    if (Expr[i] == '(') {
      ++depth;
    } else if (Expr[i] == ')' && --depth < 0) {
      // For "a)", depth drops below zero at i = 1, so the result is -2.
      const size_t pos = i + 1;
      return pos > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::min()
                                                                            : -static_cast<int32_t>(pos);
    }
  }
  return depth > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(depth);
}

}  // namespace Zel_math2
