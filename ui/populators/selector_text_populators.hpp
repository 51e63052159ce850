// Texts that follow a selector node's state: each record names one state and
// a text node whose string and colour (and, on a rich label, font) show while
// that state is current. Without a matching record the widget's authored text,
// colour and font come back. The first record whose name equals the state
// string exactly wins; a state string joined with "|" is matched whole.
//
//   label: UiSelectorPopulatorText { selectorData: <toggle>, text: <Text>,
//          stateList: [ { state: "On", textData: <text "key_on"> },
//                       { state: "Off", textData: <text "key_off"> } ] }
//   toggle->CurrentBooleanState(false);   // next frame the label shows key_off's translation
//
// All four members poll and write colour and text (and font) in every enabled
// frame; an unchanged text is compared, not copied, so the frame costs no
// allocation unless the node's formatting (substitutions, prefix, suffix)
// builds the text anew.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/rich_text.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "platform/uikit/text.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui::populators {

// The case a rich member shows its text in.
enum class SelectorRichTextDisplayMode { AsIs = 0, UpperCase = 1, LowerCase = 2 };
TV_ENUM(SelectorRichTextDisplayMode, AsIs, UpperCase, LowerCase)

// The family's root: the records, the widget's state at set-up and the
// per-frame search. TFont is the widget's font reference.
template <class TNodeText, class TDataValue, class TFont>
class UiSelectorPopulatorTextCommon : public UiSelectorPopulator {
  static_assert(std::is_same_v<decltype(TNodeText::text), TDataValue>, "the node's text is of the data value kind");

 public:
  using NodeType = TNodeText;
  using FontType = TFont;

  // One authored record: a state's name and the text node shown in it.
  class State {
   public:
    virtual ~State() = default;

    std::string state;
    // May be none; a record without a node never matches.
    platform::AssetRef<TNodeText> textData;
    // Made at set-up.
    std::shared_ptr<UiPopulator::ColourValue> colourValue;

    // The node's text before its formatting ("" before set-up).
    virtual const std::string& TextValue() const = 0;
    virtual const TFont& FontValue() const = 0;

   protected:
    State() = default;
    State(const State&) = default;
    State& operator=(const State&) = default;
  };

  // A member's own record list seen through the common record.
  class StateListView {
   public:
    StateListView() = default;
    template <class TState>
    explicit StateListView(std::vector<TState>& list) : data_(list.data()), size_(list.size()), at_(&At<TState>) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    State& operator[](std::size_t index) const { return at_(data_, index); }

   private:
    template <class TState>
    static State& At(void* data, std::size_t index) {
      return static_cast<TState*>(data)[index];
    }
    void* data_ = nullptr;
    std::size_t size_ = 0;
    State& (*at_)(void*, std::size_t) = nullptr;
  };

  ~UiSelectorPopulatorTextCommon() override = default;

  // The widget's state at set-up.
  std::string defaultText;
  platform::Color defaultColour = platform::Color::white;
  TFont defaultFont{};
  const std::string& DefaultText() const { return defaultText; }
  const TFont& DefaultFont() const { return defaultFont; }

  virtual StateListView StateList() = 0;

  // The first record named exactly `stateString`; none when there is none or
  // when that record has no text node or no values yet.
  State* FindState(const std::string& stateString);

  // Re-targets to another selector (InvalidCastException for another kind),
  // then every record takes the last node of its kind in the selector's
  // reference list whose identifier is that of the record's node. After
  // set-up a record that changed node gets its values again over the new one.
  void Register(UiDataStorageNode* node) override;
  // NotImplementedException: a template's trimmer may not list these.
  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override;

 protected:
  UiSelectorPopulatorTextCommon() = default;

  // A bound selector, a record list and the widget; then Initialise.
  bool Setup() override;
  void Refresh() override;
  // Writes the widget for the record (none: the widget's state at set-up).
  virtual void Refresh(State* record) = 0;
  virtual bool HasWidget() const = 0;
  // The level's defaults from the widget, then every record's values.
  void Initialise();
  virtual void ReadDefaults() = 0;
  // A record's element values over its node, with the set-up defaults.
  virtual void InitialiseState(State& record);

