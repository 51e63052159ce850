// Reports a primary press that goes down or comes up anywhere but on its own
// object and its children, so a tap outside a pop-up can close it.
#pragma once

#include <vector>

#include "platform/core/event.hpp"
#include "platform/engine/component.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::ui {

class AntiButton : public platform::Behaviour {
  TV_REFLECTABLE(AntiButton);

 public:
  AntiButton() = default;

  platform::Event<> onPressedDown;
  platform::Event<> onPressedUp;

 protected:
  void Tick() override;

 private:
  // Whether the UI under that screen point belongs to this anti-button.
  bool IsOnThis(platform::Vector2 position);

  std::vector<platform::RaycastResult> results_;
};

}  // namespace tv::ui
