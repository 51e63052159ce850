// The toolkit's events: an event system (one is current), raycasters that
// find what a pointer is over, and an input module that turns the engine's
// touches and mouse into pointer events, once per frame in the input phase.
//
// Raycast order (RaycastAll): higher canvas draw order first, then higher
// depth (drawn later, so on top), then nearer, then the order found. Pointer
// events go to the nearest handler up the hierarchy from the object hit.
// Nothing allocates per frame once warm: pointer records live in a fixed
// table, result lists are kept and reused.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform {

class Camera;
class Canvas;
class EventSystem;
class StandardRaycaster;
struct Touch;

struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<StandardRaycaster> module;
  float distance = 0;
  int depth = 0;
  int sortingOrder = 0;
  // Order found in (ties).
  int index = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;

  SceneObject* object() const { return gameObject.get(); }
  bool isValid() const { return gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult(); }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // What the pointer is over, what took the press (the down or click
  // handler), what was hit at the press, and what is being dragged.
  Ref<SceneObject> pointerEnter;
  Ref<SceneObject> pointerPress;
  Ref<SceneObject> rawPointerPress;
  Ref<SceneObject> pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  EventSystem* eventSystem = nullptr;

  SceneObject* currentObject() const { return pointerCurrentRaycast.object(); }
};

// Handlers: behaviours that implement these receive the events.
class IPointerEnter {
 public:
  virtual ~IPointerEnter() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExit {
 public:
  virtual ~IPointerExit() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDown {
 public:
  virtual ~IPointerDown() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUp {
 public:
  virtual ~IPointerUp() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClick {
 public:
  virtual ~IPointerClick() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitialisePotentialDrag {
 public:
  virtual ~IInitialisePotentialDrag() = default;
  virtual void OnInitialisePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDrag {
 public:
  virtual ~IBeginDrag() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDrag {
 public:
  virtual ~IDrag() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDrag {
 public:
  virtual ~IEndDrag() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

struct PointerDispatch {
  // The first handler of I on the object: an active, enabled behaviour.
  template <class I>
  static I* HandlerOn(const SceneObject& object) {
    if (!object.IsActiveInHierarchy()) return nullptr;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
      Component* c = object.GetComponentAt(i);
      if (c->IsDestroyed()) continue;
      auto* b = dynamic_cast<Behaviour*>(c);
      if (!b || !b->isActiveAndEnabled()) continue;
      if (auto* handler = dynamic_cast<I*>(c)) return handler;
    }
    return nullptr;
  }
  // The nearest object, from `start` up, with a handler of I; null when none.
  template <class I>
  static SceneObject* GetEventHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent()) {
      if (HandlerOn<I>(*o)) return o;
    }
    return nullptr;
  }
  // Calls every handler of I on the object; whether there was one.
  template <class I, class F>
  static bool Execute(SceneObject* target, F&& call) {
    if (!target || !target->IsActiveInHierarchy()) return false;
    bool any = false;
    for (std::size_t i = 0; i < target->componentCount(); ++i) {
      Component* c = target->GetComponentAt(i);
      if (c->IsDestroyed()) continue;
      auto* b = dynamic_cast<Behaviour*>(c);
      if (!b || !b->isActiveAndEnabled()) continue;
      if (auto* handler = dynamic_cast<I*>(c)) {
        any = true;
        Lifecycle::Guard(c, [&] { call(*handler); });
      }
    }
    return any;
  }
  // Execute on the nearest object with a handler; that object, or null.
  template <class I, class F>
  static SceneObject* Bubble(SceneObject* start, F&& call) {
    SceneObject* handler = GetEventHandler<I>(start);
    if (handler) Execute<I>(handler, call);
    return handler;
  }
};

class EventSystem : public Behaviour {
  TV_REFLECTABLE(EventSystem);

 public:
  EventSystem() = default;

  // The event system enabled last of those enabled; null when none is.
  static EventSystem* current();

  // Pixels a pointer must move before a drag begins.
  int pixelDragThreshold() const { return pixelDragThreshold_; }
  void set_pixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }

  SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

  // Whether that pointer (the mouse is -1) is over an interface object now.
  bool IsPointerOverObject(int pointerId = -1) const;

  // Every enabled raycaster's hits, in raycast order (clears `results` first).
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
  // The same for a pointer at a screen point.
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);

  // The input phase: the input module beside it processes the frame.
  void Process();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int pixelDragThreshold_ = 10;
  Ref<SceneObject> selected_;
};

// The primary pointer this frame: the first touch, or with no touch the left
// mouse button. Whether it went down (or up) this frame, and where it is.
struct PrimaryPointer {
  static bool WentDown(Vector2* position = nullptr);
  static bool WentUp(Vector2* position = nullptr);
  // The first touch's position, else the mouse's.
  static Vector2 Position();
};

// The standard graphic raycaster: on a canvas, hits the canvas's graphics
// under the pointer. Skipped while disabled; skips graphics that are inactive,
// disabled, not raycast targets, or under a group that lets no raycast in.
class StandardRaycaster : public Behaviour {
  TV_REFLECTABLE(StandardRaycaster);

 public:
  StandardRaycaster() = default;

  virtual void Raycast(PointerEventData& data, std::vector<RaycastResult>& results);

  Canvas* canvas() const;
  // World-space canvases are seen through their world camera; screen-space
  // ones lie in screen coordinates (none).
  Camera* eventCamera() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<class Graphic*> graphics_;
};

// The standard input module: beside the event system; its Process runs once
// per frame in the input phase. Touches first (each one's press, release,
// move and drag); with no touch, the left mouse button once the mouse has
// been used.
class StandardInputModule : public Behaviour {
  TV_REFLECTABLE(StandardInputModule);

 public:
  static constexpr int kMouseLeftId = -1;

  StandardInputModule() = default;

  virtual void Process();

  EventSystem* eventSystem() const;
  bool IsPointerOverObject(int pointerId) const;
  // The pointer record kept for that id, or null (touches lose theirs at release).
  const PointerEventData* FindPointerEventData(int pointerId) const;

 protected:
  PointerEventData* GetLastPointerEventData(int pointerId);
  // The touch's record, updated and raycast for this frame; `pressed` when it
  // began (or is new), `released` when it ended or was cancelled.
  PointerEventData& GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
  // The left button's record, updated and raycast.
  PointerEventData& GetMousePointerEventData();
  bool LeftMouseWentDown() const;
  bool LeftMouseWentUp() const;

  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);
  void RemovePointerData(int pointerId);
  void Raycast(PointerEventData& data);

 private:
  struct Slot {
    bool present = false;
    PointerEventData data;
  };
  static constexpr std::size_t kTouchSlots = 10;
  Slot* SlotFor(int pointerId);
  const Slot* SlotFor(int pointerId) const;
  PointerEventData& Fetch(int pointerId, bool& created);

  std::array<Slot, kTouchSlots + 1> slots_{};
  std::vector<RaycastResult> results_;
  bool mouseSeen_ = false;
};

}  // namespace tv::platform
