// The value node kinds: nodes whose only content is one authored value that the
// data values of other nodes share. The string, localisation and constant-string
// kinds are also text substitution sources.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/cache/cache_url.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/av/video_clip.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/material.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture_resource.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/rich_text_font.hpp"
#include "ui/data/data_value.hpp"

namespace tv::ui {

// The enumerations the toolkit's text and fitters use, as the tree stores them.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
// BoldAndItalic is 3, the sum of Bold (1) and Italic (2), but the type is registered as a plain
// enumeration: the combination has an enumerator of its own, so its values are picked one at a
// time and not or-ed together.
TV_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)
enum class RichTextFontStyles {
  // Each style except Normal is a separate bit, so styles combine by addition: Bold with Underline
  // is 1 + 4 = 5. A new style needs the next unused power of two. Normal is the absence of bits,
  // so masking with it cannot test for it.
  Normal = 0, Bold = 1, Italic = 2, Underline = 4, LowerCase = 8, UpperCase = 16,
  SmallCaps = 32, Strikethrough = 64, Superscript = 128, Subscript = 256, Highlight = 512
};
// Registered as flags, since a stored value such as 5 (Bold and Underline) matches no single
// enumerator.
TV_FLAGS_ENUM(RichTextFontStyles, Normal, Bold, Italic, Underline, LowerCase, UpperCase, SmallCaps, Strikethrough,
              Superscript, Subscript, Highlight)
enum class TextAnchor {
  // The order carries the meaning: the value is row * 3 + column, with rows from upper to lower
  // and columns from left to right. MiddleRight is 1 * 3 + 2 = 5. Only the first value is written
  // out, so an enumerator inserted in the middle would shift those after it.
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
TV_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)
enum class AspectMode { None = 0, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
// The values count up from None at 0 to EnvelopeParent at 4. A mode inserted before the last one
// would change the meaning of numbers already stored.
TV_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)
// A button's click animation; the button node kind names it as its Animation.
enum class ButtonAnimation { None = 0, LightClick = 1 };
TV_ENUM(ButtonAnimation, None, LightClick)
// The content an input field accepts, in the toolkit's order; the input node
// kind names it as its ContentType.
enum class InputContentType : std::int32_t {
  // Counting starts at Standard = 0 and reaches Custom = 9, so the position in this list is the
  // stored number; reordering it changes what existing values mean.
  Standard = 0, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom
};
TV_ENUM(InputContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress,
        Password, Pin, Custom)

// A rectangle's offsets from its anchors: `left` and `top` are the x and y of
// the lower-left corner's offset, `right` and `bottom` those of the upper-right
// corner's. Held by reference and compared by identity.
class RectTransformInset {
 public:
  RectTransformInset() = default;
  // The arguments run minimum corner first, then maximum corner: (10, 20, -10, -20) gives a
  // minimum offset of (10, 20) and a maximum offset of (-10, -20).
  RectTransformInset(float leftValue, float topValue, float rightValue, float bottomValue)
      : left(leftValue), top(topValue), right(rightValue), bottom(bottomValue) {}
  // Takes a snapshot: the four numbers are copied once, and later changes to the rect transform do
  // not reach the inset. Being explicit, it keeps a rect transform from turning into an inset
  // unasked in a call.
  explicit RectTransformInset(const platform::RectTransform& rectTransform) {
    OffsetMinimum(rectTransform.offsetMin());
    OffsetMaximum(rectTransform.offsetMax());
  }

  // Nothing ties the four numbers together or limits their range; negative values are ordinary,
  // and a default inset is all zero.
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  // Built afresh on each call, so changing the returned vector leaves the inset as it was; writing
  // goes through the overload that takes a value.
  platform::Vector2 OffsetMinimum() const { return {left, top}; }
  // Changes only the minimum pair. A value of (4, 7) sets left to 4 and top to 7, while right and
  // bottom stay. Note that y lands in `top` although it belongs to the lower corner.
  void OffsetMinimum(platform::Vector2 value) {
    left = value.x;
    top = value.y;
  }
  platform::Vector2 OffsetMaximum() const { return {right, bottom}; }
  // The counterpart for the upper-right corner: x goes to right and y to `bottom`, and the minimum
  // pair stays.
  void OffsetMaximum(platform::Vector2 value) {
    right = value.x;
    bottom = value.y;
  }
};

