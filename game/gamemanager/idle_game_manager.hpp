// The workout game's game manager: the idle tier under the name the game's
// start-up scene gives it, acquired last of all managers. The game's scene
// choice and boost mode join it later.
#pragma once

#include <string>

#include "template/idle/idle_template_game_manager.hpp"

namespace tv::game {

class IdleGameManager final : public tmpl::IdleTemplateGameManager {
  TV_REFLECTABLE(IdleGameManager);

 public:
  IdleGameManager() = default;

  // ---- hooks the tiers leave open, until the idle tier answers them itself ----
  // The prefix of the consent keys.
  std::string GameManagerKey() const override { return "IdleGameManager"; }
  // No web-service client yet.
  tmpl::TarvolinIoManager* IoManager() const override { return nullptr; }
  // Sound stays on; the idle tier's stored switch takes over.
  bool SoundEnabled() const override { return true; }
  void SetSoundEnabled(bool enabled) override { (void)enabled; }
};

}  // namespace tv::game
