#pragma once
/// \file
/// The base package: shared types, hooks, CRC-32, bit sets, stream and text
/// helpers, colour conversion and constants.

#include "zelnumkit/base/colors.h"
#include "zelnumkit/base/dstruct.h"
#include "zelnumkit/base/errors.h"
#include "zelnumkit/base/filesys.h"
#include "zelnumkit/base/streams.h"
#include "zelnumkit/base/stringl.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/base/zelbase.h"
