#pragma once
/// \file
/// Module Zel_matrix: the matrix components.

#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/matrixtypes.h"
#include "zelnumkit/matrix/tintmatrix.h"
#include "zelnumkit/matrix/tmat3d.h"
#include "zelnumkit/matrix/tmat4d.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/matrix/tmatsq1colthread.h"
#include "zelnumkit/matrix/xmltags.h"