  // The record's node text through the node's formatting; valid until the next call.
  const std::string& FormattedText(State& record);

 private:
  std::string formatted_;
};

// The plain level: the toolkit's plain text; fonts are not touched.
template <class TNodeText, class TDataValue>
class UiPlainSelectorPopulatorTextCommon
    : public UiSelectorPopulatorTextCommon<TNodeText, TDataValue, platform::AssetRef<platform::Font>> {
  using Base = UiSelectorPopulatorTextCommon<TNodeText, TDataValue, platform::AssetRef<platform::Font>>;

 public:
  using typename Base::State;

  // The plain records carry no font: FontValue is NotImplementedException.
  class CommonState : public State {
   public:
    const platform::AssetRef<platform::Font>& FontValue() const override;

   protected:
    CommonState() = default;
  };

  platform::Ref<platform::Text> text;

 protected:
  UiPlainSelectorPopulatorTextCommon() = default;

  bool HasWidget() const override { return static_cast<bool>(text); }
  void ReadDefaults() override;
  void Refresh(State* record) override;
  using Base::Refresh;

 private:
  void SetText(platform::Text& widget, const std::string& value);
};

// The rich level: the toolkit's rich label, its font, and the text's case.
template <class TNodeText, class TDataValue>
class UiSelectorPopulatorRichTextCommon
    : public UiSelectorPopulatorTextCommon<TNodeText, TDataValue, platform::AssetRef<platform::RichTextFont>> {
  using Base = UiSelectorPopulatorTextCommon<TNodeText, TDataValue, platform::AssetRef<platform::RichTextFont>>;

 public:
  using typename Base::State;
  using DisplayMode = SelectorRichTextDisplayMode;

  class CommonState : public State {
   public:
    // Made at set-up: the node's rich font over the widget's.
    std::shared_ptr<UiPopulator::RichTextFontValue> fontValue;
    const platform::AssetRef<platform::RichTextFont>& FontValue() const override;

   protected:
    CommonState() = default;
  };

  DisplayMode mode = DisplayMode::AsIs;
  platform::Ref<platform::RichTextLabel> text;
  // The record previewed while edited.
  int editorStateIndex = 0;

  // The text in the case `mode` asks for, by the current culture's rules;
  // valid until the next call. InvalidOperationException
  // "Unsupported display mode: " with the mode's name (its number without one).
  const std::string& ModeFormat(const std::string& value);

  // Outside play, on a framework rich text: record `editorStateIndex`'s node
  // text, colour and rich font as the widget's preview (each cleared where
  // the node has none, all of them without such a record).
  void OnEditorRefresh() override;

 protected:
  UiSelectorPopulatorRichTextCommon() = default;

  // What the preview shows of a node's text: its key or its raw string.
  virtual std::string EditorGetString(TNodeText& node) = 0;

  bool HasWidget() const override { return static_cast<bool>(text); }
  void ReadDefaults() override;
  void InitialiseState(State& record) override;
  void Refresh(State* record) override;
  using Base::Refresh;

 private:
  void SetText(platform::RichTextLabel& widget, const std::string& value);

  // The last case conversion: redone only for another text, mode or culture.
  std::string caseInput_;
  std::string caseOutput_;
  DisplayMode caseMode_ = DisplayMode::AsIs;
  const platform::Culture* caseCulture_ = nullptr;
};

#define TV_SELECTOR_TEXT_LEVELS_(Node, Data)                                                           \
  extern template class UiSelectorPopulatorTextCommon<Node, Data, platform::AssetRef<platform::Font>>; \
  extern template class UiSelectorPopulatorTextCommon<Node, Data, platform::AssetRef<platform::RichTextFont>>; \
  extern template class UiPlainSelectorPopulatorTextCommon<Node, Data>;                                \
  extern template class UiSelectorPopulatorRichTextCommon<Node, Data>;
