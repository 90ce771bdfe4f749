#pragma once
/// \file
/// Module Zel_datatable: the data table TDataTable.

#include "zelnumkit/datatable/errors.h"
#include "zelnumkit/datatable/tdatatable.h"
#include "zelnumkit/datatable/types.h"
