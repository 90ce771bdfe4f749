/*
 * Defines the defaulted destructor of the wavelet error exception out of line.
 */
#include "zelnumkit/wavelet/errors.h"

namespace Zel_wavelet {

EZELWaveletError::~EZELWaveletError() = default;

}  // namespace Zel_wavelet
