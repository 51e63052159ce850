/*
 * Moves behaviours, scene objects and data objects between created, enabled, disabled and
 * destroyed, and runs their hooks through Guard so a throwing hook cannot stop a walk. Activation
 * flows from Refresh through SetFlags, which settles a whole subtree, into walks that end in
 * Awaken or Disable. Destruction marks the subtree first, then runs hooks, then takes it off the
 * engine's lists and detaches it. The flags inLists_, created_ and destroying_ change before the
 * hook they concern, so a hook may call back in without repeating a step.
 */
#include "platform/engine/lifecycle.hpp"

#include <algorithm>

#include "platform/core/main_thread.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::platform {

void Lifecycle::Report(std::exception_ptr error, const Object* context) noexcept {
  try {
    if (auto* engine = Engine::TryCurrent()) {
      engine->ReportException(error, context);
    } else {
      Logger::Get().LogException(error, context);
    }
  } catch (...) {
    // A failing log handler must not take the frame down with it.
  }
}

// ---- behaviours --------------------------------------------------------------

void Lifecycle::ReadCallbacks(Behaviour& b) {
  uint32_t mask = b.overridden_;
  if (const TypeInfo* t = FindRuntimeTypeOf(typeid(b))) {
    mask |= t->callbacks & (EngineCallback::Tick | EngineCallback::LateTick | EngineCallback::FixedTick |
                            EngineCallback::ImmediateGui);
    // The order is stored in 16 bits, so 40000 becomes 32767 here instead of wrapping to a
    // negative number.
    b.executionOrder_ = int16_t(std::clamp(t->executionOrder, -32768, 32767));
  }
  b.callbacks_ = mask;
}

void Lifecycle::Awaken(Behaviour& b) {
  if (!b.created_) {
    b.created_ = true;
    Guard(&b, [&] { b.OnCreate(); });
  }
  // OnCreate may have destroyed the behaviour or its object, and then OnEnable must not follow.
  if (b.IsDestroyed() || b.destroying_) return;
  // OnCreate may also have enabled it already; inLists_ then prevents a second OnEnable.
  if (b.enabled_ && !b.inLists_ && b.sceneObject().activeInHierarchy_) Enable(b);
}

void Lifecycle::Enable(Behaviour& b) {
  Engine& e = Engine::Current();
  b.inLists_ = true;
  if (b.callbacks_ & EngineCallback::Tick) e.tickList_.Add(&b);
  if (b.callbacks_ & EngineCallback::LateTick) e.lateList_.Add(&b);
  if (b.callbacks_ & EngineCallback::FixedTick) e.fixedList_.Add(&b);
  if (b.callbacks_ & EngineCallback::ImmediateGui) e.guiList_.Add(&b);
  // Disable leaves the slot alone, so a behaviour switched off and on before it started is not
  // queued twice.
  if (!b.started_ && b.startSlot_ < 0) {
    b.startSlot_ = int32_t(e.startQueue_.size());
    e.startQueue_.push_back(&b);
  }
  Guard(&b, [&] { b.OnEnable(); });
}

void Lifecycle::Disable(Behaviour& b) {
  if (!b.inLists_) return;
  Engine& e = Engine::Current();
  b.inLists_ = false;
  e.tickList_.Remove(&b);
  e.lateList_.Remove(&b);
  e.fixedList_.Remove(&b);
  e.guiList_.Remove(&b);
  Guard(&b, [&] { b.OnDisable(); });
}

// Leaves every list of the driver, so its memory can be freed later.
void Lifecycle::ForgetBehaviour(Behaviour& b) {
  b.inLists_ = false;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;  // without an engine nothing was ever listed
  Engine& e = *engine;
  e.tickList_.Remove(&b);
  e.lateList_.Remove(&b);
  e.fixedList_.Remove(&b);
  e.guiList_.Remove(&b);
  if (b.startSlot_ >= 0) {
    // The slot is emptied, not erased, because other behaviours hold indexes into the queue: with
    // three entries, removing slot 1 leaves the one at slot 2 still valid.
    e.startQueue_[std::size_t(b.startSlot_)] = nullptr;
    b.startSlot_ = -1;
  }
  e.routines_.StopAll(b);
}

// ---- activation ----------------------------------------------------------------

void Lifecycle::SetFlags(SceneObject& o, bool parentActive) {
  o.activeInHierarchy_ = parentActive && o.activeSelf_ && !o.destroying_;
  for (auto& child : o.children_) SetFlags(*child, o.activeInHierarchy_);
}

