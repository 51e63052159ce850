// Node kinds that carry a widget's input to game code: a switch, a button that
// asks for a text, a link button, a tick box and its group, a slider, and a
// video's progress. Each stores the new value in its typed value first, so
// other widgets bound to it follow, then runs the handlers game code attached.
// Like the button, a cloned switch, toggle, slider or video keeps the value
// nodes of its template; only the text-entry and link buttons re-point theirs.
#pragma once

#include <string>

#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/event_system.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"

namespace tv::ui {

class UiDataStorageNodeRawText;

class UiDataStorageNodeSwitch : public UiDataStorageNodeInteractable {
  TV_REFLECTABLE(UiDataStorageNodeSwitch);

 public:
  UiDataStorageNodeSwitch() = default;

  BooleanValue state;
  bool defaultState = false;
  platform::Event<> toggledAction;
  platform::Event<UiDataStorageNodeSwitch*> toggledActionShared;
  platform::Event<platform::PointerEventData*> toggledActionWithData;

  bool DefaultState() const { return defaultState; }

  void OnInitialise(UiDataStorageNode* original) override;
  virtual void OnPressed(platform::PointerEventData* data);
  void ClearPressedActionList();
  void ClearAllActions();

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeTextEntryButton : public UiDataStorageNodeInteractable {
  TV_REFLECTABLE(UiDataStorageNodeTextEntryButton);

 public:
  UiDataStorageNodeTextEntryButton() = default;

  platform::Event<> changedAction;
  platform::Event<UiDataStorageNodeTextEntryButton*> changedActionShared;
  platform::Event<const std::string&> changedActionWithValue;
  platform::Ref<UiDataStorageNodeLocalisationValue> unsetText;
  platform::Ref<UiDataStorageNodeRawText> displayText;

  // Shows the placeholder.
  void OnInitialise(UiDataStorageNode* original) override;
  // The widget opens the on-screen keyboard; the node has nothing to do.
  virtual void OnPressed(platform::PointerEventData* data);
  // The confirmed text (absent or empty shows the placeholder).
  virtual void OnChanged(const std::optional<std::string>& text);

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  void ShowPlaceholder();
};

class UiDataStorageNodeUrlButton : public UiDataStorageNodeInteractable {
  TV_REFLECTABLE(UiDataStorageNodeUrlButton);

 public:
  UiDataStorageNodeUrlButton() = default;

  platform::Event<> pressedAction;
  platform::Event<UiDataStorageNodeUrlButton*> pressedActionShared;
  platform::Event<const std::string&> pressedActionWithData;
  platform::Ref<UiDataStorageNodeLocalisationValue> displayText;
  platform::Ref<UiDataStorageNodeLocalisationValue> titleText;
  bool openUrl = false;
  std::string url;

  const std::string& Url() const { return url; }
  // The title's translation, else the address.
  std::string Title() const;
  // The display text with "{url}" and "{title}" filled in; the address when
  // there is no display text or anything fails.
  std::string FormattedText() const;

  // Runs the actions; then, when asked to, opens the address, but only one of
  // a scheme that links may use (anything else is logged and not opened).
  virtual void OnPressed(platform::PointerEventData* data);

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeToggle : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeToggle);

 public:
  UiDataStorageNodeToggle() = default;

  BooleanValue ticked;
  platform::Event<bool> tickedAction;

  // Without a ticked action the UI manager is told instead.
  void OnTickedChanged(bool value);

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeToggleGroup : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeToggleGroup);

 public:
  UiDataStorageNodeToggleGroup() = default;

  BooleanValue allowSwitchOff;

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeSlider : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeSlider);

 public:
  UiDataStorageNodeSlider() = default;

  BooleanValue pressEnabled;
  FloatValue maximumValue;
  FloatValue minimumValue;
  FloatValue value;
  platform::Event<float> valueChangedAction;

  void OnSliderChanged(float newValue);

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeVideoPlayer : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeVideoPlayer);

 public:
  UiDataStorageNodeVideoPlayer() = default;

  StringValue url;
  CacheUrlValue cacheUrl;
  VideoClipValue videoClip;
  platform::Event<> VideoClipIsReady;
  platform::Event<> VideoClipHasReachedEnd;

  void OnVideoClipReady();
  void OnVideoEndReached();

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
