// Hands the UI manager to an object spawned from a template; whoever spawns
// the object calls Initialise right after.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"

namespace tv::ui {

class UiManager;

class UiPrefabInstance : public platform::Behaviour {
  TV_REFLECTABLE(UiPrefabInstance);

 public:
  UiPrefabInstance() = default;

  void Initialise(UiManager* manager);

 protected:
  // None until Initialise.
  UiManager* Manager() const { return manager_; }
  virtual void OnInitialise() {}

 private:
  UiManager* manager_ = nullptr;
};

}  // namespace tv::ui
