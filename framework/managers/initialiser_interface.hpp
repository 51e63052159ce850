// What a manager sees of the initialiser that acquired it.
#pragma once

#include <exception>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::framework {

class BaseManager;
class IListenAndNotify;

// The key-not-found failure of a manager lookup by exact type, named by its registered full name.
[[noreturn]] void ThrowManagerNotMapped(const std::type_info& type, const platform::TypeInfo* registered);

class IInitialiser {
  TV_REFLECTABLE(IInitialiser);

 public:
  virtual ~IInitialiser() = default;

  // The mapped manager of exact type T; KeyNotFoundException when none is.
  template <class T>
  T& GetManager() const {
    if (BaseManager* manager = FindManager(typeid(T))) return static_cast<T&>(*manager);
    ThrowManagerNotMapped(typeid(T), platform::FindTypeOf<T>());
  }
  // False, and `manager` null, when no manager of exact type T is mapped.
  template <class T>
  bool TryGetManager(T*& manager) const {
    manager = static_cast<T*>(FindManager(typeid(T)));
    return manager != nullptr;
  }

  // The bus that every Manager acquired by this initialiser talks to; null
  // until the initialiser has acquired it. Seen through its facade, so the
  // manager bases need not know the bus manager.
  virtual IListenAndNotify* notificationBus() const = 0;
  // Whether an acquisition cycle is running.
  virtual bool InInitialise() const = 0;
  // How an asynchronous start-up step (an asset callback, say) reports an
  // error before raising it again; an initialiser without such a report drops it.
  virtual void InitialisationException(std::exception_ptr exception) { (void)exception; }

 protected:
  IInitialiser() = default;
  IInitialiser(const IInitialiser&) = default;
  IInitialiser& operator=(const IInitialiser&) = default;

  // The mapped manager of exactly that type, or null.
  virtual BaseManager* FindManager(std::type_index type) const = 0;
};

}  // namespace tv::framework
