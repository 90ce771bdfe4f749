#pragma once
/// \file
/// Module Zel_math2: curve fitting, filters, multivariate analysis and
/// polygon geometry.

#include "zelnumkit/math2/cluster.h"
#include "zelnumkit/math2/curvefit.h"
#include "zelnumkit/math2/errors.h"
#include "zelnumkit/math2/exprcheck.h"
#include "zelnumkit/math2/filters.h"
#include "zelnumkit/math2/fishq.h"
#include "zelnumkit/math2/multivariate.h"
#include "zelnumkit/math2/polygon.h"
#include "zelnumkit/math2/svd.h"