void Lifecycle::Refresh(SceneObject& o) {
  // A root takes its scene's awake_ in place of a parent flag; with neither parent nor scene it
  // counts as inactive.
  const bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : (o.scene_ && o.scene_->awake_);
  const bool now = parentActive && o.activeSelf_ && !o.destroying_;
  if (now == o.activeInHierarchy_) return;
  // Flags of the whole subtree change before any hook runs, so hooks see the final state of their
  // relatives, and the walks below can notice when a hook reverses it.
  SetFlags(o, parentActive);
  if (now) {
    RunActivation(o);
  } else {
    RunDeactivation(o);
  }
}

void Lifecycle::RunActivation(SceneObject& o) {
  // Indexes are used and the size is read again on each pass because a hook may add components,
  // which could reallocate the vector under an iterator.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy_) return;  // a hook switched it off again; that walk did the rest
    Behaviour* b = AsBehaviour(o.components_[i].get());
    if (b && !b->IsDestroyed() && !b->destroying_) Awaken(*b);
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) {
    if (!o.activeInHierarchy_) return;
    SceneObject& child = *o.children_[i];
    if (child.activeInHierarchy_) RunActivation(child);
  }
}

void Lifecycle::RunDeactivation(SceneObject& o) {
  if (o.activeInHierarchy_) return;  // switched on again by a hook meanwhile
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Behaviour* b = AsBehaviour(o.components_[i].get());
    // Objects being destroyed are not skipped: DestroySceneObject marks its subtree first and
    // relies on this walk for OnDisable.
    if (!b || b->IsDestroyed() || !b->created_) continue;
    Disable(*b);
    Engine::Current().routines_.StopAll(*b);
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) RunDeactivation(*o.children_[i]);
}

void Lifecycle::SendParentChanged(SceneObject& o) {
  if (!o.activeInHierarchy_) return;
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Behaviour* b = AsBehaviour(o.components_[i].get());
    if (b && b->created_ && !b->IsDestroyed()) Guard(b, [&] { b->OnTransformParentChanged(); });
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) SendParentChanged(*o.children_[i]);
}

void Lifecycle::SendChildrenChanged(SceneObject* parent) {
  if (!parent || !parent->activeInHierarchy_ || parent->destroying_) return;
  for (std::size_t i = 0; i < parent->components_.size(); ++i) {
    Behaviour* b = AsBehaviour(parent->components_[i].get());
    if (b && b->created_ && !b->IsDestroyed()) Guard(b, [&] { b->OnTransformChildrenChanged(); });
  }
}

// ---- destruction -----------------------------------------------------------------

void Lifecycle::QueueDestroy(Object& o) {
  if (o.IsDestroyed() || o.destroyQueued_ || o.destroying_) return;
  Engine* e = Engine::TryCurrent();
  if (!e) {
    DestroyNow(o);
    return;
  }
  o.destroyQueued_ = true;
  // Queueing the control block instead of the object lets the entry stay valid when DestroyNow
  // gets to the object first.
  e->destroyQueue_.push_back(o.control_);
}

void Lifecycle::DestroyNow(Object& o) {
  // destroyQueued_ is not tested, so a queued object can still be destroyed early; destroying_
  // stops a hook from starting the same destruction again.
  if (o.IsDestroyed() || o.destroying_) return;
  MainThread::Assert("DestroyNow");
  if (auto* so = dynamic_cast<SceneObject*>(&o)) {
    DestroySceneObject(*so);
  } else if (auto* c = dynamic_cast<Component*>(&o)) {
    DestroyComponent(*c);
  } else if (auto* d = dynamic_cast<DataObject*>(&o)) {
    DestroyDataObject(*d);
  } else {
    o.destroying_ = true;
    MarkDestroyed(o);
    if (auto* e = Engine::TryCurrent()) e->ReleaseHeapObject(o);
  }
}

void Lifecycle::MarkDestroyed(Object& o) {
  // typeid must be read while the object is whole; the constructor could record only Object, and
  // messages about a destroyed object use this value.
  o.control_->type = &typeid(o);
  o.control_->destroyed = true;
}

void Lifecycle::MarkDestroying(SceneObject& o) {
  o.destroying_ = true;
  // Marking components too makes Awaken stop short of OnEnable and DestroyNow return at once for
  // them while the hooks run.
  for (auto& c : o.components_) c->destroying_ = true;
  for (auto& child : o.children_) MarkDestroying(*child);
}

