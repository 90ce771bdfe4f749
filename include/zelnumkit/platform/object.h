#pragma once
/// \file
/// The component model: TObject, TPersistent, TComponent and the notify event.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "zelnumkit/export.h"

namespace Zel_platform {

class TObject;

/// Notification without arguments besides the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// Root of the class hierarchy: a virtual destructor and the class name.
class ZEL_EXPORT TObject {
public:
  TObject() = default;
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  /// Unqualified class name of the dynamic type ("TVector").
  std::string ClassName() const;

  /// Destroys an object created with new (a null-safe `delete this`). Never
  /// call it on an object that lives on the stack or in a unique_ptr.
  void Free();
};

/// An object whose content can be copied from another object with Assign.
class ZEL_EXPORT TPersistent : public TObject {
public:
  ~TPersistent() override;

  /// Copies the content of Source into this object. The base version lets
  /// Source try (AssignTo); when neither side knows the other's class, or
  /// Source is null, raises EConvertError "Cannot assign a <source class> to
  /// a <this class>" ("nil" for a null source).
  virtual void Assign(const TPersistent* Source);

  /// Copies this object into Dest. The base version raises EConvertError.
  virtual void AssignTo(TPersistent* Dest) const;

protected:
  /// Raises the conversion error for an assignment from Source into this.
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

/// A persistent object with an owner and a name. An owner destroys the
/// components it owns when it is destroyed; a component destroyed first
/// removes itself from its owner. Components with an owner are created with
/// new; components without one may live anywhere.
class ZEL_EXPORT TComponent : public TPersistent {
public:
  /// Creates the component and, if AOwner is not null, hands it to AOwner.
  explicit TComponent(TComponent* AOwner = nullptr);
  /// Destroys the owned components (last first) and leaves the owner.
  ~TComponent() override;

  /// The component's name (any text; empty by default).
  const std::string& Name() const noexcept { return FName; }
  /// Sets the component's name.
  virtual void SetName(const std::string& NewName);

  /// The owner, or null.
  TComponent* Owner() const noexcept { return FOwner; }
  /// Number of components this one owns.
  int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  /// The owned component at 0-based Index (null when out of range).
  TComponent* Components(int Index) const noexcept;
  /// First owned component with the given name, or null.
  TComponent* FindComponent(const std::string& AName) const;

  /// Takes ownership of AComponent (removing it from a previous owner).
  void InsertComponent(TComponent* AComponent);
  /// Releases ownership of AComponent without destroying it.
  void RemoveComponent(TComponent* AComponent);

private:
  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
};

}  // namespace Zel_platform
