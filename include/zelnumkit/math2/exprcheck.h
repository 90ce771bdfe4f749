#pragma once
/// \file
/// Parenthesis check of expression text.

#include <cstdint>
#include <string_view>

#include "zelnumkit/export.h"

namespace Zel_math2 {

/// Parenthesis balance of Expr: 0 when balanced, k > 0 for k unclosed "(",
/// and -p when the ")" at the 1-based position p closes more than was
/// opened (the scan stops there): "(a+b))" gives -6, "((a)" 1, ")(" -1.
ZEL_EXPORT int32_t CheckParanthInExp(std::string_view Expr);

}  // namespace Zel_math2