void Lifecycle::RunDestroyHooks(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Behaviour* b = AsBehaviour(o.components_[i].get());
    // OnDestroy pairs with OnCreate, so a behaviour that never woke gets neither.
    if (b && b->created_ && !b->IsDestroyed()) Guard(b, [&] { b->OnDestroy(); });
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) RunDestroyHooks(*o.children_[i]);
}

// Marks the subtree destroyed and takes it off every list; memory stays.
void Lifecycle::Retire(SceneObject& o) {
  for (auto& c : o.components_) {
    if (c->IsDestroyed()) continue;
    if (Behaviour* b = AsBehaviour(c.get())) ForgetBehaviour(*b);
    MarkDestroyed(*c);
  }
  for (auto& child : o.children_) Retire(*child);
  MarkDestroyed(o);
  o.activeInHierarchy_ = false;
}

void Lifecycle::DestroySceneObject(SceneObject& o) {
  Engine* e = Engine::TryCurrent();
  const bool wasActive = o.activeInHierarchy_;
  MarkDestroying(o);
  // Disable in the deactivation order, then destruction hooks, depth-first.
  if (wasActive) {
    // RunDeactivation returns at once while the flag is still on, so the flags must be cleared
    // first.
    SetFlags(o, false);
    RunDeactivation(o);
  }
  RunDestroyHooks(o);
  Retire(o);

  // Detach, keeping the memory until the end of the frame so code running on
  // a destroyed object (one that destroyed itself) can finish.
  std::unique_ptr<SceneObject> owned;
  if (SceneObject* parent = o.parent_) {
    auto& v = parent->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != v.end()) {
      owned = std::move(*it);
      v.erase(it);
    }
  } else if (Scene* scene = o.scene_) {
    auto& v = scene->roots_;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != v.end()) {
      owned = std::move(*it);
      v.erase(it);
    }
  }
  // A template root is owned by whoever holds it; it is only marked.
  o.ForEachInSubtree([](SceneObject& x) { x.scene_ = nullptr; });
  SceneObject* formerParent = o.parent_;
  o.parent_ = nullptr;
  // Without an engine there is no graveyard, and the memory is freed when `owned` leaves scope.
  if (owned && e) e->graveyard_.push_back(std::move(owned));
  SendChildrenChanged(formerParent);
}

void Lifecycle::DestroyComponent(Component& c) {
  SceneObject& owner = c.sceneObject();
  if (owner.destroying_) return;  // goes with its object
  if (&c == owner.transform_) {
    Logger::Get().Log(LogType::Error,
                      "The transform of '" + owner.name() + "' cannot be destroyed; destroy the object instead.", &owner);
    return;
  }
  Engine& e = Engine::Current();
  c.destroying_ = true;
  // OnDisable comes before OnDestroy, and ForgetBehaviour comes last because it also clears the
  // start slot, which Disable leaves, and stops routines the hooks began.
  if (Behaviour* b = AsBehaviour(&c)) {
    Disable(*b);
    e.routines_.StopAll(*b);
    if (b->created_) Guard(b, [&] { b->OnDestroy(); });
    ForgetBehaviour(*b);
  }
  MarkDestroyed(c);
  auto& v = owner.components_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != v.end()) {
    // The graveyard takes ownership so a component that destroyed itself from its own method can
    // still return; erase then drops the emptied entry.
    e.graveyard_.push_back(std::move(*it));
    v.erase(it);
  }
}

// ---- data objects ------------------------------------------------------------------

void Lifecycle::EnableDataObject(DataObject& d) {
  if (d.enabled_ || d.IsDestroyed()) return;
  d.enabled_ = true;
  Guard(&d, [&] { d.OnEnable(); });
}

void Lifecycle::DisableDataObject(DataObject& d) {
  if (!d.enabled_) return;
  d.enabled_ = false;
  Guard(&d, [&] { d.OnDisable(); });
}

void Lifecycle::DestroyDataObject(DataObject& d) {
  d.destroying_ = true;
  DisableDataObject(d);
  Guard(&d, [&] { d.OnDestroy(); });
  // OnDestroy still sees a live handle; only afterwards is the object marked, and the engine is
  // asked to release it last.
  MarkDestroyed(d);
  if (auto* e = Engine::TryCurrent()) e->ReleaseHeapObject(d);
}

// ---- public entry points -------------------------------------------------------------

void Destroy(Object* object) {
  if (object) Lifecycle::QueueDestroy(*object);
}

void DestroyNow(Object* object) {
  if (object) Lifecycle::DestroyNow(*object);
}

}  // namespace tv::platform
