/*
 * Takes animation events through Trigger, the one method given to reflection, and passes each on
 * up to twice: as a parsed Event to OnEvent, then unchanged to OnAnimationEvent. Text that names
 * no Event member reaches only the second.
 */
#include "ui/elements/ui_prefab_event_handler.hpp"

#include <cctype>

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(UiPrefabEventHandler, platform::Behaviour, "Tarvolin.UI")
  TV_METHOD(Trigger)
TV_TYPE_END

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // signed, so each byte goes through unsigned char first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<UiPrefabEventHandler::Event> UiPrefabEventHandler::ParseEvent(std::string_view text) {
  // Names only: a number is not a member's name here.
  if (SameIgnoringCase(text, "Onscreen")) return Event::Onscreen;
  if (SameIgnoringCase(text, "Offscreen")) return Event::Offscreen;
  return std::nullopt;
}

void UiPrefabEventHandler::Trigger(const platform::AnimationEvent& animationEvent) {
  if (!OnEvent.IsEmpty()) {
    if (std::optional<Event> parsed = ParseEvent(animationEvent.stringParameter)) OnEvent.Invoke(*parsed);
  }
  // Runs whatever ParseEvent returned, so listeners here also get events with unknown text.
  if (!OnAnimationEvent.IsEmpty()) OnAnimationEvent.Invoke(animationEvent);
}

}  // namespace tv::ui
