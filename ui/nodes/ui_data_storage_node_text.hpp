// Text nodes: what a text widget shows and how. Widgets show Format(text):
// placeholders "{identifier}" filled from the substitution sources, then the
// prefix and the suffix. Kinds that compute their text derive from the raw
// kind and pass their text through the base FormatText.
//
//   title->text.SetValue(std::string("Hello {player}"));
//   title->Format(title->AssignedText());      // "Hello Ann"
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/serialisation_callbacks.hpp"
#include "ui/data/typed_values.hpp"

namespace tv::ui {

class UiDataStorageNodeTextCommon : public UiDataStorageNode,
                                    public IUiDataStorageTextSubstitution,
                                    public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(UiDataStorageNodeTextCommon);

 public:
  // How deep text sources may expand each other; deeper placeholders stay as
  // written (sources that name each other in a cycle end there).
  static constexpr int kMaxSubstitutionDepth = 8;

  ~UiDataStorageNodeTextCommon() override;

  StringValue prefix;
  StringValue suffix;
  // The look, applied by the text widgets; the node never reads it.
  ColourValue colour;
  FontValue font;
  RichTextFontValue richTextFont;
  // The rich-text font under the name panel code knows it by (authored data may use either).
  RichTextFontValue& proFont() { return richTextFont; }
  const RichTextFontValue& proFont() const { return richTextFont; }
  FontStyleValue fontStyle;
  RichTextFontStyleValue richTextFontStyle;
  FloatValue fontSize;
  FloatValue fontScale;
  // The substitution sources, first match wins. Absent entries and nodes that
  // are no source are passed over.
  std::vector<platform::Ref<UiDataStorageNode>> substitutionList;
  // Older authored forms, merged into substitutionList after load.
  std::vector<platform::Ref<UiDataStorageNodeTextCommon>> substitutionTextList;
  std::vector<platform::Ref<UiDataStorageNodeStringValue>> substitutionStringList;
  std::vector<platform::Ref<UiDataStorageNodeLocalisationValue>> substitutionLocalisationList;
  bool bypassFormatting = false;

  bool Assigned() const override = 0;
  std::string AssignedText() override = 0;
  std::string SubstitutionIdentifier() const override { return identifier; }
  // The input unchanged with bypassFormatting, else FormatText.
  std::string Format(const std::string& originalText) override;
  virtual void OnBeforeSerialize() {}
  virtual void OnAfterDeserialize();
  // Substitutions, then prefix and suffix (which are not searched).
  virtual std::string FormatText(const std::string& originalText);

  void OnBeforeSave() override { OnBeforeSerialize(); }
  void OnAfterLoad() override { OnAfterDeserialize(); }
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 protected:
  UiDataStorageNodeTextCommon() = default;

  // Placeholders replaced by their sources' formatted texts; inserted text is
  // not searched again. A "{" without a "}" keeps the rest as written.
  std::string ProcessSubstitutions(const std::string& original);

 private:
  IUiDataStorageTextSubstitution* FindSource(std::string_view identifier) const;
};

// The text node with its typed text value.
template <class TValue>
class UiDataStorageNodeTextCommonOf : public UiDataStorageNodeTextCommon {
 public:
  TValue text;

  void RemapReferences(ReferenceMap& referenceMap) override {
    UiDataStorageNodeTextCommon::RemapReferences(referenceMap);
    text.RemapReference(referenceMap);
  }
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override {
    UiDataStorageNodeTextCommon::ForEachNodeReference(visit);
    visit(text.ReferenceNode(), "text");
  }

 protected:
  UiDataStorageNodeTextCommonOf() = default;
};

// An unlocalised text.
class UiDataStorageNodeRawText : public UiDataStorageNodeTextCommonOf<UiDataStorageNode::StringValue> {
  TV_REFLECTABLE(UiDataStorageNodeRawText);

 public:
  UiDataStorageNodeRawText() = default;
  bool Assigned() const override { return text.Assigned(); }
  // Absent text reads as "". InvalidOperationException while no source has a value.
  std::string AssignedText() override { return text.Value().value_or(std::string()); }
};

// A localised text: its key converts with the UI manager's converter and
// converts again after a language change.
class UiDataStorageNodeText : public UiDataStorageNodeTextCommonOf<UiDataStorageNode::LocalisationValue> {
  TV_REFLECTABLE(UiDataStorageNodeText);

 public:
  UiDataStorageNodeText() = default;
  ~UiDataStorageNodeText() override;
  bool Assigned() const override { return text.Assigned(); }
  // The translation of the key.
  std::string AssignedText() override;

  // NullReferenceException without a UI manager.
  void OnInitialise(UiDataStorageNode* original) override;
  void OnShutdown() override;
  void OnLanguageChanged();

 private:
  platform::Ref<UiManager> subscribedTo_;
};

}  // namespace tv::ui
