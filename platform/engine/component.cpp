/*
 * Ties components to their owning object and gives behaviours their enabled switch and routines.
 * Name and tag calls are forwarded to the owner, and enabling reaches the lifecycle code only
 * while that owner is active. Routines are handed to the current engine's scheduler; a start by
 * name first calls the method through reflection to obtain the routine.
 */
#include "platform/engine/component.hpp"

#include "platform/core/reflect/type_builder.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

namespace detail {
SceneObject* ConstructingOwner();
}

// The owner comes from the construction context, so derived constructors need not pass it on.
// Throwing on null lets sceneObject() dereference it without a check.
Component::Component() : Object(IdSpace::Scene), owner_(detail::ConstructingOwner()) {
  if (!owner_) throw InvalidOperationException("Components are created with SceneObject::AddComponent.");
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
void Component::set_name(std::string name) { owner_->set_name(std::move(name)); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::HasTag(std::string_view tag) const { return owner_->HasTag(tag); }

// Lets the engine pick out behaviours with a flag test and a static_cast.
Behaviour::Behaviour() { isBehaviour_ = true; }

void Behaviour::set_enabled(bool value) {
  MainThread::Assert("Behaviour::set_enabled");
  if (enabled_ == value) return;
  // Stored before any hook runs, so a hook sees the new value, and kept even when the object is
  // inactive and no hook is called.
  enabled_ = value;
  if (IsDestroyed() || Lifecycle::IsDestroying(*this) || !sceneObject().IsActiveInHierarchy()) return;
  if (value) {
    Lifecycle::Awaken(*this);
  } else {
    Lifecycle::Disable(*this);
  }
}

// Not a silent query: each refusal logs an error.
bool Behaviour::CanStartRoutines() const {
  if (!IsDestroyed() && !Lifecycle::IsDestroying(*this) && sceneObject().IsActiveInHierarchy()) return true;
  Logger::Get().Log(LogType::Error,
                    "The routine could not be started because the object '" + name() + "' is inactive.", this);
  return false;
}

RoutineHandle Behaviour::StartRoutine(StepRoutine routine) {
  MainThread::Assert("StartRoutine");
  if (!CanStartRoutines()) return {};
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(std::string_view method) { return StartByName(method, nullptr); }

RoutineHandle Behaviour::StartRoutine(std::string_view method, Boxed argument) { return StartByName(method, &argument); }

RoutineHandle Behaviour::StartByName(std::string_view method, const Boxed* argument) {
  MainThread::Assert("StartRoutine");
  if (!CanStartRoutines()) return {};
  const TypeInfo& type = GetType();
  std::span<const Boxed> args = argument ? std::span<const Boxed>(argument, 1) : std::span<const Boxed>();
  const MethodInfo* found = nullptr;
  for (const MethodInfo* m : type.FindMethods(method)) {
    // The return type must be exactly StepRoutine, so methods of the same name that return
    // something else are passed over.
    if (!m->isStatic && m->Accepts(args) && m->returnType.TryGet() == FindTypeOf<StepRoutine>()) {
      found = m;
      break;
    }
  }
  if (!found) {
    Logger::Get().Log(LogType::Error, "The routine '" + std::string(method) + "' could not be started: " +
                                          type.FullName() + " has no such routine method.", this);
    return {};
  }
  Boxed made = found->Invoke(type.CastTo(dynamic_cast<void*>(this), *found->declaringType), args);
  // The name goes along so that StopRoutine can later find the routine by it; routines started
  // from a StepRoutine object carry none.
  return Engine::Current().Routines().Start(*this, std::move(made.As<StepRoutine>()), std::string(method));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
  // With no engine running a stop does nothing, whereas a start would throw from
  // Engine::Current().
  if (auto* e = Engine::TryCurrent()) e->Routines().Stop(handle, *this);
}

void Behaviour::StopRoutine(std::string_view method) {
  if (auto* e = Engine::TryCurrent()) e->Routines().StopByMethod(*this, method);
}

void Behaviour::StopAllRoutines() {
  if (auto* e = Engine::TryCurrent()) e->Routines().StopAll(*this);
}

}  // namespace tv::platform

TV_TYPE(tv::platform::Component, tv::platform::Object, "Engine", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(tv::platform::Behaviour, tv::platform::Component, "Engine", TV_ABSTRACT)
  TV_PROPERTY(enabled, &Behaviour::enabled, &Behaviour::set_enabled)
  TV_METHOD(StopAllRoutines)
TV_TYPE_END
