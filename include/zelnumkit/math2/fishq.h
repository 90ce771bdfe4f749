#pragma once
/// \file
/// Fisher's separation quotient in the namespace Zel_math2.

#include "zelnumkit/statis/distrib.h"

namespace Zel_math2 {

/// Fisher's separation quotient of two classes, (mean1 - mean2)^2 / s with
/// s = sdev1^2 + sdev2^2 raised to 1e-6 when smaller. The very function
/// Zel_statis::CalcFishQ (a using-declaration, so that code nominating both
/// namespaces, such as namespace zel, sees one function and no ambiguity).
using Zel_statis::CalcFishQ;

}  // namespace Zel_math2