using LocalisationStringPtr = std::shared_ptr<framework::LocalisationString>;
using CacheUrlPtr = std::shared_ptr<framework::CacheUrl>;
using RectTransformInsetPtr = std::shared_ptr<RectTransformInset>;
using SpriteArray = std::shared_ptr<std::vector<platform::AssetRef<platform::Sprite>>>;

// Stamps out one reflectable, default-constructible class per value type. Base is the bare
// template name, and the macro supplies its argument. T must be a single macro argument: a type
// with a bare comma, such as std::pair<A, B>, would be split in two and needs an alias first. The
// macro is undefined after the list so that it does not leak to includers.
#define TV_UI_VALUE_NODE_(Name, Base, T)        \
  class Name : public Base<T> {                 \
    TV_REFLECTABLE(Name);                       \
                                                \
   public:                                      \
    Name() = default;                           \
  };

// Each line makes a distinct class, so a kind can be told apart by its type. Five of the
// enumerations go through the enumeration base, while InputContentType uses the plain value base.
// The sprite array, transform inset and cache URL kinds hold shared pointers: their value can be
// null, and copies of it refer to one object.
TV_UI_VALUE_NODE_(UiDataStorageNodeBooleanValue, UiDataStorageNodeValue, bool)
TV_UI_VALUE_NODE_(UiDataStorageNodeIntegerValue, UiDataStorageNodeValue, std::int32_t)
TV_UI_VALUE_NODE_(UiDataStorageNodeFloatValue, UiDataStorageNodeValue, float)
TV_UI_VALUE_NODE_(UiDataStorageNodeColourValue, UiDataStorageNodeValue, platform::Color)
TV_UI_VALUE_NODE_(UiDataStorageNodeRectangleValue, UiDataStorageNodeValue, platform::Rect)
TV_UI_VALUE_NODE_(UiDataStorageNodeVector2Value, UiDataStorageNodeValue, platform::Vector2)
TV_UI_VALUE_NODE_(UiDataStorageNodeVector3Value, UiDataStorageNodeValue, platform::Vector3)
TV_UI_VALUE_NODE_(UiDataStorageNodeSpriteValue, UiDataStorageNodeValue, platform::AssetRef<platform::Sprite>)
TV_UI_VALUE_NODE_(UiDataStorageNodeSpriteArrayValue, UiDataStorageNodeValue, SpriteArray)
TV_UI_VALUE_NODE_(UiDataStorageNodeTextureValue, UiDataStorageNodeValue, platform::AssetRef<platform::Texture>)
TV_UI_VALUE_NODE_(UiDataStorageNodeMaterialValue, UiDataStorageNodeValue, platform::AssetRef<platform::Material>)
TV_UI_VALUE_NODE_(UiDataStorageNodePrefabValue, UiDataStorageNodeValue, platform::AssetRef<platform::SceneObject>)
TV_UI_VALUE_NODE_(UiDataStorageNodeRectTransformValue, UiDataStorageNodeValue, platform::Ref<platform::RectTransform>)
TV_UI_VALUE_NODE_(UiDataStorageNodeRectTransformChildValue, UiDataStorageNodeValue,
                  UiDataStorageNode::RectTransformChild)
TV_UI_VALUE_NODE_(UiDataStorageNodeFontValue, UiDataStorageNodeValue, platform::AssetRef<platform::Font>)
TV_UI_VALUE_NODE_(UiDataStorageNodeRichTextFontValue, UiDataStorageNodeValue,
                  platform::AssetRef<platform::RichTextFont>)
