/*
 * Builds the base object hierarchy. TObject reports its demangled, unqualified class name;
 * TPersistent copies state by double dispatch, where Assign hands the work to the source's
 * AssignTo and an unhandled pair ends in EConvertError; TComponent forms an ownership tree in
 * which an owner lists its children, deletes them when destroyed, and moving or destroying a child
 * unlinks it from its owner.
 */
#include "zelnumkit/platform/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "zelnumkit/platform/errors.h"

namespace Zel_platform {

TObject::~TObject() = default;

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // Falls back to the mangled name when demangling fails; the demangled buffer is released with
  // std::free.
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Strip namespaces and template arguments' qualification of the outer name.
  const auto lt = name.find('<');
  // Only the last "::" before any '<' is cut. Example: "ns::TFoo<ns::Bar>" becomes
  // "TFoo<ns::Bar>".
  const auto colon = name.rfind("::", lt);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// Requires an object created with new; the pointer dangles afterwards.
void TObject::Free() { delete this; }

TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  // A null source raises with "nil" as its class name.
  AssignError(nullptr);
}

// No conversion is known here, so the destination raises with both class names.
void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
  const std::string src = Source ? Source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + src + " to a " + ClassName());
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    FComponents.pop_back();
    // The child is popped and unlinked first, so its destructor does not call RemoveComponent on
    // this list; children go last-inserted first.
    last->FOwner = nullptr;
    delete last;
  }
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& NewName) { FName = NewName; }

TComponent* TComponent::Components(int Index) const noexcept {
  if (Index < 0 || Index >= ComponentCount()) return nullptr;
  return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // Only direct children, exact comparison; the first match wins.
  for (TComponent* c : FComponents)
    if (c->FName == AName) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Re-inserting an owned component is a no-op, so the list holds no duplicates; one owned
  // elsewhere is moved here.
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // A component owned by another is ignored.
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

}  // namespace Zel_platform
