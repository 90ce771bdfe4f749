#pragma once
// Message conventions shared by all components.

#include <string>

#include "zelnumkit/platform/object.h"

namespace Zel_internal {

/// The prefix of component messages: Component "Name".
inline std::string ComponentPrefix(const Zel_platform::TComponent& c) { return "Component \"" + c.Name() + "\""; }

}  // namespace Zel_internal
