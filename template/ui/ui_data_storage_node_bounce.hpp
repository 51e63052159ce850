// A node that plays one of a fixed set of attention animations on a widget.
// The panel code chooses the animation through `animation` (unset: the
// authored one) and restarts it with Trigger; its populator belongs with the
// main menu's other small widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/step_routine.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::tmpl {

namespace bounce_detail {
enum class Animation : std::int32_t {
  None = 0,
  Default = 1,
  Alert = 2,
  Highlight = 3,
  Attract = 4,
  Wiggle = 5,
  SassyWiggle = 6
};
TV_ENUM(Animation, None, Default, Alert, Highlight, Attract, Wiggle, SassyWiggle)
}  // namespace bounce_detail

// A shared bounce animation that bounce nodes may refer to.
class UiDataStorageNodeBounceAnimationValue
    : public ui::UiDataStorageNodeEnumerationValue<bounce_detail::Animation> {
  TV_REFLECTABLE(UiDataStorageNodeBounceAnimationValue);

 public:
  UiDataStorageNodeBounceAnimationValue() = default;
};

class UiDataStorageNodeBounce : public ui::UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeBounce);

 public:
  using Animation = bounce_detail::Animation;
  class AnimationValue
      : public ui::TypedDataValue<Animation, UiDataStorageNodeBounceAnimationValue,
                                  ui::UiDataStorageNode::EnumerationValue<Animation>> {};

  UiDataStorageNodeBounce() = default;

  AnimationValue animation;
  // True from Trigger to the end of the next frame: the populator restarts the animation.
  bool Restart = false;
  platform::Event<> finishedAction;

  // Unless a reset is pending: Restart, cleared again one frame later by a
  // step routine on the UI manager. InvalidOperationException without a manager.
  void Trigger();
  bool ResetPending() const { return reset_.IsRunning(); }

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const ui::UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  platform::RoutineHandle reset_;
};

}  // namespace tv::tmpl
