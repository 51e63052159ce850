// The game's manager for a start without the idle economy. It offers no sound
// switch: reading or setting it is NotImplementedException.
#pragma once

#include "template/gamemanager/standalone_template_game_manager.hpp"

namespace tv::game {

class StandaloneGameManager final : public tmpl::StandaloneTemplateGameManager {
  TV_REFLECTABLE(StandaloneGameManager);

 public:
  StandaloneGameManager() = default;

  bool SoundEnabled() const override;
  void SetSoundEnabled(bool value) override;
};

}  // namespace tv::game
