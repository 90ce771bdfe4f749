#pragma once
/// \file
/// The framework layer the library is built on: component model, exceptions,
/// streams, text files, number text, the global random generator and threads.

#include "zelnumkit/config.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/bitmap.h"
#include "zelnumkit/platform/clipboard.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/random.h"
#include "zelnumkit/platform/recordfile.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"
#include "zelnumkit/platform/thread.h"
#include "zelnumkit/platform/types.h"
#include "zelnumkit/version.h"
