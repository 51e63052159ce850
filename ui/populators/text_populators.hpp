// The text populators placed on widgets: a localised or raw text node shown in
// a plain text or a rich label, a localised text revealed letter by letter
// (typewriter), and a localised text on a 3-D text mesh. All poll; none
// writes into its node.
//
//   label: UiTextPopulator { textData: <text node>, text: <Text>, mode: UpperCase }
//   node->text.SetValue("key_score");   // the label shows the translation in capitals
#pragma once

#include <memory>
#include <string>

#include "media/timeline/animation_typewrite.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/uikit/text_mesh.hpp"
#include "ui/populators/text_populator_common.hpp"

namespace tv::ui::populators {

class UiTextPopulator
    : public UiPlainTextPopulatorCommon<UiDataStorageNodeText, UiDataStorageNode::LocalisationValue,
                                        UiPopulator::LocalisationValue> {
  TV_REFLECTABLE(UiTextPopulator);

 public:
  UiTextPopulator() = default;
};

class UiRichTextPopulator
    : public UiRichTextPopulatorCommon<UiDataStorageNodeText, UiDataStorageNode::LocalisationValue,
                                       UiPopulator::LocalisationValue> {
  TV_REFLECTABLE(UiRichTextPopulator);

 public:
  UiRichTextPopulator() = default;
};

class UiRawTextPopulator
    : public UiPlainTextPopulatorCommon<UiDataStorageNodeRawText, UiDataStorageNode::StringValue,
                                        UiPopulator::StringValue> {
  TV_REFLECTABLE(UiRawTextPopulator);

 public:
  UiRawTextPopulator() = default;
};

class UiRawRichTextPopulator
    : public UiRichTextPopulatorCommon<UiDataStorageNodeRawText, UiDataStorageNode::StringValue,
                                       UiPopulator::StringValue> {
  TV_REFLECTABLE(UiRawRichTextPopulator);

 public:
  UiRawRichTextPopulator() = default;
};

// After each refresh a new text (one the running reveal is not of) starts a
// reveal from nothing, one character per letter pause in game time; the
// widget shows the revealed part from the same frame on. A negative pause
// shows the whole text from the next refresh.
class UiTypewriteTextPopulator : public UiTextPopulator {
  TV_REFLECTABLE(UiTypewriteTextPopulator);

 public:
  UiTypewriteTextPopulator() = default;
  ~UiTypewriteTextPopulator() override;

  float letterPause = 0;
  // The running (or last) reveal; none before the first text.
  std::unique_ptr<media::AnimationTypewrite> typewrite;

 protected:
  void Refresh() override;

 private:
  void Typewrite();
  platform::StepRoutine Reveal();

  platform::RoutineHandle reveal_;
};

// A localised text node on a 3-D text mesh: the formatted text only, written
// in every refresh (the mesh ignores an unchanged text).
class Ui3dTextPopulator : public UiPopulator {
  TV_REFLECTABLE(Ui3dTextPopulator);

 public:
  Ui3dTextPopulator() = default;
  ~Ui3dTextPopulator() override;

  // May be none.
  platform::AssetRef<UiDataStorageNodeText> textData;
  platform::Ref<platform::TextMesh> textMesh;
  std::unique_ptr<LocalisationValue> textValue;

  UiDataStorageNode* Node() const override { return textData.get(); }
  // As the other text populators: none clears, another kind is an invalid cast.
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  std::string formatted_;
};

}  // namespace tv::ui::populators
