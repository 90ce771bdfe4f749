#pragma once
/// \file
/// Module Zel_matrix: the matrix components.

#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/matrix/xmltags.h"
