/*
 * Plays a sprite sheet by moving a UV window over one sprite: each tick turns elapsed time into a
 * frame number, and a change marks the vertices so that the next mesh asks GetUv for that frame's
 * cell.
 */
#include "ui/widgets/tarvolin_image_sheet.hpp"

#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/time.hpp"

namespace tv::ui {

TV_TYPE(TarvolinImageSheet, TarvolinImage, "Tarvolin.UI", TV_CALLBACKS(Tick))
  TV_FIELD(gridWidth)
  TV_FIELD(gridHeight)
  TV_FIELD(frameRate)
  TV_FIELD(unscaledTime)
  TV_RUNTIME_FIELD(timer)
  TV_RUNTIME_FIELD(currentFrame)
TV_TYPE_END

void TarvolinImageSheet::OnEnable() {
  TarvolinImage::OnEnable();
  set_type(Type::Simple);
}

void TarvolinImageSheet::Update() {
  if (!(frameRate > 0)) {
    currentFrame = 0;
    return;
  }
  timer += unscaledTime ? platform::Time::UnscaledDeltaTime() : platform::Time::DeltaTime();
  const int frames = gridWidth * gridHeight;
  const float cycle = static_cast<float>(frames) / frameRate;
  if (cycle > 0) {
    // Wraps into one pass of the grid: 4 by 2 frames at 10 per second last 0.8 s, so 0.85 becomes
    // 0.05 and frame 0.
    timer = std::fmod(timer, cycle);
  } else {
    timer = 0;
  }
  const int frame = static_cast<int>(std::floor(timer * frameRate));
  if (frame != currentFrame) {
    currentFrame = frame;
    SetVerticesDirty();
  }
}

platform::Vector4 TarvolinImageSheet::GetUv() const {
  if (gridWidth <= 0 || gridHeight <= 0 || !(frameRate > 0)) return TarvolinImage::GetUv();
  const platform::Vector4 inner = GetInnerUv();
  const float w = static_cast<float>(gridWidth);
  const float h = static_cast<float>(gridHeight);
  const int column = currentFrame % gridWidth;
  const int row = currentFrame / gridWidth;
  const float dx = inner.z - inner.x;
  const float dy = inner.w - inner.y;
  // V grows upwards, so rows are flipped: frame 5 of a 4 by 2 grid is column 1, row 1 and covers u
  // 1/4 to 2/4, v 0 to 1/2 of the inner area.
  return platform::Vector4(inner.x + dx * static_cast<float>(column) / w,
                           inner.y + dy * static_cast<float>(gridHeight - row - 1) / h,
                           inner.x + dx * static_cast<float>(column + 1) / w,
                           inner.y + dy * static_cast<float>(gridHeight - row) / h);
}

}  // namespace tv::ui
