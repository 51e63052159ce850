// The start-up scene's initialiser once media and input exist: the framework's
// managers first, then the media layer's own.
#pragma once

#include "framework/startup/framework_startup_initialiser.hpp"

namespace tv::media {

class MediaStartupInitialiser : public framework::FrameworkStartupInitialiser {
  TV_REFLECTABLE(MediaStartupInitialiser);

 public:
  MediaStartupInitialiser() = default;

 protected:
  void OnInitialise() override;
};

}  // namespace tv::media
