#pragma once
/// \file
/// Module Zel_fourier: the fast Fourier transform component TFastFourier.

#include "zelnumkit/fourier/errors.h"
#include "zelnumkit/fourier/fastfourier.h"
