#pragma once
/// \file
/// Module Zel_vector: the vector components.

#include "zelnumkit/vector/tvector.h"
