// An event whose listeners may be bound in authored files (a button's click bound
// to a method of a behaviour in the scene) as well as added at run time.
//
//   "onClick": [ {"target": {"ref": 5}, "method": "RewardPressed"},
//                {"target": {"ref": 7}, "method": "SetActive", "argument": false} ]
//
// Methods resolve through the type registry when the file loads: a method of that
// name on the target's type taking no parameter (or one, given "argument", read as
// the parameter's type). A missing method is a load error. Invoke calls the bound
// listeners in order (skipping destroyed targets), then the run-time ones.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/json.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

struct AuthoredListener {
  Ref<Object> target;
  std::string method;
  const MethodInfo* resolved = nullptr;  // none when the target is none
  bool hasArgument = false;
  Boxed argument;
  Json argumentJson;  // as authored, for writing back
};

class AuthoredEvent {
 public:
  void AddListener(Delegate<void()> listener) { runtime_.Add(std::move(listener)); }
  bool RemoveListener(const Delegate<void()>& listener) { return runtime_.Remove(listener); }
  // Run-time listeners only; bound ones stay.
  void RemoveAllListeners() { runtime_ = Event<>(); }

  // Exceptions of a listener propagate (a reflected call's as TargetInvocationException).
  void Invoke() const;

  std::size_t GetPersistentEventCount() const { return persistent_.size(); }
  Object* GetPersistentTarget(std::size_t index) const { return persistent_.at(index).target.get(); }
  const std::string& GetPersistentMethodName(std::size_t index) const { return persistent_.at(index).method; }
  const std::vector<AuthoredListener>& persistent() const { return persistent_; }
  std::size_t RuntimeListenerCount() const { return runtime_.Count(); }

 private:
  friend struct FieldTraits<AuthoredEvent>;
  std::vector<AuthoredListener> persistent_;
  Event<> runtime_;
};

// Bound listeners are read, written and copied (targets re-pointed into a copied
// tree); run-time listeners belong to the running object and are never copied.
template <>
struct FieldTraits<AuthoredEvent> {
  static void Read(const Json& in, AuthoredEvent& out, CodecContext& ctx);
  static void Write(const AuthoredEvent& value, Json& out, CodecContext& ctx);
  static void Copy(const AuthoredEvent& from, AuthoredEvent& to, CodecContext& ctx);
};

}  // namespace tv::platform
