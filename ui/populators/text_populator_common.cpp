/*
 * Takes a text node's string to a plain or rich label, by polling. Setup makes element values over
 * the node, with the widget's present state as defaults; Refresh then applies the style, gets the
 * string from NodeText and passes it to SetText, which applies the case mode and writes only a
 * difference. The rich level also steps its reveal between the style setters and the text.
 * Register after setup goes through Rebind, which remakes the values or drops textValue, and
 * Refresh does nothing while textValue is null.
 */
#include "ui/populators/text_populator_common.hpp"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "framework/device/time_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::populators {

TV_TYPE(UiTextPopulatorCommon, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(mode)
TV_TYPE_END

namespace {
// Both SourceText overloads return a reference, so the empty result needs storage that outlives
// the call.
const std::string kNoText;
}  // namespace

const std::string& SourceText(const UiPopulator::LocalisationValue& value) {
  const LocalisationStringPtr& text = value.ValueReference();
  return text ? text->ValueReference() : kNoText;
}

const std::string& SourceText(const UiPopulator::StringValue& value) {
  const std::optional<std::string>& text = value.ValueReference();
  return text ? *text : kNoText;
}

// The result may alias either argument, so both must stay alive and unchanged while it is in use.
// With no prefix or suffix assigned, "Score" comes back as `source` itself, while "Score {0}" goes
// through Format into `buffer`.
const std::string& FormatNodeText(UiDataStorageNodeTextCommon& node, const std::string& source, std::string& buffer) {
  // Only the two plain kinds are known to format this way; kinds that compute
  // their text may do anything, so they always format.
  const std::type_info& kind = typeid(node);
  // typeid matches the exact class, so a class derived from either kind still goes to Format; a
  // dynamic_cast would let it take the shortcut.
  if (kind == typeid(UiDataStorageNodeText) || kind == typeid(UiDataStorageNodeRawText)) {
    if (node.bypassFormatting) return source;
    // One '{' anywhere is enough to call Format, even if it opens no placeholder; the shortcut is
    // only for text that has nothing to substitute.
    if (source.find('{') == std::string::npos && !node.prefix.Assigned() && !node.suffix.Assigned()) return source;
  }
  buffer = node.Format(source);
  return buffer;
}

// 14.9 gives 14 and -3.7 gives -3. Infinities pass through unchanged, so a caller that needs an
// int must still limit the range.
float TruncatedFontSize(float size) {
  if (std::isnan(size)) return 0;
  return std::trunc(size);
}

namespace {
// A size for a whole-number setter, kept inside its range.
int WholeFontSize(float size) {
  const float t = TruncatedFontSize(size);
  // With a 32-bit int the maximum rounds up to 2147483648 as a float, one past the range, so the
  // test has to be >=. NaN would fail both comparisons and reach the undefined int conversion, but
  // TruncatedFontSize has already made it 0.
  if (t >= float(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= float(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(t);
}
}  // namespace

UiTextPopulatorCommon::UiTextPopulatorCommon() = default;
UiTextPopulatorCommon::~UiTextPopulatorCommon() = default;

// Holds a single cached conversion, so polling an unchanged text converts nothing. AsIs returns
// early and leaves the cache alone: going back to the former case with the same text and culture
// is still a hit.
const std::string& UiTextPopulatorCommon::ModeFormat(const std::string& text) {
  if (mode == DisplayMode::AsIs) return text;
  // Tested before the conversion, whose conditional would treat a value outside the enum as
  // LowerCase.
  if (mode != DisplayMode::UpperCase && mode != DisplayMode::LowerCase) {
    throw InvalidOperationException("Unsupported display mode: " + platform::EnumToString(mode));
  }
  const platform::Culture& culture = platform::Culture::Current();
  // The culture is compared by address, so a hit needs the same Culture object. caseCulture_
  // starts null, which keeps the first conversion from matching the empty cache.
  if (caseCulture_ == &culture && caseMode_ == mode && caseInput_ == text) return caseOutput_;
  caseOutput_ = mode == DisplayMode::UpperCase ? platform::ToUpper(text, culture) : platform::ToLower(text, culture);
  caseInput_ = text;
  caseMode_ = mode;
  caseCulture_ = &culture;
  return caseOutput_;
}

// ---- plain level ------------------------------------------------------------------

template <class N, class D, class E>
bool UiPlainTextPopulatorCommon<N, D, E>::Setup() {
  if (!text || !this->textData) return false;
  Initialise();
  return true;
}

template <class N, class D, class E>
void UiPlainTextPopulatorCommon<N, D, E>::Initialise() {
  N& node = *this->textData;
  platform::Text& widget = *text;
  // The widget offers no scale to fall back on, so the default is 1, which leaves the size as it
  // is.
  this->fontScale = std::make_unique<UiPopulator::FloatValue>(node.fontScale, 1.0f);
  this->textValue = std::make_unique<E>(node.text, widget.text());
  this->colourValue = std::make_unique<UiPopulator::ColourValue>(node.colour, widget.color());
  fontValue = std::make_unique<UiPopulator::FontValue>(node.font, widget.fontRef());
  fontStyle =
      std::make_unique<UiPopulator::EnumerationValue<FontStyle>>(node.fontStyle, FontStyle(int(widget.fontStyle())));
  scaled_ = platform::Ref<ScaledText>(dynamic_cast<ScaledText*>(&widget));
  // A ScaledText gives its target size as the default, the same field that RefreshStyle writes.
  // For any other widget the cast yields null and the target is neither read nor written.
  const float size = scaled_ ? float(scaled_->targetFontSize) : float(widget.fontSize());
  this->fontSize = std::make_unique<UiPopulator::FloatValue>(node.fontSize, size);
}

template <class N, class D, class E>
void UiPlainTextPopulatorCommon<N, D, E>::Rebind() {
  if (this->textData && text) {
    Initialise();
  } else {
    // Dropping this one value is enough to stop Refresh, which tests it before it reads the
    // others.
    this->textValue.reset();
  }
}

template <class N, class D, class E>
void UiPlainTextPopulatorCommon<N, D, E>::RefreshStyle(platform::Text& widget) {
  widget.set_font(fontValue->Value());
  widget.set_fontStyle(platform::FontStyle(int(fontStyle->Value())));
  widget.set_color(this->colourValue->Value());
  // The scale is applied before the fraction is cut: 10.5 x 2 gives 21, where truncating first
  // would give 20.
  const int size = WholeFontSize(this->fontSize->Value() * this->fontScale->Value());
  widget.set_fontSize(size);
  if (ScaledText* scaled = scaled_.get()) scaled->targetFontSize = size;
}

template <class N, class D, class E>
void UiPlainTextPopulatorCommon<N, D, E>::Refresh() {
  platform::Text* widget = text.get();
  // A widget destroyed since, or a binding cleared after setup: nothing to show.
  if (widget == nullptr || !this->textData || !this->textValue) return;
  RefreshStyle(*widget);
  SetText(this->NodeText());
}

template <class N, class D, class E>
void UiPlainTextPopulatorCommon<N, D, E>::SetText(const std::string& newText) {
  platform::Text* widget = text.get();
  if (widget == nullptr) return;
  const std::string& s = this->ModeFormat(newText);
  // The comparison needs the converted string, since that is what the widget holds. Comparing "ok"
  // with a shown "OK" would write in every refresh.
  if (s == widget->text()) return;
  widget->set_text(s);
}

// ---- rich level -------------------------------------------------------------------

template <class N, class D, class E>
bool UiRichTextPopulatorCommon<N, D, E>::Setup() {
  if (!text || !this->textData) return false;
  Initialise();
  return true;
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::Initialise() {
  N& node = *this->textData;
  platform::RichTextLabel& widget = *text;
  this->fontScale = std::make_unique<UiPopulator::FloatValue>(node.fontScale, 1.0f);
  this->textValue = std::make_unique<E>(node.text, widget.text());
  this->colourValue = std::make_unique<UiPopulator::ColourValue>(node.colour, widget.color());
  fontValue = std::make_unique<UiPopulator::RichTextFontValue>(node.richTextFont, widget.fontRef());
  fontStyle = std::make_unique<UiPopulator::EnumerationValue<RichTextFontStyles>>(
      node.richTextFontStyle, RichTextFontStyles(int(widget.fontStyles())));
  scaled_ = platform::Ref<ScaledRichText>(dynamic_cast<ScaledRichText*>(&widget));
  const float size = scaled_ ? scaled_->targetFontSize : widget.fontSize();
  this->fontSize = std::make_unique<UiPopulator::FloatValue>(node.fontSize, size);
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::Rebind() {
  if (this->textData && text) {
    Initialise();
  } else {
    this->textValue.reset();
  }
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::RefreshStyle(platform::RichTextLabel& widget) {
  widget.set_color(this->colourValue->Value());
  widget.set_font(fontValue->Value());
  widget.set_fontStyles(platform::FontStyles(int(fontStyle->Value())));
  // Runs before Refresh sets the text, so when the text changes, SetText resets the timer and
  // count after this step, and the new text's delay loses nothing to the current frame.
  RevealStep(widget);
  const float size = this->ScaledFontSize();
  // With auto sizing on, the widget's own size is left alone, but a scaled label still receives
  // the target below.
  if (!widget.enableAutoSizing()) widget.set_fontSize(size);
  if (ScaledRichText* scaled = scaled_.get()) scaled->targetFontSize = size;
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::RevealStep(platform::RichTextLabel& widget) {
  if (displayMode == DisplayMode::None) return;
  UiManager* manager = this->textData ? this->textData->Manager() : nullptr;
  // A node outside any UI manager's data still reveals, in the same capped UI time.
  const float dt = manager ? manager->DeltaTime() : framework::TimeHelper::CappedUnscaledDeltaTime();
  // Each step either counts the delay down or the reveal up, never both. With a delay of 0.1, a
  // rate of 20 and steps of 0.04 s, the timer goes 0.06, 0.02, -0.02; the fourth step adds 0.8 to
  // the count and shows one unit. The overshoot is not carried into the count.
  if (displayTimer > std::numeric_limits<float>::denorm_min()) {
    displayTimer -= dt;
  } else {
    displayCount += dt * displayRate;
  }
  WriteVisibleLimit(widget);
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::WriteVisibleLimit(platform::RichTextLabel& widget) {
  // Written as a negated < so that a NaN count also returns here, before the int conversion. Past
  // the end the last limit written stays on the widget.
  if (!(displayCount < kRevealEnd)) return;
  // Rounding up shows a unit as soon as it has begun: 0 gives none, 0.32 gives 1 and 1.28 gives 2.
  const int visible = int(std::ceil(displayCount));
  if (displayMode == DisplayMode::Characters) {
    widget.set_maxVisibleCharacters(visible);
  } else if (displayMode == DisplayMode::Words) {
    widget.set_maxVisibleWords(visible);
  }
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::Refresh() {
  platform::RichTextLabel* widget = text.get();
  if (widget == nullptr || !this->textData || !this->textValue) return;
  RefreshStyle(*widget);
  SetText(this->NodeText());
}

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::SetText(const std::string& newText) {
  platform::RichTextLabel* widget = text.get();
  if (widget == nullptr) return;
  const std::string& s = this->ModeFormat(newText);
  if (s == widget->text()) return;
  // An equal text has returned above, so polling does not restart a reveal. The limit drops to 0
  // before the new string is set; otherwise the new text would start under the old text's limit.
  if (displayMode != DisplayMode::None) {
    displayTimer = displayDelay;
    displayCount = 0;
    WriteVisibleLimit(*widget);
  }
  widget->set_text(s);
}

namespace {
// Only a framework rich text that offers preview overrides gets them.
template <class TRich>
void PreviewLook(TRich& widget, UiDataStorageNodeTextCommon& node) {
  // The branch is discarded for a widget type without these setters, which works only because
  // TRich is a template parameter: outside a template the discarded calls would still have to
  // compile.
  if constexpr (requires {
                  widget.set_overrideFontAsset(platform::AssetRef<platform::RichTextFont>());
                  widget.set_overrideFontColour(std::optional<platform::Color>());
                }) {
    // Both overrides are written whether or not the node has a value, so unassigning a font or
    // colour also removes the earlier preview.
    widget.set_overrideFontAsset(node.richTextFont.Assigned() ? node.richTextFont.Value()
                                                              : platform::AssetRef<platform::RichTextFont>());
    widget.set_overrideFontColour(node.colour.Assigned() ? std::optional<platform::Color>(node.colour.Value())
                                                         : std::nullopt);
  }
}
}  // namespace

template <class N, class D, class E>
void UiRichTextPopulatorCommon<N, D, E>::OnEditorRefresh() {
  auto* widget = dynamic_cast<TarvolinRichText*>(text.get());
  if (widget == nullptr || !this->textData) return;
  PreviewLook(*widget, *this->textData);
}

// The member definitions are visible only in this source file, so a further node kind needs a line
// here and a matching extern line in the header, or its users fail to link.
#define TV_TEXT_POPULATOR_LEVELS_(Node, Data, Element)                     \
  template class UiTextPopulatorCommonOf<Node, Data, Element>;             \
  template class UiPlainTextPopulatorCommon<Node, Data, Element>;          \
  template class UiRichTextPopulatorCommon<Node, Data, Element>;
TV_TEXT_POPULATOR_LEVELS_(UiDataStorageNodeText, UiDataStorageNode::LocalisationValue, UiPopulator::LocalisationValue)
TV_TEXT_POPULATOR_LEVELS_(UiDataStorageNodeRawText, UiDataStorageNode::StringValue, UiPopulator::StringValue)
#undef TV_TEXT_POPULATOR_LEVELS_

}  // namespace tv::ui::populators
