// The logo splash: the behaviour on the splash template's root. It shows a
// loading caption in the player's language and the version text until the game
// is ready, and turns into a boot-error screen with a report button when
// start-up fails.
//
// Every label, the group and the button are optional: a missing one is
// skipped, and without a button the boot-error group has no report action.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class Button;
class SceneObject;
class Text;
}  // namespace tv::platform

namespace tv::tmpl {

class LogoSplash : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(LogoSplash);

 public:
  // One caption in one language ("DE" matches the player's "de").
  class Translation {
    TV_REFLECTABLE(Translation);

   public:
    std::string language;
    std::string text;
  };

  LogoSplash() = default;

  void SetVersionText(const std::string& value);
  // Shows the boot-error group with its texts in the player's language; every
  // press of the button runs `onButtonPressed` (each call adds it once more).
  void BootError(std::function<void()> onButtonPressed);

  // The text of the first translation whose language, lower-cased, is
  // `language`; none when there is none.
  static const std::string* FindTranslation(const std::vector<Translation>& translations,
                                            const std::string& language);

  // Authored on the template.
  platform::Ref<platform::Text> loadingText;
  platform::Ref<platform::Text> versionText;
  std::vector<Translation> loadingTextLocalisation;
  platform::Ref<platform::SceneObject> bootError;
  platform::Ref<platform::Button> bootErrorButton;
  platform::Ref<platform::Text> bootErrorText;
  platform::Ref<platform::Text> bootErrorButtonText;
  std::vector<Translation> bootErrorLocalisation;
  std::vector<Translation> bootErrorButtonLocalisation;

 protected:
  // Translates the caption, then hides the boot-error group.
  void OnCreate() override;
};

}  // namespace tv::tmpl
