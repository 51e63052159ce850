/*
 * Turns touches and the left mouse button into pointer events on scene objects. In the input phase
 * the toolkit state asks the current event system to process, which hands over to the input module
 * on its own object. For each pointer the module updates a persistent data slot, raycasts through
 * the enabled raycasters, and then handles press and release, enter and exit, and drag. The slot
 * carries state from frame to frame, so the order of these steps matters. The toolkit state also
 * caches the screen's measurements and refits canvases before graphics are rebuilt.
 */
#include "platform/uikit/event_system.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/maths/plane.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/input.hpp"
#include "platform/engine/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/pointer_query.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/toolkit_state.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::EventSystem, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&EventSystem::pixelDragThreshold_>("pixelDragThreshold", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::StandardRaycaster, tv::platform::Behaviour, "Engine")
TV_TYPE_END

TV_TYPE(tv::platform::StandardInputModule, tv::platform::Behaviour, "Engine")
TV_TYPE_END

// ---- per-engine state ----------------------------------------------------------

namespace {

// The engine's pointer-over question, answered by the current event system.
class ToolkitPointerQuery final : public IPointerOverInterface {
 public:
  bool HasEventSystem() const override { return EventSystem::current() != nullptr; }
  bool IsPointerOverObject(int pointerId) const override {
    EventSystem* events = EventSystem::current();
    // With no current event system the pointer counts as being over nothing.
    return events && events->IsPointerOverObject(pointerId);
  }
};

}  // namespace

UiToolkitState::UiToolkitState(Engine& engine) : engine_(engine) {
  Screen& screen = engine.Device().Screen();
  screenWidth_ = screen.Width();
  screenHeight_ = screen.Height();
  screenDpi_ = screen.Dpi();
  // Screen values are cached so that per-frame readers need not ask the device. The listener
  // captures this object, which is why the destructor has to remove it.
  screenListener_ = screen.AddChangedListener([this](const Screen& changed) {
    screenWidth_ = changed.Width();
    screenHeight_ = changed.Height();
    screenDpi_ = changed.Dpi();
  });
  engine.AddPhaseHook(Phase::Input, [this] { ProcessInput(); });
  engine.AddPhaseHook(Phase::CanvasUpdate, [this] { FitCanvases(); });
}

UiToolkitState::~UiToolkitState() { engine_.Device().Screen().RemoveChangedListener(screenListener_); }

UiToolkitState& UiToolkitState::Of(Engine& engine) {
  if (auto* state = engine.FindService<UiToolkitState>()) return *state;
  // Created on first request. The constructor adds the phase hooks, so a second instance for the
  // same engine would process input twice.
  return engine.AddService(std::make_unique<UiToolkitState>(engine));
}

UiToolkitState* UiToolkitState::Current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindService<UiToolkitState>() : nullptr;
}

void UiToolkitState::ProcessInput() {
  if (EventSystem* events = EventSystem::current()) events->Process();
}

void UiToolkitState::FitCanvases() {
  // Cheap on a quiet frame: FitToScreen returns early when the size it last fitted still holds.
  for (std::size_t i = 0; i < canvases.size(); ++i) canvases[i]->FitToScreen();
}

// ---- EventSystem ----------------------------------------------------------------

EventSystem* EventSystem::current() {
  UiToolkitState* state = UiToolkitState::Current();
  // The last entry in the list is the current one; once it is removed on disabling, the entry
  // before it takes over.
  return state && !state->eventSystems.empty() ? state->eventSystems.back() : nullptr;
}

void EventSystem::OnEnable() {
  Engine& engine = Engine::Current();
  UiToolkitState::Add(UiToolkitState::Of(engine).eventSystems, this);
  // The query object stores no event system and looks up the current one at each call, so nothing
  // has to be uninstalled on disabling.
  PointerOverInterface::Of(engine).Install(std::make_shared<ToolkitPointerQuery>());
}