TV_UI_VALUE_NODE_(UiDataStorageNodeFontStyleValue, UiDataStorageNodeEnumerationValue, FontStyle)
TV_UI_VALUE_NODE_(UiDataStorageNodeRichTextFontStyleValue, UiDataStorageNodeEnumerationValue, RichTextFontStyles)
TV_UI_VALUE_NODE_(UiDataStorageNodeTextAnchorValue, UiDataStorageNodeEnumerationValue, TextAnchor)
TV_UI_VALUE_NODE_(UiDataStorageNodeAspectModeValue, UiDataStorageNodeEnumerationValue, AspectMode)
TV_UI_VALUE_NODE_(UiDataStorageNodeButtonAnimationValue, UiDataStorageNodeEnumerationValue, ButtonAnimation)
TV_UI_VALUE_NODE_(UiDataStorageNodeInputContentTypeValue, UiDataStorageNodeValue, InputContentType)
TV_UI_VALUE_NODE_(UiDataStorageNodeTransformInsetValue, UiDataStorageNodeValue, RectTransformInsetPtr)
TV_UI_VALUE_NODE_(UiDataStorageNodeVideoClipValue, UiDataStorageNodeValue, platform::AssetRef<platform::VideoClip>)
TV_UI_VALUE_NODE_(UiDataStorageNodeCacheUrlValue, UiDataStorageNodeValue, CacheUrlPtr)
TV_UI_VALUE_NODE_(UiDataStorageNodeStringBoolPairValue, UiDataStorageNodeValue, UiDataStorageNode::StringBoolPair)
TV_UI_VALUE_NODE_(UiDataStorageNodeStringIntPairValue, UiDataStorageNodeValue, UiDataStorageNode::StringIntPair)
TV_UI_VALUE_NODE_(UiDataStorageNodeStringFloatPairValue, UiDataStorageNodeValue, UiDataStorageNode::StringFloatPair)
#undef TV_UI_VALUE_NODE_

class UiDataStorageNodeStringValue : public UiDataStorageNodeValue<std::optional<std::string>>,
                                     public IUiDataStorageTextSubstitution {
  // The optional keeps absent text distinct from empty text in the node's value; AssignedText is
  // where the two become the same.
  TV_REFLECTABLE(UiDataStorageNodeStringValue);

 public:
  UiDataStorageNodeStringValue() = default;
  // The call is qualified to reach the value base's test; a bare Assigned() here would call this
  // override again without end.
  bool Assigned() const override { return UiDataStorageNodeValue::Assigned(); }
  // The override when set, else the authored text; absent text reads as "".
  std::string AssignedText() override { return AssignedValue().value_or(std::string()); }
  std::string SubstitutionIdentifier() const override { return identifier; }
  // Hands the given text back untouched: the node's own value plays no part in formatting, so
  // Format("abc") gives "abc".
  std::string Format(const std::string& originalText) override { return originalText; }
};

// The value is a shared pointer, so an unauthored node holds null rather than an empty string
// object. This is why initialisation can fail here, unlike in the string kind above.
class UiDataStorageNodeLocalisationValue : public UiDataStorageNodeValue<LocalisationStringPtr>,
                                           public IUiDataStorageTextSubstitution {
  TV_REFLECTABLE(UiDataStorageNodeLocalisationValue);

 public:
  UiDataStorageNodeLocalisationValue() = default;
  // Gives the authored string the node's converter. NullReferenceException for
  // no authored string.
  void OnInitialise(UiDataStorageNode* original) override;
  // Qualified for the same reason as in the string kind: it must not call itself.
  bool Assigned() const override { return UiDataStorageNodeValue::Assigned(); }
  std::string AssignedText() override;
  std::string SubstitutionIdentifier() const override { return identifier; }
  std::string Format(const std::string& originalText) override { return originalText; }
};

class UiDataStorageNodeConstantStringValue;
namespace constant_string_detail {
// Declared outside the class because the class names it in its own base list, where a nested type
// would not exist yet. The alias inside the class gives it back its nested name.
enum class ConstantValue { ApplicationName = 0, Version = 1 };
// A constant added to the enumeration has to be listed here and given a text in AssignedText,
// which throws for values it does not know.
TV_ENUM(ConstantValue, ApplicationName, Version)
}  // namespace constant_string_detail

// Stores which constant to show, not the text itself; the text is looked up from the enumeration
// value when AssignedText is called.
class UiDataStorageNodeConstantStringValue
    : public UiDataStorageNodeEnumerationValue<constant_string_detail::ConstantValue>,
      public IUiDataStorageTextSubstitution {
  TV_REFLECTABLE(UiDataStorageNodeConstantStringValue);

 public:
  using ConstantValue = constant_string_detail::ConstantValue;

  UiDataStorageNodeConstantStringValue() = default;
  // Asks the enumeration base, again by qualified name so that the override does not call itself.
  bool Assigned() const override { return UiDataStorageNodeEnumerationValue::Assigned(); }
  // By the authored value only. NotImplementedException "<value> is not yet
  // supported" for a value outside the enumeration.
  std::string AssignedText() override;
  std::string SubstitutionIdentifier() const override { return identifier; }
  // As in the other two text kinds, the text passes through unchanged.
  std::string Format(const std::string& originalText) override { return originalText; }
};

}  // namespace tv::ui
