// Two debug views whose fields are set in the scene: a console of the log and
// a report of loaded assets. They hold data only; nothing here runs them.
#pragma once

#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/selectable.hpp"
#include "platform/uikit/text.hpp"

namespace tv::tmpl {

// Groups the parts of the log console: its window and popup, the list with the template and colour
// of its entries, and a toggle with its own label for each of three severities.
class DebugConsoleStreamer : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(DebugConsoleStreamer);

 public:
  // A filter label: "{0}" the icon's sprite index, "{1}" the count.
  static constexpr const char* kToggleLabelFormat = "<size=40><sprite index={0}></size>{1}";

  DebugConsoleStreamer() = default;

  platform::Ref<platform::SceneObject> consoleWindow;
  std::vector<platform::AssetRef<platform::Sprite>> icons;
  platform::Ref<platform::RectTransform> reportList;
  // An AssetRef, unlike the Ref fields around it: it names an asset, not an object living in the
  // scene.
  platform::AssetRef<platform::SceneObject> entryTemplate;
  platform::Color entryBackgroundColour = platform::Color::blue;
  platform::Ref<platform::SceneObject> popup;
  platform::Ref<platform::Selectable> logToggle;
  platform::Ref<platform::Selectable> warningToggle;
  platform::Ref<platform::Selectable> errorToggle;
  platform::Ref<platform::Text> logToggleLabel;
  platform::Ref<platform::Text> warningToggleLabel;
  platform::Ref<platform::Text> errorToggleLabel;
  // Starts from the constant but is a field of its own, so a scene can replace it. With sprite
  // index 2 and count 7 the default reads "<size=40><sprite index=2></size>7".
  std::string toggleLabelFormat = kToggleLabelFormat;
  platform::Ref<platform::Button> clearButton;
};

class DebugProfileReport : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(DebugProfileReport);

 public:
  DebugProfileReport() = default;

  platform::Ref<platform::SceneObject> busyIndicator;
  platform::Ref<platform::RectTransform> reportList;
  platform::AssetRef<platform::SceneObject> entryTemplate;
  platform::Color entryBackgroundColour = platform::Color::clear;
  // Four titles by default, while tabs starts empty; the two lists are set separately and nothing
  // in the class ties their lengths.
  std::vector<std::string> tabTitles = {"TEXTURES", "MATERIALS", "MESHES", "MISSING"};
  std::vector<platform::Ref<platform::Selectable>> tabs;
  platform::Ref<platform::RectTransform> scrollView;
  platform::Ref<platform::Text> infoText;
};

}  // namespace tv::tmpl
