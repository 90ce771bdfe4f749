#pragma once
/// \file
/// Module Zel_statis: distributions and special functions, hypothesis tests,
/// random generator with a user-defined distribution, cross-validation.

#include "zelnumkit/statis/crossval.h"
#include "zelnumkit/statis/distrib.h"
#include "zelnumkit/statis/errors.h"
#include "zelnumkit/statis/hyptest.h"
#include "zelnumkit/statis/randgen.h"