void EventSystem::OnDisable() {
  // Current returns null instead of creating the state, so disabling also works when no engine is
  // left.
  if (UiToolkitState* state = UiToolkitState::Current()) UiToolkitState::Remove(state->eventSystems, this);
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
  auto* module = GetComponent<StandardInputModule>();
  // Without an enabled input module there is no pointer data, and the answer is false.
  return module && module->isActiveAndEnabled() && module->IsPointerOverObject(pointerId);
}

// Wraps a bare position in temporary pointer data, so callers can raycast without an active
// pointer.
void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) {
  PointerEventData data;
  data.position = screenPosition;
  data.eventSystem = this;
  RaycastAll(data, results);
}

bool PrimaryPointer::WentDown(Vector2* position) {
  InputSim& input = Engine::Current().Input();
  // While there is a touch the mouse is not consulted, and touches after the first are ignored.
  // The position is written whether or not the press happened.
  bool down = input.touchCount() > 0 ? input.GetTouch(0).phase == TouchPhase::Began : input.GetMouseButtonDown(0);
  if (position) *position = Position();
  return down;
}

bool PrimaryPointer::WentUp(Vector2* position) {
  InputSim& input = Engine::Current().Input();
  bool up = false;
  if (input.touchCount() > 0) {
    TouchPhase phase = input.GetTouch(0).phase;
    // A cancelled touch counts as up, so a caller waiting for the release is not left hanging.
    up = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
  } else {
    up = input.GetMouseButtonUp(0);
  }
  if (position) *position = Position();
  return up;
}

Vector2 PrimaryPointer::Position() {
  InputSim& input = Engine::Current().Input();
  return input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  UiToolkitState* state = UiToolkitState::Current();
  if (!state) return;
  // A raycaster may not change the list while it is walked; a copy would allocate.
  auto& casters = state->raycasters;
  for (std::size_t i = 0; i < casters.size(); ++i) {
    StandardRaycaster* caster = casters[i];
    if (!caster->isActiveAndEnabled()) continue;
    // The guard keeps each raycaster's call separate; all of them append to the same result list.
    Lifecycle::Guard(caster, [&] { caster->Raycast(const_cast<PointerEventData&>(data), results); });
  }
  // Records the order of discovery before sorting. std::sort is not stable, so this index is what
  // makes full ties come out the same each time.
  for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
  std::sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    // Puts the topmost hit first: higher canvas order, then later in drawing order, then nearer. A
    // hit with order 1 and depth 0 beats one with order 0 and depth 9.
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  });
}

void EventSystem::Process() {
  auto* module = GetComponent<StandardInputModule>();
  if (module && module->isActiveAndEnabled()) Lifecycle::Guard(module, [module] { module->Process(); });
}

// ---- StandardRaycaster --------------------------------------------------------

void StandardRaycaster::OnEnable() {
  UiToolkitState::Add(UiToolkitState::Of(Engine::Current()).raycasters, this);
}

void StandardRaycaster::OnDisable() {
  if (UiToolkitState* state = UiToolkitState::Current()) UiToolkitState::Remove(state->raycasters, this);
}

Canvas* StandardRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* StandardRaycaster::eventCamera() const {
  Canvas* c = canvas();
  // Null for both screen-space modes, whose canvases lie in pixel space, so a screen point can be
  // used directly.
  return c && c->renderMode() == RenderMode::WorldSpace ? c->worldCamera() : nullptr;
}

void StandardRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  Camera* camera = eventCamera();
  c->GetGraphics(graphics_);
  const int order = c->renderOrder();
  for (std::size_t i = 0; i < graphics_.size(); ++i) {
    Graphic* g = graphics_[i];
    if (!g->isActiveAndEnabled() || !g->raycastTarget()) continue;
    // A group that does not block raycasts lets the pointer through to whatever lies beneath.
    if (!CanvasGroup::BlocksRaycastsAt(g->sceneObject())) continue;
    if (!g->Raycast(data.position, camera)) continue;
    RaycastResult hit;
    hit.gameObject = Ref<SceneObject>(&g->sceneObject());
    hit.module = Ref<StandardRaycaster>(this);
    // The depth is the position in drawing order. Skipped graphics leave gaps, which do no harm
    // because depths are just compared.
    hit.depth = static_cast<int>(i);
    hit.sortingOrder = order;
    hit.screenPosition = data.position;
    if (RectTransform* rect = g->rectTransform()) {
      Vector3 world;
      if (RectGeometry::ScreenPointToWorldPointInRectangle(*rect, data.position, camera, world)) {
        hit.worldPosition = world;
      }
      if (camera) {
        // Behind the camera is out of sight.
        const Vector3 toHit = hit.worldPosition - camera->transform().position();
        // Measures along the view direction rather than in a straight line: a hit 3 to the side
        // and 4 ahead has distance 4. A negative value means behind.
        hit.distance = Vector3::Dot(toHit, camera->transform().forward());
        if (hit.distance < 0) continue;
      }
    }
    results.push_back(hit);
  }
}

