#pragma once
// Assign and AssignTo of components that copy from their own class only
// (and from classes derived from it), written once: anything else goes to
// the base, whose Assign asks the source's AssignTo and ends in the
// conversion error "Cannot assign a TX to a TY".

#include "zelnumkit/platform/object.h"

namespace Zel_internal {

/// Assign of C: Copy(*src) when Source is a C, else Base::Assign(Source).
template <class Base, class C, class Copy>
void AssignFromOwnClass(C& Self, const Zel_platform::TPersistent* Source, Copy&& DoCopy) {
  if (const auto* src = dynamic_cast<const C*>(Source)) {
    DoCopy(*src);
    return;
  }
  Self.Base::Assign(Source);
}

/// AssignTo of C: Dest->Assign(&Self) when Dest is a C, else
/// Base::AssignTo(Dest).
template <class Base, class C>
void AssignToOwnClass(const C& Self, Zel_platform::TPersistent* Dest) {
  if (auto* d = dynamic_cast<C*>(Dest)) {
    d->Assign(&Self);
    return;
  }
  Self.Base::AssignTo(Dest);
}

}  // namespace Zel_internal
