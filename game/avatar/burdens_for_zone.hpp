// One workout station's burden templates (the station number and its list).
#pragma once

#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::game {

struct BurdensForZone {
  TV_REFLECTABLE(BurdensForZone);

  int zone = 0;
  std::vector<platform::AssetRef<platform::SceneObject>> burdens;
};

}  // namespace tv::game