// ---- StandardInputModule ----------------------------------------------------------

EventSystem* StandardInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

// Touch ids index the first slots directly and the left mouse button takes the one after them. Any
// other id has no slot and yields null, which the lookup methods treat as an absent pointer.
StandardInputModule::Slot* StandardInputModule::SlotFor(int pointerId) {
  if (pointerId >= 0 && pointerId < static_cast<int>(kTouchSlots)) return &slots_[static_cast<std::size_t>(pointerId)];
  if (pointerId == kMouseLeftId) return &slots_[kTouchSlots];
  return nullptr;
}

const StandardInputModule::Slot* StandardInputModule::SlotFor(int pointerId) const {
  return const_cast<StandardInputModule*>(this)->SlotFor(pointerId);
}

const PointerEventData* StandardInputModule::FindPointerEventData(int pointerId) const {
  const Slot* slot = SlotFor(pointerId);
  return slot && slot->present ? &slot->data : nullptr;
}

PointerEventData* StandardInputModule::GetLastPointerEventData(int pointerId) {
  Slot* slot = SlotFor(pointerId);
  // The pointer leads into the slot itself, so its contents change with later frames and are reset
  // when the slot is freed.
  return slot && slot->present ? &slot->data : nullptr;
}

bool StandardInputModule::IsPointerOverObject(int pointerId) const {
  const PointerEventData* data = FindPointerEventData(pointerId);
  return data && data->pointerEnter.get() != nullptr;
}

// The id must be one that SlotFor knows, since the slot is used without a null check; the callers
// pass a clamped touch id or the mouse id. The created flag lets them set a starting position.
PointerEventData& StandardInputModule::Fetch(int pointerId, bool& created) {
  Slot* slot = SlotFor(pointerId);
  created = !slot->present;
  if (created) {
    slot->data = PointerEventData();
    slot->data.pointerId = pointerId;
    slot->data.eventSystem = eventSystem();
    slot->present = true;
  }
  return slot->data;
}

void StandardInputModule::RemovePointerData(int pointerId) {
  if (Slot* slot = SlotFor(pointerId)) {
    slot->present = false;
    // Resets the data at once, so references to scene objects are not held by an unused slot.
    slot->data = PointerEventData();
  }
}

void StandardInputModule::Raycast(PointerEventData& data) {
  EventSystem* events = eventSystem();
  if (events) {
    events->RaycastAll(data, results_);
  } else {
    // Without an event system the shared result list would still hold the previous pointer's hits.
    results_.clear();
  }
  if (results_.empty()) {
    data.pointerCurrentRaycast.Clear();
  } else {
    // RaycastAll sorts the topmost hit to the front, so events go to that one and the others are
    // ignored.
    data.pointerCurrentRaycast = results_.front();
  }
}

PointerEventData& StandardInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
  bool created = false;
  // Fingers beyond the table share its last touch slot (never more than ten).
  const int id = std::clamp(touch.fingerId, 0, static_cast<int>(kTouchSlots) - 1);
  PointerEventData& data = Fetch(id, created);
  // A touch seen for the first time counts as pressed whatever its phase, so one whose Began was
  // missed still works. If it has already ended, both flags are true and the press and release
  // happen in one pass.
  pressed = created || touch.phase == TouchPhase::Began;
  released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  if (created) data.position = touch.position;
  // Needs the old position, so it comes before the overwrite: going from (100, 50) to (104, 50)
  // gives (4, 0).
  data.delta = pressed ? Vector2::zero : touch.position - data.position;
  data.position = touch.position;
  data.button = PointerButton::Left;
  // Comes last because the raycast reads the position just stored.
  Raycast(data);
  return data;
}

