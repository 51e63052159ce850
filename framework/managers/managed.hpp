// What a manager owns: managed objects, and the handle its sets keep them by.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/object.hpp"

namespace tv::framework {

class IInitialiser;

// An object owned by one manager. IManaged<> is the untyped view the manager
// keeps; IManaged<TManager> adds the owner of its type and the two calls the
// owner makes. Disposing a managed object is how its owner ends it.
template <class TManager = void>
class IManaged;

template <>
class IManaged<void> {
  TV_REFLECTABLE(IManaged<void>);

 public:
  virtual ~IManaged() = default;
  // The owner's initialiser.
  virtual IInitialiser* initialiser() const = 0;
  virtual void Dispose() = 0;

 protected:
  IManaged() = default;
  IManaged(const IManaged&) = default;
  IManaged& operator=(const IManaged&) = default;
};

template <class TManager>
class IManaged : public IManaged<void> {
 public:
  virtual TManager* manager() const = 0;
  virtual void OnInitialise(TManager& ownerManager) = 0;
  virtual void OnShutdown() = 0;
};

// How a manager's sets hold a managed object. Plain objects and data objects
// are owned (the set keeps them alive); scene components belong to the engine
// and are held weakly, so one that the engine destroyed reads as dead instead
// of dangling. Identity is the engine object's control block, or the plain
// object's address, both kept alive by the handle. A handle made from a bare
// pointer (which must point at a live object) or from a Ref only names an
// entry for lookup; a Ref also names a component that is gone.
class ManagedHandle {
 public:
  ManagedHandle() = default;
  // Lookup by pointer (or a null handle).
  ManagedHandle(IManaged<>* object) : object_(object) {
    if (object == nullptr) return;
    if (auto* engineObject = dynamic_cast<platform::Object*>(object)) control_ = engineObject->Control();
    key_ = control_ ? static_cast<const void*>(control_.get()) : static_cast<const void*>(object);
  }
  template <class T>
    requires std::is_convertible_v<T*, IManaged<>*>
  ManagedHandle(T* object) : ManagedHandle(static_cast<IManaged<>*>(object)) {}

  // An owning handle.
  template <class T>
    requires std::is_convertible_v<T*, IManaged<>*>
  ManagedHandle(const std::shared_ptr<T>& object) : ManagedHandle(static_cast<IManaged<>*>(object.get())) {
    owner_ = object;
  }
  template <class T>
    requires std::is_convertible_v<T*, IManaged<>*>
  ManagedHandle(const platform::AssetRef<T>& object) : ManagedHandle(object.shared()) {}

  // A weak handle on a scene component, alive or destroyed.
  template <class T>
    requires std::is_convertible_v<T*, IManaged<>*>
  ManagedHandle(const platform::Ref<T>& object) : control_(object.control()) {
    if (T* live = object.get()) object_ = live;
    key_ = control_.get();
  }

  // The object, or null when it is an engine object that has been destroyed.
  IManaged<>* get() const {
    if (control_ && control_->destroyed) return nullptr;
    return object_;
  }
  // Names an object at all (alive or not).
  explicit operator bool() const { return key_ != nullptr; }
  bool IsDead() const { return key_ != nullptr && get() == nullptr; }

  friend bool operator==(const ManagedHandle& a, const ManagedHandle& b) { return a.key_ == b.key_; }

  struct Hash {
    std::size_t operator()(const ManagedHandle& handle) const noexcept {
      return std::hash<const void*>()(handle.key_);
    }
  };

 private:
  IManaged<>* object_ = nullptr;
  std::shared_ptr<void> owner_;
  std::shared_ptr<platform::ObjectControl> control_;
  const void* key_ = nullptr;
};

}  // namespace tv::framework
