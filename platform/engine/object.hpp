// Engine objects and the handles that point at them.
//
// Every engine object (scene objects, components, data objects, assets) owns a
// small shared control block. Handles share the block, not the object, so they
// can tell that the object is gone: a destroyed object reads as none through
// every handle, exactly like a missing one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {

class Object;

// Marks that change how the engine treats an object. NeverSwept keeps a
// run-time object out of the unused-asset sweep; NeverSaved keeps it out of
// authored output.
enum class HideFlags : uint32_t {
  None = 0,
  HideInHierarchy = 1u << 0,
  NotEditable = 1u << 1,
  NeverSaved = 1u << 2,
  NeverSwept = 1u << 3,
  DontSave = NeverSaved | NeverSwept,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) { return HideFlags(uint32_t(a) | uint32_t(b)); }
constexpr HideFlags operator&(HideFlags a, HideFlags b) { return HideFlags(uint32_t(a) & uint32_t(b)); }
constexpr HideFlags operator~(HideFlags a) { return HideFlags(~uint32_t(a)); }
constexpr bool HasFlag(HideFlags set, HideFlags flag) { return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag); }

// Shared by the object and every handle to it.
struct ObjectControl {
  Object* ptr = nullptr;          // cleared when the object's memory is released
  bool destroyed = false;         // set when the object is destroyed (memory may live on until the frame ends)
  int32_t instanceId = 0;
  const std::type_info* type = nullptr;  // run-time type, kept for messages after the memory is gone
};

namespace detail {
// Simple (unqualified) name of a C++ type, for messages and text forms.
std::string SimpleTypeName(const std::type_info& type);
[[noreturn]] void ThrowDestroyed(const ObjectControl& control);
[[noreturn]] void ThrowUnassigned();
}  // namespace detail

// An object is its own log context: log lines about it carry its text form.
class Object : public LogContext {
  TV_REFLECTABLE(Object);

 public:
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A component's name is its scene object's name.
  virtual const std::string& name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }

  // Unique for the run; assets and templates negative, scene objects positive.
  int32_t InstanceId() const { return control_->instanceId; }
  bool IsDestroyed() const { return control_->destroyed; }
  // "Name (TypeName)".
  std::string ToString() const override;
  // The exact run-time type (registry lookup of typeid(*this)); a class that
  // stands for a generic closed at run time overrides it.
  virtual const TypeInfo& GetType() const;
  // Simple name of the run-time type (the registered name when there is one).
  std::string TypeName() const;

  const std::shared_ptr<ObjectControl>& Control() const { return control_; }

  HideFlags hideFlags = HideFlags::None;

 protected:
  enum class IdSpace { Scene, Asset };
  explicit Object(IdSpace space);

 private:
  friend class Lifecycle;
  friend class Instantiation;
  std::shared_ptr<ObjectControl> control_;
  std::string name_;
  bool destroyQueued_ = false;  // Destroy() was called; runs at the end of the frame
  bool destroying_ = false;     // destruction hooks are running
};

// Weak, nullable handle. A destroyed object reads as none: the handle is false,
// get() answers nullptr and operator-> throws DestroyedObjectError.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      c_ = p->Control();
    } else {
      auto* o = dynamic_cast<const Object*>(p);
      if (!o) throw InvalidCastException("Specified cast is not valid.");
      c_ = o->Control();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : c_(other.control()), p_(other.raw()) {}

  explicit operator bool() const { return c_ && !c_->destroyed; }
  T* get() const { return *this ? p_ : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  // Set at some point, even if the object has been destroyed since.
  bool IsAssigned() const { return c_ != nullptr; }
  bool IsDestroyed() const { return c_ && c_->destroyed; }
  int32_t InstanceId() const { return c_ ? c_->instanceId : 0; }
  void reset() { c_.reset(), p_ = nullptr; }

  const std::shared_ptr<ObjectControl>& control() const { return c_; }
  // The pointer as it was stored, without the liveness check (for casts).
  T* raw() const { return p_; }

  // Identity: two handles are equal when they point at the same object.
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) { return a.c_ == b.control(); }
  // "== nullptr" asks for none: never assigned, or destroyed.
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

 private:
  T& Checked() const {
    if (!c_) detail::ThrowUnassigned();
    if (c_->destroyed) detail::ThrowDestroyed(*c_);
    return *p_;
  }
  std::shared_ptr<ObjectControl> c_;
  T* p_ = nullptr;
};

// The handle of a live object as another type, or none.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

// Strong reference to an asset or data object: keeps it in memory (and out of
// the unused-asset sweep). Destroying the object still makes it read as none.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::nullptr_t) {}
  AssetRef(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  AssetRef(const AssetRef<U>& other) : p_(other.shared()) {}

  explicit operator bool() const { return p_ && !Ctl().destroyed; }
  T* get() const { return *this ? p_.get() : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  bool IsAssigned() const { return p_ != nullptr; }
  void reset() { p_.reset(); }

  const std::shared_ptr<T>& shared() const { return p_; }
  // A weak view of the same object.
  Ref<T> ref() const { return Ref<T>(p_.get()); }
  operator Ref<T>() const { return ref(); }

  template <class U>
  friend bool operator==(const AssetRef& a, const AssetRef<U>& b) { return a.p_ == b.shared(); }
  friend bool operator==(const AssetRef& a, std::nullptr_t) { return !a; }

 private:
  const ObjectControl& Ctl() const {
    if constexpr (std::is_base_of_v<Object, T>) {
      return *p_->Control();
    } else {
      return *dynamic_cast<const Object&>(*p_).Control();
    }
  }
  T& Checked() const {
    if (!p_) detail::ThrowUnassigned();
    if (Ctl().destroyed) detail::ThrowDestroyed(Ctl());
    return *p_;
  }
  std::shared_ptr<T> p_;
};

template <class T, class U>
AssetRef<T> AssetRefCast(const AssetRef<U>& r) {
  return AssetRef<T>(std::dynamic_pointer_cast<T>(r.shared()));
}

// Queues the object for destruction at the end of the frame; it stays usable
// until then. None, destroyed or already queued objects are ignored.
void Destroy(Object* object);
// Destroys the object now (hooks run before this returns).
void DestroyNow(Object* object);
template <class T>
void Destroy(const Ref<T>& r) { Destroy(static_cast<Object*>(r.get())); }
template <class T>
void DestroyNow(const Ref<T>& r) { DestroyNow(static_cast<Object*>(r.get())); }
template <class T>
void Destroy(const AssetRef<T>& r) { Destroy(static_cast<Object*>(r.get())); }
template <class T>
void DestroyNow(const AssetRef<T>& r) { DestroyNow(static_cast<Object*>(r.get())); }

// Authored-field codecs of the handles (platform/engine/field_traits_engine.hpp).
// Declared here so every user of a handle agrees that they exist.
template <class T>
struct FieldTraits;
template <class T>
struct FieldTraits<Ref<T>>;
template <class T>
struct FieldTraits<AssetRef<T>>;

}  // namespace tv::platform

template <class T>
struct std::hash<tv::platform::Ref<T>> {
  std::size_t operator()(const tv::platform::Ref<T>& r) const noexcept {
    return std::hash<const void*>()(r.control().get());
  }
};
template <class T>
struct std::hash<tv::platform::AssetRef<T>> {
  std::size_t operator()(const tv::platform::AssetRef<T>& r) const noexcept {
    return std::hash<const void*>()(r.shared().get());
  }
};
