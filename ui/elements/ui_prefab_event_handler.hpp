// Turns the animation events of a spawned object into typed events: its clips
// call Trigger, whose text names an Event member in any letter case.
#pragma once

#include <optional>
#include <string_view>

#include "framework/logging/debug_log_type.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/component.hpp"

namespace tv::ui {

class UiPrefabEventHandler : public platform::Behaviour, public framework::IDebugLogType {
  TV_REFLECTABLE(UiPrefabEventHandler);

 public:
  enum class Event { Onscreen = 0, Offscreen = 1 };
  TV_NESTED_ENUM(Event, Onscreen, Offscreen)

  UiPrefabEventHandler() = default;

  platform::Event<Event> OnEvent;
  platform::Event<platform::AnimationEvent> OnAnimationEvent;

  void Trigger(const platform::AnimationEvent& animationEvent);

  // The member a text names, letter case ignored; none for anything else.
  static std::optional<Event> ParseEvent(std::string_view text);
};

}  // namespace tv::ui
