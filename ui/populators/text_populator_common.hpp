// The text populators' shared levels: a text node's string, passed through the
// node's formatting and the populator's case mode, in the node's colour, font,
// style and size, each falling back to what the widget was authored with.
// The plain level writes the toolkit's plain text, the rich level its rich
// label and can reveal a new text gradually, by characters or by words.
//
// All of them poll: a refresh in every enabled frame rebuilds the string and
// writes it only when it differs from the widget's. An unchanged plain text
// costs no allocation; one that the node's formatting changes (substitutions,
// prefix, suffix, computed kinds) is built anew by the node in every frame.
#pragma once

#include <memory>
#include <string>

#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/uikit/rich_text.hpp"
#include "platform/uikit/text.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::populators {

// The string a text element value shows before formatting: the localised
// text, or the raw string ("" for none). Valid until the value next changes.
const std::string& SourceText(const UiPopulator::LocalisationValue& value);
const std::string& SourceText(const UiPopulator::StringValue& value);

// node.Format(source), without building a copy when the formatting of the
// node's own kind would hand the text back unchanged. The result is `source`
// or `buffer`.
const std::string& FormatNodeText(UiDataStorageNodeTextCommon& node, const std::string& source, std::string& buffer);

// The whole-number part (toward zero) of a font size; 0 for a size that is not a number.
float TruncatedFontSize(float size);

class UiTextPopulatorCommon : public UiPopulator {
  TV_REFLECTABLE(UiTextPopulatorCommon);

 public:
  enum class DisplayMode { AsIs = 0, UpperCase = 1, LowerCase = 2 };
  TV_NESTED_ENUM(DisplayMode, AsIs, UpperCase, LowerCase)

  ~UiTextPopulatorCommon() override;

  DisplayMode mode = DisplayMode::AsIs;
  std::unique_ptr<ColourValue> colourValue;
  std::unique_ptr<FloatValue> fontSize;
  std::unique_ptr<FloatValue> fontScale;

  // The text in the case `mode` asks for, by the current culture's rules; the
  // result stays valid until the next call. InvalidOperationException
  // "Unsupported display mode: " with the mode's name (its number without one).
  const std::string& ModeFormat(const std::string& text);

 protected:
  UiTextPopulatorCommon();

  // truncate(fontSize x fontScale).
  float ScaledFontSize() const { return TruncatedFontSize(fontSize->Value() * fontScale->Value()); }

  std::string formatted_;

 private:
  // The last case conversion: redone only for another text, mode or culture.
  std::string caseInput_;
  std::string caseOutput_;
  DisplayMode caseMode_ = DisplayMode::AsIs;
  const platform::Culture* caseCulture_ = nullptr;
};

// The level that knows the node kind and its text value.
template <class TNodeText, class TDataValue, class TElementValue>
class UiTextPopulatorCommonOf : public UiTextPopulatorCommon {
 public:
  // May be none.
  platform::AssetRef<TNodeText> textData;
  std::unique_ptr<TElementValue> textValue;

  UiDataStorageNode* Node() const override { return textData.get(); }
  // None clears the binding; InvalidCastException for another kind (the
  // binding stays). A populator already set up rebuilds its values over the
  // new node, so none of them points into the old one.
  void Register(UiDataStorageNode* node) override {
    textData = BindNode<TNodeText>(node);
    if (WasSetup()) Rebind();
  }

 protected:
  UiTextPopulatorCommonOf() = default;

  // The node's text through its formatting (not yet in `mode`).
  const std::string& NodeText() { return FormatNodeText(*textData, SourceText(*textValue), this->formatted_); }
  // A new node after setup: the element values again, or none without a node.
  virtual void Rebind() = 0;
};

// The plain level: the toolkit's plain text.
template <class TNodeText, class TDataValue, class TElementValue>
class UiPlainTextPopulatorCommon : public UiTextPopulatorCommonOf<TNodeText, TDataValue, TElementValue> {
 public:
  platform::Ref<platform::Text> text;
  std::unique_ptr<UiPopulator::FontValue> fontValue;
  std::unique_ptr<UiPopulator::EnumerationValue<FontStyle>> fontStyle;

  // The widget's string becomes the text in `mode`, when that differs.
  void SetText(const std::string& newText);

 protected:
  UiPlainTextPopulatorCommon() = default;

  bool Setup() override;
  void Refresh() override;
  void Rebind() override;
  // The element values over the node, with the widget's state as defaults.
  virtual void Initialise();
  // Font, style, colour and size.
  void RefreshStyle(platform::Text& widget);

 private:
  platform::Ref<ScaledText> scaled_;
};

enum class RichTextDisplayMode { None = 0, Characters = 1, Words = 2 };
TV_ENUM(RichTextDisplayMode, None, Characters, Words)

// The rich level: the toolkit's rich label, with the gradual reveal.
template <class TNodeText, class TDataValue, class TElementValue>
class UiRichTextPopulatorCommon : public UiTextPopulatorCommonOf<TNodeText, TDataValue, TElementValue> {
 public:
  using DisplayMode = RichTextDisplayMode;
  // Past this count the visible limit is left alone.
  static constexpr float kRevealEnd = 99999;

  platform::Ref<platform::RichTextLabel> text;
  DisplayMode displayMode = DisplayMode::None;
  // Characters or words per second of UI time.
  float displayRate = 20;
  // Seconds of UI time before a new text starts to show.
  float displayDelay = 0;
  float displayTimer = 0;
  float displayCount = 0;
  std::unique_ptr<UiPopulator::RichTextFontValue> fontValue;
  std::unique_ptr<UiPopulator::EnumerationValue<RichTextFontStyles>> fontStyle;

  // The widget's string becomes the text in `mode`: at once without a reveal;
  // with one, only when it differs, and the reveal starts again.
  void SetText(const std::string& newText);
  // Outside play: on a framework rich text, the node's rich font and colour
  // as the widget's preview overrides (none where the node has none).
  void OnEditorRefresh() override;

 protected:
  UiRichTextPopulatorCommon() = default;

  bool Setup() override;
  void Refresh() override;
  void Rebind() override;
  virtual void Initialise();
  // Colour, font, style, the reveal step and the size.
  void RefreshStyle(platform::RichTextLabel& widget);
  void RevealStep(platform::RichTextLabel& widget);
  void WriteVisibleLimit(platform::RichTextLabel& widget);

 private:
  platform::Ref<ScaledRichText> scaled_;
};

#define TV_TEXT_POPULATOR_LEVELS_(Node, Data, Element)                            \
  extern template class UiTextPopulatorCommonOf<Node, Data, Element>;             \
  extern template class UiPlainTextPopulatorCommon<Node, Data, Element>;          \
  extern template class UiRichTextPopulatorCommon<Node, Data, Element>;
TV_TEXT_POPULATOR_LEVELS_(UiDataStorageNodeText, UiDataStorageNode::LocalisationValue, UiPopulator::LocalisationValue)
TV_TEXT_POPULATOR_LEVELS_(UiDataStorageNodeRawText, UiDataStorageNode::StringValue, UiPopulator::StringValue)
#undef TV_TEXT_POPULATOR_LEVELS_

}  // namespace tv::ui::populators
