// The start-up scene's initialiser of the whole program: every layer's managers,
// lowest layer first (the UI manager right after the media layer's), then the
// services the main job itself brings.
#pragma once

#include "media/startup/media_startup_initialiser.hpp"

namespace tv::app {

class AppStartupInitialiser : public media::MediaStartupInitialiser {
  TV_REFLECTABLE(AppStartupInitialiser);

 public:
  AppStartupInitialiser() = default;

 protected:
  void OnInitialise() override;
};

}  // namespace tv::app
