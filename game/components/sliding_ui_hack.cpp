/*
 * Slides a section as a routine spread over frames. SlideSections stops the earlier slide before
 * it starts another, so two never move the section at once, and the new one sets out from wherever
 * the section stands.
 */
#include "game/components/sliding_ui_hack.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"

namespace tv::game {

TV_TYPE(SlidingUiHack, platform::Behaviour, "Tarvolin")
  TV_FIELD(section)
  TV_FIELD(duration)
TV_TYPE_END

void SlidingUiHack::SlideSections(bool left, float newDuration) {
  // Slide reads this field, so it is set before the start; zero or less skips the loop.
  duration = newDuration;
  if (slide_) StopRoutine(slide_);
  const platform::Vector2 target(left ? -SlideDistance : SlideDistance, 0);
  slide_ = StartRoutine(Slide(target));
}

platform::StepRoutine SlidingUiHack::Slide(platform::Vector2 target) {
  platform::RectTransform* rect = section.get();
  if (rect == nullptr) co_return;
  const platform::Vector2 start = rect->anchoredPosition();
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += platform::Time::DeltaTime();
    co_yield platform::NextFrame{};
    // Looked up again, as the section may be destroyed during the wait.
    rect = section.get();
    if (rect == nullptr) co_return;
    rect->set_anchoredPosition(platform::Vector2::Lerp(start, target, std::min(elapsed / duration, 1.0f)));
  }
  rect->set_anchoredPosition(target);
  rect->set_anchoredPosition(platform::Vector2(0, 0));
}

}  // namespace tv::game
