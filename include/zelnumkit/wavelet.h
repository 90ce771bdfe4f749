#pragma once
/// \file
/// Module Zel_wavelet: the discrete wavelet transform component TWavelet1D.

#include "zelnumkit/wavelet/errors.h"
#include "zelnumkit/wavelet/wavelet1d.h"
