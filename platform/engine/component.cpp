#include "platform/engine/component.hpp"

#include "platform/core/main_thread.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

namespace detail {
SceneObject* ConstructingOwner();
}

Component::Component() : Object(IdSpace::Scene), owner_(detail::ConstructingOwner()) {
  if (!owner_) throw InvalidOperationException("Components are created with SceneObject::AddComponent.");
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
void Component::set_name(std::string name) { owner_->set_name(std::move(name)); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::HasTag(std::string_view tag) const { return owner_->HasTag(tag); }

Behaviour::Behaviour() { isBehaviour_ = true; }

void Behaviour::set_enabled(bool value) {
  MainThread::Assert("Behaviour::set_enabled");
  if (enabled_ == value) return;
  enabled_ = value;
  if (IsDestroyed() || Lifecycle::IsDestroying(*this) || !sceneObject().IsActiveInHierarchy()) return;
  if (value) {
    Lifecycle::Awaken(*this);
  } else {
    Lifecycle::Disable(*this);
  }
}

RoutineHandle Behaviour::StartRoutine(StepRoutine routine) {
  MainThread::Assert("StartRoutine");
  if (IsDestroyed() || Lifecycle::IsDestroying(*this) || !sceneObject().IsActiveInHierarchy()) {
    Logger::Get().Log(LogType::Error,
                      "The routine could not be started because the object '" + name() + "' is inactive.", this);
    return {};
  }
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(std::string_view method) { return StartRoutine(method, Boxed{}); }

RoutineHandle Behaviour::StartRoutine(std::string_view method, Boxed argument) {
  (void)argument;
  throw MissingMemberException("No routine method '" + std::string(method) + "' on " + TypeName() + ".");
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
  if (auto* e = Engine::TryCurrent()) e->Routines().Stop(handle, *this);
}

void Behaviour::StopRoutine(std::string_view method) {
  if (auto* e = Engine::TryCurrent()) e->Routines().StopByMethod(*this, method);
}

void Behaviour::StopAllRoutines() {
  if (auto* e = Engine::TryCurrent()) e->Routines().StopAll(*this);
}

// Which per-frame hooks the run-time type overrides: the hook's entry in this
// object's virtual table against the base class's own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
EngineCallbacks Behaviour::OverriddenCallbacks() const {
  using Fn = void (*)(Behaviour*);
  auto* self = const_cast<Behaviour*>(this);
  auto m = EngineCallbacks::None;
  if (Fn(self->*(&Behaviour::Tick)) != Fn(&Behaviour::Tick)) m = m | EngineCallbacks::Tick;
  if (Fn(self->*(&Behaviour::LateTick)) != Fn(&Behaviour::LateTick)) m = m | EngineCallbacks::LateTick;
  if (Fn(self->*(&Behaviour::FixedTick)) != Fn(&Behaviour::FixedTick)) m = m | EngineCallbacks::FixedTick;
  return m;
}
#pragma GCC diagnostic pop

}  // namespace tv::platform
