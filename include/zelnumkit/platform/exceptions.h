#pragma once
/// \file
/// Former name of zelnumkit/platform/errors.h, kept for existing includes.

#include "zelnumkit/platform/errors.h"
