#pragma once
/// \file
/// Module Zel_vector: the vector components TVector and TIntVector.

#include "zelnumkit/vector/errors.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"