PointerEventData& StandardInputModule::GetMousePointerEventData() {
  bool created = false;
  PointerEventData& data = Fetch(kMouseLeftId, created);
  const Vector2 position = Engine::Current().Input().mousePosition();
  // Starting from the current position makes the first delta zero instead of a jump from the
  // default position.
  if (created) data.position = position;
  data.delta = position - data.position;
  data.position = position;
  data.button = PointerButton::Left;
  Raycast(data);
  return data;
}

bool StandardInputModule::LeftMouseWentDown() const { return Engine::Current().Input().GetMouseButtonDown(0); }
bool StandardInputModule::LeftMouseWentUp() const { return Engine::Current().Input().GetMouseButtonUp(0); }

void StandardInputModule::Process() {
  InputSim& input = Engine::Current().Input();
  // Touches take precedence: in a frame that has one, the mouse is not processed at all.
  if (input.touchCount() > 0) {
    for (int i = 0; i < input.touchCount(); ++i) {
      const Touch& touch = input.GetTouch(i);
      // An indirect touch does not point at a place on the screen, so it cannot hit a graphic.
      if (touch.type == TouchType::Indirect) continue;
      bool pressed = false, released = false;
      PointerEventData& data = GetTouchPointerEventData(touch, pressed, released);
      // The press comes first because it chooses the drag target and the press position that
      // ProcessDrag relies on.
      ProcessPress(data, pressed, released, true);
      if (!released) {
        ProcessMove(data);
        ProcessDrag(data);
      } else {
        // A lifted finger hovers over nothing, so its slot is freed and the next touch with that
        // id starts afresh. The mouse keeps its slot.
        RemovePointerData(data.pointerId);
      }
    }
    return;
  }
  // Until the left button is first used the mouse raises no events, not even enter and exit. After
  // that it is processed in each frame without touches.
  if (!mouseSeen_) {
    mouseSeen_ = input.GetMouseButton(0) || input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0);
    if (!mouseSeen_) return;
  }
  PointerEventData& data = GetMousePointerEventData();
  ProcessPress(data, LeftMouseWentDown(), LeftMouseWentUp(), false);
  ProcessMove(data);
  ProcessDrag(data);
}

