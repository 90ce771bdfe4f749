#pragma once
/// \file
/// Umbrella header: every module of the library, and the namespace zel that
/// nominates all module namespaces (zel::TVector, zel::Hex, ...).

#include "zelnumkit/base.h"
#include "zelnumkit/complex.h"
#include "zelnumkit/datatable.h"
#include "zelnumkit/fourier.h"
#include "zelnumkit/kohonen.h"
#include "zelnumkit/math1.h"
#include "zelnumkit/math2.h"
#include "zelnumkit/matrix.h"
#include "zelnumkit/openarrays.h"
#include "zelnumkit/platform.h"
#include "zelnumkit/sline.h"
#include "zelnumkit/statis.h"
#include "zelnumkit/vector.h"
#include "zelnumkit/wavelet.h"

/// All public names of the library.
namespace zel {
using namespace Zel_platform;
using namespace Zel_zelbase;
using namespace Zel_dstruct;
using namespace Zel_streams;
using namespace Zel_stringl;
using namespace Zel_zelcolors;
using namespace Zel_univconst;
using namespace Zel_math1;
using namespace Zel_math2;
using namespace Zel_matrix;
using namespace Zel_openarrays;
using namespace Zel_statis;
using namespace Zel_complex;
using namespace Zel_sline;
using namespace Zel_vector;
using namespace Zel_fourier;
using namespace Zel_wavelet;
using namespace Zel_filesys;
using namespace Zel_datatable;
using namespace Zel_kohonen;
}  // namespace zel
