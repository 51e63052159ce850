// An aspect-ratio fitter that can hold one ratio for portrait and one for
// landscape screens; the choice is made when the component is enabled.
#pragma once

#include "platform/core/reflect/enum_info.hpp"
#include "platform/uikit/layout.hpp"

namespace tv::ui {

class TarvolinAspectRatioFitter : public platform::AspectRatioFitter {
  TV_REFLECTABLE(TarvolinAspectRatioFitter);

 public:
  enum class Mode { Default = 0, Orientation = 1 };
  TV_NESTED_ENUM(Mode, Default, Orientation)

  TarvolinAspectRatioFitter() = default;

  Mode mode = Mode::Default;
  float portraitAspectRatio = 1;
  float landscapeAspectRatio = 1;

  // Wider than tall, in pixels.
  static bool Landscape();

  void Setup();

 protected:
  void OnEnable() override;
};

}  // namespace tv::ui
