// The standalone tier closes the basic tier for games without the idle
// economy: its key prefix is "StandaloneGameManager", it has no web-service
// client, and its initialiser is a StandaloneTemplateInitialiser.
#pragma once

#include <string>

#include "template/gamemanager/basic_template_game_manager.hpp"

namespace tv::tmpl {

class StandaloneTemplateInitialiser;

class StandaloneTemplateGameManager : public BasicTemplateGameManager {
  TV_REFLECTABLE(StandaloneTemplateGameManager);

 public:
  static constexpr const char* Key = "StandaloneGameManager";

  std::string GameManagerKey() const override { return Key; }
  // NotImplementedException: a standalone game has no web-service client.
  TarvolinIoManager* IoManager() const override;
  // The initialiser as a StandaloneTemplateInitialiser: none without one,
  // InvalidCastException for another kind.
  BaseTemplateInitialiser* TemplateInitialiser() const override;
  StandaloneTemplateInitialiser* StandaloneInitialiser() const;
  // A standalone game without a sound switch of its own: NotImplementedException.
  bool SoundEnabled() const override;
  void SetSoundEnabled(bool enabled) override;

 protected:
  StandaloneTemplateGameManager() = default;
};

}  // namespace tv::tmpl
