// The demo panel's three populators, until the UI populators bind its widgets:
// a button's presses go to a button node, a text node's formatted text to a
// text widget, and a selector's state to an indicator's colour. All three poll.
//
//   Start:     DemoButtonPopulator   { buttonData: start node, button: its TarvolinButton }
//   Status:    DemoTextPopulator     { textData: status node, text: its Text }
//   Indicator: DemoIndicatorPopulator{ selectorData: running toggle, graphic: its Image,
//                                      looks: [{ "state": "On", "colour": [...] }, ...] }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/text.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::app {

// A click of the button reaches the node's OnPressed; a framework button's
// press start and end reach OnPressedDown and OnPressedUp. The node's
// pressEnabled (the button's own flag when unset) makes the button
// interactable or not.
class DemoButtonPopulator final : public ui::UiPopulator {
  TV_REFLECTABLE(DemoButtonPopulator);

 public:
  DemoButtonPopulator() = default;

  platform::AssetRef<ui::UiDataStorageNodeButton> buttonData;
  platform::Ref<platform::Button> button;

  ui::UiDataStorageNode* Node() const override { return buttonData.get(); }
  // None clears the binding; InvalidCastException for another kind.
  void Register(ui::UiDataStorageNode* node) override;

 protected:
  // Needs the node and the button.
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Clicked();
  void PressStarted(bool interactable);
  void PressEnded(bool valid);

  std::unique_ptr<BooleanValue> pressEnabled_;
  // The widget subscribed to, so the handlers come off the same one.
  platform::Ref<platform::Button> subscribed_;
};

// Shows Format(AssignedText()) of the node; while the node has no text the
// widget keeps its authored one. The widget is written only on a change.
class DemoTextPopulator final : public ui::UiPopulator {
  TV_REFLECTABLE(DemoTextPopulator);

 public:
  DemoTextPopulator() = default;

  platform::AssetRef<ui::UiDataStorageNodeTextCommon> textData;
  platform::Ref<platform::Text> text;

  ui::UiDataStorageNode* Node() const override { return textData.get(); }
  void Register(ui::UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
};

// Colours the graphic with the look of the selector's current state (exact,
// case-sensitive match); a state without a look shows the graphic's authored
// colour. The change is instant, so each new state is reported to the node as
// started and complete in the same frame.
class DemoIndicatorPopulator final : public ui::UiSelectorPopulator {
  TV_REFLECTABLE(DemoIndicatorPopulator);

 public:
  struct Look {
    TV_REFLECTABLE(Look);

   public:
    std::string state;
    platform::Color colour = platform::Color::white;
  };

  DemoIndicatorPopulator() = default;

  platform::Ref<platform::Graphic> graphic;
  std::vector<Look> looks;

  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  platform::Color authored_ = platform::Color::white;
  // The state last shown; none before the first refresh.
  std::string shownState_;
  bool shown_ = false;
};

}  // namespace tv::app
