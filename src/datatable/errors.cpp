/*
 * Defines the data-table error type's destructor outside its class.
 */
#include "zelnumkit/datatable/errors.h"

namespace Zel_datatable {

EZELDataTableError::~EZELDataTableError() = default;

}  // namespace Zel_datatable
