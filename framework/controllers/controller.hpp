// What a controller answers to: whether it has finished initialising, the
// callback that announces it, and its reset. IProxy marks the objects through
// which a controller or component reaches its owner.
#pragma once

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

template <class T = void>
class IController;

// Disposable like every controller; it declares Dispose itself so that a
// framework object implementing it keeps one disposable base.
template <>
class IController<void> {
  TV_REFLECTABLE(IController<void>);

 public:
  using InitialisationCompleteHandler = platform::Delegate<void(IController<void>& controller)>;

  virtual ~IController() = default;

  virtual bool isInitialised() const = 0;
  virtual void AddOnInitialisationComplete(InitialisationCompleteHandler handler) = 0;
  virtual bool RemoveOnInitialisationComplete(const InitialisationCompleteHandler& handler) = 0;
  virtual void Reset() = 0;
  virtual void Dispose() = 0;

 protected:
  IController() = default;
  IController(const IController&) = default;
  IController& operator=(const IController&) = default;
};

template <class T>
class IController : public IController<void> {
 protected:
  IController() = default;
};

class IProxy {
  TV_REFLECTABLE(IProxy);

 public:
  virtual ~IProxy() = default;

 protected:
  IProxy() = default;
  IProxy(const IProxy&) = default;
  IProxy& operator=(const IProxy&) = default;
};

}  // namespace tv::framework
