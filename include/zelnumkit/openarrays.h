#pragma once
/// \file
/// Module Zel_openarrays: functions on the dynamic arrays of one to four
/// dimensions (clone, copy, fill, flip, element-wise and scalar arithmetic,
/// discretisation, products, counts, extremes, mean, variance, standard
/// deviation, trace, transposition, text output). The rules every function
/// follows (shape, ragged arrays, status codes, outputs) are stated in
/// zelnumkit/openarrays/common.h.

#include "zelnumkit/openarrays/arith.h"
#include "zelnumkit/openarrays/common.h"
#include "zelnumkit/openarrays/copyfill.h"
#include "zelnumkit/openarrays/reduce.h"
#include "zelnumkit/openarrays/store.h"
