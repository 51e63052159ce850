/*
 * Fills the splash's captions from authored translation lists and switches its boot-error group.
 * One helper serves each translated caption, leaving the authored text when no entry fits the
 * player's language. The error texts are translated only when BootError shows the group, not at
 * creation.
 */
#include "template/startup/logo_splash.hpp"

#include "framework/localisation/locale.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/text.hpp"

namespace tv::tmpl {

TV_TYPE(LogoSplash::Translation, void, "Tarvolin", TV_NESTED_IN(LogoSplash))
  TV_FIELD(language)
  TV_FIELD(text)
TV_TYPE_END

TV_TYPE(LogoSplash, framework::FrameworkBehaviour, "Tarvolin")
  TV_FIELD(loadingText)
  TV_FIELD(versionText)
  TV_FIELD(loadingTextLocalisation)
  TV_FIELD(bootError)
  TV_FIELD(bootErrorButton)
  TV_FIELD(bootErrorText)
  TV_FIELD(bootErrorButtonText)
  TV_FIELD(bootErrorLocalisation)
  TV_FIELD(bootErrorButtonLocalisation)
TV_TYPE_END

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The label takes the player's translation when there is one; otherwise it keeps its authored text.
void Translate(const platform::Ref<platform::Text>& label, const std::vector<LogoSplash::Translation>& translations) {
  platform::Text* live = label.get();
  if (live == nullptr || translations.empty()) return;
  if (const std::string* text = LogoSplash::FindTranslation(translations, framework::Locale::Language()))
    live->set_text(*text);
}

}  // namespace

const std::string* LogoSplash::FindTranslation(const std::vector<Translation>& translations,
                                               const std::string& language) {
  for (const Translation& translation : translations)
    if (Lower(translation.language) == language) return &translation.text;
  return nullptr;
}

void LogoSplash::OnCreate() {
  framework::FrameworkBehaviour::OnCreate();
  Translate(loadingText, loadingTextLocalisation);
  if (platform::SceneObject* group = bootError.get()) group->SetActive(false);
}

void LogoSplash::SetVersionText(const std::string& value) {
  if (platform::Text* label = versionText.get()) label->set_text(value);
}

void LogoSplash::BootError(std::function<void()> onButtonPressed) {
  if (platform::SceneObject* group = bootError.get()) group->SetActive(true);
  Translate(bootErrorText, bootErrorLocalisation);
  platform::Button* button = bootErrorButton.get();
  // Without a button the handler is dropped, but the group and its error text have already been
  // dealt with.
  if (button == nullptr) return;
  Translate(bootErrorButtonText, bootErrorButtonLocalisation);
  // An empty function is not added, since calling one throws std::bad_function_call.
  if (onButtonPressed) button->onClick += platform::Delegate<void()>(std::move(onButtonPressed));
}

}  // namespace tv::tmpl
