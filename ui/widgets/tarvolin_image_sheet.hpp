// A sprite sheet on a TarvolinImage: the sprite's inner area is a grid of
// frames, shown left to right along a row and rows from the top down, at a
// frame rate. Always drawn in the simple mode.
#pragma once

#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui {

class TarvolinImageSheet : public TarvolinImage {
  TV_REFLECTABLE(TarvolinImageSheet);

 public:
  TarvolinImageSheet() = default;

  int gridWidth = 1;
  int gridHeight = 1;
  float frameRate = 10;
  bool unscaledTime = true;
  // Position in the cycle, seconds; the frame shown.
  float timer = 0;
  int currentFrame = 0;

  // The frame's cell of the inner UV rectangle (the whole sprite without a grid or a rate).
  platform::Vector4 GetUv() const override;
  // Advances the timer by the frame time and redraws when the frame changes.
  virtual void Update();

 protected:
  void OnEnable() override;
  void Tick() override { Update(); }
};

}  // namespace tv::ui
