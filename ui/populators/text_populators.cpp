/*
 * Registers the concrete text populators for reflection and gives two of them their own behaviour.
 * The typewriter lets the plain refresh write the whole text, then blanks a text it has not yet
 * started on and has a routine refill it frame by frame. The 3-D populator binds its node and mesh
 * itself and writes the formatted string without case mode or style.
 */
#include "ui/populators/text_populators.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"

namespace tv::ui::populators {

// The types below name UiTextPopulatorCommon as their base and skip the template levels between,
// so each has to list the fields of those levels itself.
#define TV_TEXT_POPULATOR_FIELDS_ \
  TV_FIELD(textData)              \
  TV_FIELD(text)
#define TV_RICH_TEXT_POPULATOR_FIELDS_ \
  TV_TEXT_POPULATOR_FIELDS_            \
  TV_FIELD(displayMode)                \
  TV_FIELD(displayRate)                \
  TV_FIELD(displayDelay)               \
  TV_RUNTIME_FIELD(displayTimer)       \
  TV_RUNTIME_FIELD(displayCount)

TV_TYPE(UiTextPopulator, UiTextPopulatorCommon, "Tarvolin.UI")
  TV_TEXT_POPULATOR_FIELDS_
TV_TYPE_END

TV_TYPE(UiRichTextPopulator, UiTextPopulatorCommon, "Tarvolin.UI")
  TV_RICH_TEXT_POPULATOR_FIELDS_
TV_TYPE_END

TV_TYPE(UiRawTextPopulator, UiTextPopulatorCommon, "Tarvolin.UI")
  TV_TEXT_POPULATOR_FIELDS_
TV_TYPE_END

TV_TYPE(UiRawRichTextPopulator, UiTextPopulatorCommon, "Tarvolin.UI")
  TV_RICH_TEXT_POPULATOR_FIELDS_
TV_TYPE_END

TV_TYPE(UiTypewriteTextPopulator, UiTextPopulator, "Tarvolin.UI")
  TV_FIELD(letterPause)
TV_TYPE_END

TV_TYPE(Ui3dTextPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(textData)
  TV_FIELD(textMesh)
TV_TYPE_END

#undef TV_RICH_TEXT_POPULATOR_FIELDS_
#undef TV_TEXT_POPULATOR_FIELDS_

// ---- typewriter ---------------------------------------------------------------------

UiTypewriteTextPopulator::~UiTypewriteTextPopulator() = default;

void UiTypewriteTextPopulator::Refresh() {
  UiTextPopulator::Refresh();
  Typewrite();
}

void UiTypewriteTextPopulator::Typewrite() {
  platform::Text* widget = text.get();
  if (widget == nullptr) return;
  const std::string& shown = widget->text();
  if (shown.empty()) return;
  // The plain refresh wrote the whole text again; the running reveal goes on.
  if (typewrite && shown == typewrite->FullText()) return;
  // The old routine reads `typewrite` at each step, so it has to stop before the animation is
  // replaced; otherwise two routines would advance the new one.
  if (reveal_.IsRunning()) StopRoutine(reveal_);
  typewrite = std::make_unique<media::AnimationTypewrite>(shown, letterPause);
  // Hides the whole text that the plain refresh has just written, until the routine puts back the
  // revealed part.
  widget->set_text(std::string());
  reveal_ = StartRoutine(Reveal());
}

// The widget is written after Update and before Complete is tested again, so the step that ends
// the reveal also shows its last part. The widget is looked up at each step because it may go away
// between frames.
platform::StepRoutine UiTypewriteTextPopulator::Reveal() {
  typewrite->Play();
  while (!typewrite->Complete()) {
    typewrite->Update(platform::Time::DeltaTime());
    if (platform::Text* widget = text.get()) widget->set_text(typewrite->Text());
    co_yield platform::NextFrame{};
  }
}

// ---- 3-D text -------------------------------------------------------------------------

Ui3dTextPopulator::~Ui3dTextPopulator() = default;

void Ui3dTextPopulator::Register(UiDataStorageNode* node) {
  textData = BindNode<UiDataStorageNodeText>(node);
  // Before setup only the node is kept; Setup makes the value from it later.
  if (!WasSetup()) return;
  if (textData && textMesh) {
    textValue = std::make_unique<LocalisationValue>(textData->text, textMesh->text());
  } else {
    textValue.reset();
  }
}

bool Ui3dTextPopulator::Setup() {
  if (!textMesh || !textData) return false;
  textValue = std::make_unique<LocalisationValue>(textData->text, textMesh->text());
  return true;
}

void Ui3dTextPopulator::Refresh() {
  platform::TextMesh* mesh = textMesh.get();
  if (mesh == nullptr || !textData || !textValue) return;
  mesh->set_text(FormatNodeText(*textData, SourceText(*textValue), formatted_));
}

}  // namespace tv::ui::populators