// Press and release are separate steps in this order, so a tap that starts and ends within one
// frame still delivers down, up and click.
void StandardInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
  SceneObject* over = data.currentObject();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    // The drag threshold is measured from this point, not from the previous frame's position.
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Enter is delivered before down, so a handler sees the pointer arrive before it is pressed.
    if (data.pointerEnter.get() != over) HandlePointerExitAndEnter(data, over);
    SceneObject* press = PointerDispatch::Bubble<IPointerDown>(over, [&](IPointerDown& h) { h.OnPointerDown(data); });
    // When nothing takes the down event, the object that would take the click counts as pressed;
    // otherwise an object with just a click handler could never be clicked.
    if (!press) press = PointerDispatch::GetEventHandler<IPointerClick>(over);
    const float now = static_cast<float>(Engine::Current().Times().unscaledTime);
    if (press && press == data.pointerPress.get() && now - data.clickTime < 0.3f) {
      ++data.clickCount;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = Ref<SceneObject>(press);
    data.rawPointerPress = Ref<SceneObject>(over);
    // Looked up separately from the pressed object, so a pressed child can sit inside a draggable
    // parent.
    data.pointerDrag = Ref<SceneObject>(PointerDispatch::GetEventHandler<IDrag>(over));
    if (data.pointerDrag.get()) {
      PointerDispatch::Execute<IInitialisePotentialDrag>(
          data.pointerDrag.get(), [&](IInitialisePotentialDrag& h) { h.OnInitialisePotentialDrag(data); });
    }
  }
  if (released) {
    // The up event goes to the object that was pressed, even if the pointer has since moved
    // elsewhere.
    PointerDispatch::Execute<IPointerUp>(data.pointerPress.get(), [&](IPointerUp& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler = PointerDispatch::GetEventHandler<IPointerClick>(over);
    // A click needs the release to resolve to the same object as the press. Pressing one button
    // and releasing over another gives the first an up event and neither a click.
    if (data.pointerPress.get() && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
      PointerDispatch::Execute<IPointerClick>(clickHandler, [&](IPointerClick& h) { h.OnPointerClick(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    // Sent just when a begin was sent, so begin and end stay paired. The dragging flag is cleared
    // afterwards and is still true inside OnEndDrag.
    if (data.pointerDrag.get() && data.dragging) {
      PointerDispatch::Execute<IEndDrag>(data.pointerDrag.get(), [&](IEndDrag& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerDrag.reset();
    if (isTouch) {
      // A finger that has left the screen is over nothing, so everything it had entered gets an
      // exit.
      HandlePointerExitAndEnter(data, nullptr);
    } else if (over != data.pointerEnter.get()) {
      HandlePointerExitAndEnter(data, over);
    }
  }
}

void StandardInputModule::ProcessMove(PointerEventData& data) { HandlePointerExitAndEnter(data, data.currentObject()); }

void StandardInputModule::ProcessDrag(PointerEventData& data) {
  SceneObject* drag = data.pointerDrag.get();
  if (!drag) return;
  if (!data.dragging) {
    const float threshold = eventSystem() ? static_cast<float>(eventSystem()->pixelDragThreshold()) : 10.f;
    const Vector2 moved = data.position - data.pressPosition;
    // Comparing squares avoids a square root. With a threshold of 10, a move of (6, 8) gives 100
    // against 100 and starts the drag.
    if (!data.useDragThreshold || moved.sqrMagnitude() >= threshold * threshold) {
      PointerDispatch::Execute<IBeginDrag>(drag, [&](IBeginDrag& h) { h.OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  // Tested again rather than as an else branch, so the frame that begins a drag also delivers its
  // first OnDrag.
  if (data.dragging) {
    // A drag takes the pointer away from what it pressed.
    if (data.pointerPress.get() && data.pointerPress.get() != drag) {
      PointerDispatch::Execute<IPointerUp>(data.pointerPress.get(), [&](IPointerUp& h) { h.OnPointerUp(data); });
      data.eligibleForClick = false;
      data.pointerPress.reset();
      data.rawPointerPress.reset();
    }
    PointerDispatch::Execute<IDrag>(drag, [&](IDrag& h) { h.OnDrag(data); });
  }
}

namespace {

// An object counts as its own ancestor, which lets the walks below stop at an object that is
// itself the old or new target.
bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* of) {
  for (const SceneObject* o = of; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

}  // namespace

// Moving from one child of a panel to its sibling sends exit to the first and enter to the second,
// while the panel hears nothing. A null target exits the whole old chain.
void StandardInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
  SceneObject* old = data.pointerEnter.get();
  if (old == newEnter) return;
  // Exit leaves every object above the old one that the new one is not under;
  // enter reaches every object above the new one that the old one was not under.
  for (SceneObject* o = old; o; o = o->parent()) {
    // Stopping at the first shared ancestor is enough, because everything above it is shared as
    // well.
    if (newEnter && IsAncestorOrSelf(o, newEnter)) break;
    PointerDispatch::Execute<IPointerExit>(o, [&](IPointerExit& h) { h.OnPointerExit(data); });
  }
  // Updated between the two walks, so exit handlers still see the old object in pointerEnter and
  // enter handlers see the new one.
  data.pointerEnter = Ref<SceneObject>(newEnter);
  for (SceneObject* o = newEnter; o; o = o->parent()) {
    if (old && IsAncestorOrSelf(o, old)) break;
    PointerDispatch::Execute<IPointerEnter>(o, [&](IPointerEnter& h) { h.OnPointerEnter(data); });
  }
}

}  // namespace tv::platform