TV_SELECTOR_TEXT_LEVELS_(UiDataStorageNodeText, UiDataStorageNode::LocalisationValue)
TV_SELECTOR_TEXT_LEVELS_(UiDataStorageNodeRawText, UiDataStorageNode::StringValue)
#undef TV_SELECTOR_TEXT_LEVELS_

// ---- the members ------------------------------------------------------------------

// A localised text node's translation in a plain text.
class UiSelectorPopulatorText
    : public UiPlainSelectorPopulatorTextCommon<UiDataStorageNodeText, UiDataStorageNode::LocalisationValue> {
  TV_REFLECTABLE(UiSelectorPopulatorText);

 public:
  struct ConcreteState : CommonState {
    TV_REFLECTABLE(ConcreteState);

   public:
    // Made at set-up: the node's text over the widget's authored one.
    std::shared_ptr<UiPopulator::LocalisationValue> text;
    const std::string& TextValue() const override;
  };

  UiSelectorPopulatorText() = default;
  ~UiSelectorPopulatorText() override;

  std::vector<ConcreteState> stateList;
  StateListView StateList() override { return StateListView(stateList); }

 protected:
  void InitialiseState(State& record) override;
};

// A raw text node's string in a plain text.
class UiSelectorPopulatorRawText
    : public UiPlainSelectorPopulatorTextCommon<UiDataStorageNodeRawText, UiDataStorageNode::StringValue> {
  TV_REFLECTABLE(UiSelectorPopulatorRawText);

 public:
  struct ConcreteState : CommonState {
    TV_REFLECTABLE(ConcreteState);

   public:
    std::shared_ptr<UiPopulator::StringValue> text;
    const std::string& TextValue() const override;
  };

  UiSelectorPopulatorRawText() = default;
  ~UiSelectorPopulatorRawText() override;

  std::vector<ConcreteState> stateList;
  StateListView StateList() override { return StateListView(stateList); }

 protected:
  void InitialiseState(State& record) override;
};

// A localised text node's translation in a rich label.
class UiSelectorPopulatorRichText
    : public UiSelectorPopulatorRichTextCommon<UiDataStorageNodeText, UiDataStorageNode::LocalisationValue> {
  TV_REFLECTABLE(UiSelectorPopulatorRichText);

 public:
  struct ConcreteState : CommonState {
    TV_REFLECTABLE(ConcreteState);

   public:
    std::shared_ptr<UiPopulator::LocalisationValue> text;
    const std::string& TextValue() const override;
  };

  UiSelectorPopulatorRichText() = default;
  ~UiSelectorPopulatorRichText() override;

  std::vector<ConcreteState> stateList;
  StateListView StateList() override { return StateListView(stateList); }
  // The records' names in order.
  std::vector<std::string> StateNameList() const;

 protected:
  // The node's localisation key.
  std::string EditorGetString(UiDataStorageNodeText& node) override;
  void InitialiseState(State& record) override;
};

// A raw text node's string in a rich label.
class UiSelectorPopulatorRawRichText
    : public UiSelectorPopulatorRichTextCommon<UiDataStorageNodeRawText, UiDataStorageNode::StringValue> {
  TV_REFLECTABLE(UiSelectorPopulatorRawRichText);

 public:
  struct ConcreteState : CommonState {
    TV_REFLECTABLE(ConcreteState);

   public:
    std::shared_ptr<UiPopulator::StringValue> text;
    const std::string& TextValue() const override;
  };

  UiSelectorPopulatorRawRichText() = default;
  ~UiSelectorPopulatorRawRichText() override;

  std::vector<ConcreteState> stateList;
  StateListView StateList() override { return StateListView(stateList); }
  std::vector<std::string> StateNameList() const;

 protected:
  // The node's string ("" for none).
  std::string EditorGetString(UiDataStorageNodeRawText& node) override;
  void InitialiseState(State& record) override;
};

}  // namespace tv::ui::populators
