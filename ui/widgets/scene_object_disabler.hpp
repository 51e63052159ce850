// Keeps its scene object inactive while any disable handle is alive; found by
// its id. Disposing a handle twice is an invalid-operation error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/engine/component.hpp"

namespace tv::ui {

class SceneObjectDisabler : public platform::Behaviour {
  TV_REFLECTABLE(SceneObjectDisabler);

 public:
  class Handle {
   public:
    std::function<void(Handle&)> DisposedAction;
    void Dispose() {
      if (DisposedAction) DisposedAction(*this);
    }
  };

  SceneObjectDisabler() = default;

  // Deactivates the object until the returned handle (and every other) is disposed.
  std::shared_ptr<Handle> Disable();
  bool Disabled() const { return !handleSet_.empty(); }
  const std::string& Id() const { return id; }

  std::string id;

 private:
  void HandleDisposed(Handle& handle);

  std::unordered_set<Handle*> handleSet_;
};

}  // namespace tv::ui
