#pragma once
/// \file
/// Module Zel_kohonen: the self-organising map component TKohonen.

#include "zelnumkit/kohonen/kohonen.h"
