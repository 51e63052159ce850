/*
 * At creation, one pass over the links switches off the objects of other platforms and notes
 * whether some link matched; that note then decides whether the default goes too.
 */
#include "template/ui/platform_splash_selector.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::tmpl {

TV_TYPE(PlatformSplashSelector::PlatformSplashObjectLink, void, "Tarvolin.Template", TV_STRUCT,
        TV_NESTED_IN(PlatformSplashSelector))
  TV_FIELD(runtimePlatform)
  TV_FIELD(splashObject)
TV_TYPE_END

TV_TYPE(PlatformSplashSelector, framework::FrameworkBehaviour, "Tarvolin.Template")
  TV_FIELD(platformSplashObjectLinks)
  TV_FIELD(defaultSplashObject)
TV_TYPE_END

void PlatformSplashSelector::OnCreate() {
  framework::FrameworkBehaviour::OnCreate();
  const platform::RuntimePlatform current = platform::Engine::Current().Device().Application().Platform();
  bool matched = false;
  for (const PlatformSplashObjectLink& link : platformSplashObjectLinks) {
    if (link.runtimePlatform == current) {
      // The match counts even when its link has no object, so the default is hidden then as well.
      // An object shared with a link of another platform is switched off all the same.
      matched = true;
    } else if (platform::SceneObject* splash = link.splashObject.get()) {
      splash->SetActive(false);
    }
  }
  // An unset default is simply nothing to hide.
  if (platform::SceneObject* fallback = matched ? defaultSplashObject.get() : nullptr) fallback->SetActive(false);
}

}  // namespace tv::tmpl
