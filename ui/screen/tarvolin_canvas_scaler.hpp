// A canvas scaler that can pick a 1080p or 1440p reference resolution, turned
// to the screen's orientation when the component is enabled, matched by
// expanding.
#pragma once

#include "platform/core/reflect/enum_info.hpp"
#include "platform/uikit/canvas_scaler.hpp"

namespace tv::ui {

class TarvolinCanvasScaler : public platform::CanvasScaler {
  TV_REFLECTABLE(TarvolinCanvasScaler);

 public:
  enum class Mode { Default = 0, Auto1080p = 1, Auto1440p = 2 };
  TV_NESTED_ENUM(Mode, Default, Auto1080p, Auto1440p)

  TarvolinCanvasScaler() = default;

  Mode mode = Mode::Default;

  // Wider than tall, in pixels.
  static bool Landscape();

  void Setup();
  // The landscape form of the resolution; portrait screens get it turned.
  void SetupAuto(float width, float height);

 protected:
  void OnEnable() override;
};

}  // namespace tv::ui
