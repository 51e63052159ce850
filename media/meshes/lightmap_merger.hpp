// Gives every mesh renderer on its object and below one baked lightmap index and
// scale-offset, so separately placed objects share a lightmap, then removes
// itself: the settings are applied once per object.
#pragma once

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/component.hpp"

namespace tv::media {

class LightmapMerger : public platform::Behaviour {
  TV_REFLECTABLE(LightmapMerger);

 public:
  // Authored, not read.
  float scaleInLightmap = 1;
  // -1: change nothing.
  int lightMapIndex = -1;
  // Scale (x, y) and offset (z, w).
  platform::Vector4 lightmapScaleOffset{0, 0, 0, 0};

 protected:
  void OnEnable() override;
  void OnStart() override;
};

}  // namespace tv::media
