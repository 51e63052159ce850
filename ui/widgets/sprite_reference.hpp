// A component that only carries one sprite. Templates holding it are loaded
// by name (the image-reference node), so a sprite can be chosen by a name
// that game data or a server sends.
#pragma once

#include "platform/engine/component.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/render/sprite.hpp"

namespace tv::ui {

class SpriteReference : public platform::Behaviour {
  TV_REFLECTABLE(SpriteReference);

 public:
  SpriteReference() = default;

  platform::AssetRef<platform::Sprite> sprite;
};

}  // namespace tv::ui
