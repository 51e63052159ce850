// Picks the splash artwork of the platform the program runs on: at creation
// every linked object of another platform is switched off, and the default
// object too when some link names this platform. What matches (or, without a
// match, the default) keeps its authored state.
#pragma once

#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/device/runtime_platform_enum.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::tmpl {

class PlatformSplashSelector : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(PlatformSplashSelector);

 public:
  struct PlatformSplashObjectLink {
    TV_REFLECTABLE(PlatformSplashObjectLink);

   public:
    platform::RuntimePlatform runtimePlatform = platform::RuntimePlatform::Android;
    platform::Ref<platform::SceneObject> splashObject;
  };

  PlatformSplashSelector() = default;

  std::vector<PlatformSplashObjectLink> platformSplashObjectLinks;
  platform::Ref<platform::SceneObject> defaultSplashObject;

  void OnCreate() override;
};

}  // namespace tv::tmpl
