// How the toolkit calls the behaviour hooks the engine leaves to it (rectangle
// and canvas-group changes): through a member pointer named by a class that
// derives from Behaviour, so the hooks stay protected for everyone else.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::platform::uikit_detail {

struct ToolkitHooks : Behaviour {
  static void RectChanged(Behaviour& b) { (b.*&ToolkitHooks::OnRectChanged)(); }
  static void CanvasGroupChanged(Behaviour& b) { (b.*&ToolkitHooks::OnCanvasGroupChanged)(); }
};

// Calls the hook on every active and enabled behaviour of the object and its
// descendants, depth-first. An exception from one is reported like a failing
// hook, and the rest still hear of the change.
template <void (*Hook)(Behaviour&)>
void SendToSubtree(SceneObject& root) {
  root.ForEachInSubtree(
      [](SceneObject& o) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
          Component* c = o.GetComponentAt(i);
          if (c->IsDestroyed()) continue;
          auto* b = dynamic_cast<Behaviour*>(c);
          if (b && b->isActiveAndEnabled()) Lifecycle::Guard(b, [b] { Hook(*b); });
        }
      },
      false);
}

}  // namespace tv::platform::uikit_detail
