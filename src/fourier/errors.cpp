/*
 * Gives the Fourier error type its defaulted destructor, defined in this source file.
 */
#include "zelnumkit/fourier/errors.h"

namespace Zel_fourier {

EZELFourierError::~EZELFourierError() = default;

}  // namespace Zel_fourier
