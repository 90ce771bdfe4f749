#pragma once
/// \file
/// Module Zel_math1: scalar helpers, number text, numeric utilities and
/// plane geometry of points and segments.

#include "zelnumkit/math1/errors.h"
#include "zelnumkit/math1/geometry.h"
#include "zelnumkit/math1/helpers.h"
#include "zelnumkit/math1/numtext.h"
#include "zelnumkit/math1/utils.h"
