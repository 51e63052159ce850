// The concrete data values (nested in UiDataStorageNode), each with the value
// node kind its reference accepts, and their authored form:
//   { "current": v, "constant": v, "reference": {"ref": id} }   any key optional; present means set
//   v                                                          a bare value is the constant
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/reflect/json.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/data/value_nodes.hpp"

namespace tv::ui {

// Ties a value type to the node kind its reference may point at, on top of a base that holds the
// current and constant values. The codec below uses ReferenceNodeType to read, write and copy the
// reference. TNode must convert to both UiDataStorageNodeValue<T> and UiDataStorageNode, or the
// two accessors don't compile.
template <class T, class TNode, class Base>
class TypedDataValue : public Base {
 public:
  using ReferenceNodeType = TNode;
  // The codec reaches this field directly and decides whether to write it by IsAssigned, as there
  // is no separate flag for it.
  platform::Ref<TNode> referenceValue;

  // The same pointer is offered in two forms: here as a source of T, and in ReferenceNode as a
  // plain node for code that doesn't know the value type.
  UiDataStorageNodeValue<T>* Reference() const override { return referenceValue.get(); }
  const UiDataStorageNode* ReferenceNode() const override { return referenceValue.get(); }
  // Done in this class because the base doesn't know TNode and so can't pass the typed field to
  // the map.
  void RemapReference(UiDataStorageNode::ReferenceMap& referenceMap) override { referenceMap.TryRemap(referenceValue); }
};

// Defines a class that UiDataStorageNode must already declare as nested. Base is the bare name of
// a template nested there, which the macro applies to T: BooleanValue derives from
// TypedDataValue<bool, UiDataStorageNodeBooleanValue, UiDataStorageNode::DataValue<bool>>. An
// argument can't contain a comma outside parentheses, since the preprocessor would split it in
// two.
#define TV_UI_TYPED_VALUE_(Name, T, Node, Base)                                               \
  class UiDataStorageNode::Name : public TypedDataValue<T, Node, UiDataStorageNode::Base<T>> { \
   public:                                                                                    \
    Name() = default;                                                                         \
  };

// ColourValue and ColourShaderValue accept the same node kind, as do FloatValue and
// FloatShaderValue; each pair differs only in its base. The font style, rich-text font style and
// text anchor entries use EnumerationValue as their base instead of DataValue.
TV_UI_TYPED_VALUE_(BooleanValue, bool, UiDataStorageNodeBooleanValue, DataValue)
TV_UI_TYPED_VALUE_(IntegerValue, std::int32_t, UiDataStorageNodeIntegerValue, DataValue)
TV_UI_TYPED_VALUE_(FloatValue, float, UiDataStorageNodeFloatValue, DataValue)
TV_UI_TYPED_VALUE_(ColourValue, platform::Color, UiDataStorageNodeColourValue, DataValue)
TV_UI_TYPED_VALUE_(ColourShaderValue, platform::Color, UiDataStorageNodeColourValue, ShaderValue)
TV_UI_TYPED_VALUE_(FloatShaderValue, float, UiDataStorageNodeFloatValue, ShaderValue)
TV_UI_TYPED_VALUE_(RectangleValue, platform::Rect, UiDataStorageNodeRectangleValue, DataValue)
TV_UI_TYPED_VALUE_(Vector3Value, platform::Vector3, UiDataStorageNodeVector3Value, DataValue)
TV_UI_TYPED_VALUE_(SpriteValue, platform::AssetRef<platform::Sprite>, UiDataStorageNodeSpriteValue, DataValue)
TV_UI_TYPED_VALUE_(SpriteArrayValue, SpriteArray, UiDataStorageNodeSpriteArrayValue, DataValue)
TV_UI_TYPED_VALUE_(TextureValue, platform::AssetRef<platform::Texture>, UiDataStorageNodeTextureValue, DataValue)
TV_UI_TYPED_VALUE_(MaterialValue, platform::AssetRef<platform::Material>, UiDataStorageNodeMaterialValue, DataValue)
TV_UI_TYPED_VALUE_(PrefabValue, platform::AssetRef<platform::SceneObject>, UiDataStorageNodePrefabValue, DataValue)
TV_UI_TYPED_VALUE_(RectTransformValue, platform::Ref<platform::RectTransform>, UiDataStorageNodeRectTransformValue,
                   DataValue)
TV_UI_TYPED_VALUE_(RectTransformChildValue, UiDataStorageNode::RectTransformChild,
                   UiDataStorageNodeRectTransformChildValue, DataValue)
TV_UI_TYPED_VALUE_(FontValue, platform::AssetRef<platform::Font>, UiDataStorageNodeFontValue, DataValue)
TV_UI_TYPED_VALUE_(RichTextFontValue, platform::AssetRef<platform::RichTextFont>, UiDataStorageNodeRichTextFontValue,
                   DataValue)
TV_UI_TYPED_VALUE_(FontStyleValue, FontStyle, UiDataStorageNodeFontStyleValue, EnumerationValue)
TV_UI_TYPED_VALUE_(RichTextFontStyleValue, RichTextFontStyles, UiDataStorageNodeRichTextFontStyleValue,
                   EnumerationValue)
TV_UI_TYPED_VALUE_(TextAnchorValue, TextAnchor, UiDataStorageNodeTextAnchorValue, EnumerationValue)
TV_UI_TYPED_VALUE_(TransformInsetValue, RectTransformInsetPtr, UiDataStorageNodeTransformInsetValue, DataValue)
TV_UI_TYPED_VALUE_(VideoClipValue, platform::AssetRef<platform::VideoClip>, UiDataStorageNodeVideoClipValue, DataValue)
#undef TV_UI_TYPED_VALUE_

// The enumeration values that the aspect-ratio fitter, button and input node
// kinds nest for their own enumerations (as AspectModeValue, AnimationValue and
// ContentTypeValue).
class AspectModeEnumerationValue
    : public TypedDataValue<AspectMode, UiDataStorageNodeAspectModeValue, UiDataStorageNode::EnumerationValue<AspectMode>> {
};
class ButtonAnimationEnumerationValue
    : public TypedDataValue<ButtonAnimation, UiDataStorageNodeButtonAnimationValue,
                            UiDataStorageNode::EnumerationValue<ButtonAnimation>> {};
class InputContentTypeEnumerationValue
    : public TypedDataValue<InputContentType, UiDataStorageNodeInputContentTypeValue,
                            UiDataStorageNode::EnumerationValue<InputContentType>> {};

// The optional keeps a string that is absent (nullopt) apart from one that is present but empty.
class UiDataStorageNode::StringValue
    : public TypedDataValue<std::optional<std::string>, UiDataStorageNodeStringValue,
                            UiDataStorageNode::DataValue<std::optional<std::string>>> {
 public:
  StringValue() = default;
  // Stores an empty string, not nullopt, so the text is present but blank.
  void SetEmpty() { SetValue(std::string()); }
};

class UiDataStorageNode::CacheUrlValue
    : public TypedDataValue<CacheUrlPtr, UiDataStorageNodeCacheUrlValue, UiDataStorageNode::DataValue<CacheUrlPtr>> {
 public:
  CacheUrlValue() = default;
  // Stores a default CacheUrl object, not a null pointer, which matches what the codec makes of an
  // empty JSON string.
  void SetEmpty() { SetValue(std::make_shared<framework::CacheUrl>()); }
};

// SetEmpty stores a pair without a key, using nullopt where StringValue::SetEmpty uses an empty
// string. Zero is a parameter so that each pair gets a literal of its own value type: false, 0 or
// 0.0f.
#define TV_UI_PAIR_VALUE_(Name, Pair, Node, Zero)                                                     \
  class UiDataStorageNode::Name : public TypedDataValue<Pair, Node, UiDataStorageNode::DataValue<Pair>> { \
   public:                                                                                            \
    Name() = default;                                                                                 \
    void SetEmpty() { SetValue(Pair(std::nullopt, Zero)); }                                           \
  };
TV_UI_PAIR_VALUE_(StringBoolPairValue, UiDataStorageNode::StringBoolPair, UiDataStorageNodeStringBoolPairValue, false)
TV_UI_PAIR_VALUE_(StringIntPairValue, UiDataStorageNode::StringIntPair, UiDataStorageNodeStringIntPairValue, 0)
TV_UI_PAIR_VALUE_(StringFloatPairValue, UiDataStorageNode::StringFloatPair, UiDataStorageNodeStringFloatPairValue,
                  0.0f)
#undef TV_UI_PAIR_VALUE_

class UiDataStorageNode::LocalisationValue
    : public TypedDataValue<LocalisationStringPtr, UiDataStorageNodeLocalisationValue,
                            UiDataStorageNode::DataValue<LocalisationStringPtr>> {
 public:
  // An empty constant and an empty current string; authored data replaces them.
  LocalisationValue();

  framework::ILocalisationConverter* Converter() const { return converter_; }
  // Gives the converter to the value and to both strings.
  void Initialise(framework::ILocalisationConverter* converter);
  // The next read of either string converts its key again.
  void Refresh();
  // Reuses the current string when there is one (so no change is seen), else
  // makes one with the converter.
  void SetValue(const LocalisationStringPtr& value) override;
  // Wraps the key in a temporary string that has no converter. The other overload then copies it
  // into the current string, or, if there is none, takes just the key and adds this value's
  // converter.
  void SetValue(const std::string& key) { SetValue(std::make_shared<framework::LocalisationString>(key)); }

 private:
  // Not owned: nothing here deletes it, so the converter has to stay alive as long as the value
  // uses it. It is null until Initialise supplies one, and a string that SetValue creates before
  // then gets a null converter.
  framework::ILocalisationConverter* converter_ = nullptr;
};

}  // namespace tv::ui

// ---- authored forms -------------------------------------------------------------------

namespace tv::platform {

// These specialisations must be declared before any code uses FieldTraits with their types,
// because C++ doesn't allow an explicit specialisation once the general template has been
// instantiated for the same type.
template <>
struct FieldTraits<ui::LocalisationStringPtr> {
  static void Read(const Json& in, ui::LocalisationStringPtr& out, CodecContext& ctx);
  static void Write(const ui::LocalisationStringPtr& value, Json& out, CodecContext& ctx);
  // A clone gets strings of its own with the same keys.
  static void Copy(const ui::LocalisationStringPtr& from, ui::LocalisationStringPtr& to, CodecContext& ctx);
};
template <>
struct FieldTraits<ui::CacheUrlPtr> {
  static void Read(const Json& in, ui::CacheUrlPtr& out, CodecContext& ctx);
  static void Write(const ui::CacheUrlPtr& value, Json& out, CodecContext& ctx);
  // Copies the pointer only, so source and clone share one CacheUrl, whereas localised strings and
  // sprite arrays are duplicated.
  static void Copy(const ui::CacheUrlPtr& from, ui::CacheUrlPtr& to, CodecContext&) { to = from; }
};
template <>
struct FieldTraits<ui::RectTransformInsetPtr> {
  static void Read(const Json& in, ui::RectTransformInsetPtr& out, CodecContext& ctx);
  static void Write(const ui::RectTransformInsetPtr& value, Json& out, CodecContext& ctx);
  // Also shares the object. To change the inset of one holder only, give it a new object instead
  // of editing the sides through the pointer.
  static void Copy(const ui::RectTransformInsetPtr& from, ui::RectTransformInsetPtr& to, CodecContext&) { to = from; }
};
template <>
struct FieldTraits<ui::SpriteArray> {
  static void Read(const Json& in, ui::SpriteArray& out, CodecContext& ctx);
  static void Write(const ui::SpriteArray& value, Json& out, CodecContext& ctx);
  static void Copy(const ui::SpriteArray& from, ui::SpriteArray& to, CodecContext& ctx);
};

namespace ui_codec {
// Checks all the keys before reading either value, so an unknown key is reported ahead of a badly
// typed value. Both keys are optional: {"value": 3} read as a string-int pair sets Value to 3 and
// leaves Key at its default. The target is assigned last and stays unchanged if anything throws.
template <class Pair>
void ReadPair(const Json& in, Pair& out, CodecContext& ctx) {
  if (!in.is_object()) codec::ThrowKind(in, "a pair {\"key\", \"value\"}", "UiDataStorageNode pair");
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (it.key() != "key" && it.key() != "value") throw JsonException("unknown key '" + it.key() + "' in a pair.");
  }
  Pair fresh;
  if (auto k = in.find("key"); k != in.end()) FieldTraits<std::optional<std::string>>::Read(*k, fresh.Key, ctx);
  // Taking the codec from the member's own type lets one template serve the bool, int and float
  // pairs.
  if (auto v = in.find("value"); v != in.end()) FieldTraits<decltype(fresh.Value)>::Read(*v, fresh.Value, ctx);
  out = std::move(fresh);
}
// Writes both members, even a Key without a value, so that IsBareObjectForm can recognise the
// result as a pair.
template <class Pair>
void WritePair(const Pair& value, Json& out, CodecContext& ctx) {
  out = Json::object();
  FieldTraits<std::optional<std::string>>::Write(value.Key, out["key"], ctx);
  FieldTraits<decltype(value.Value)>::Write(value.Value, out["value"], ctx);
}
}  // namespace ui_codec

// Plain assignment is enough for a clone, as a pair holds an optional string and a simple value,
// with no reference that needs the copy context.
#define TV_UI_PAIR_TRAITS_(Pair)                                                                              \
  template <>                                                                                                 \
  struct FieldTraits<Pair> : CopyByAssignment<Pair> {                                                         \
    static void Read(const Json& in, Pair& out, CodecContext& ctx) { ui_codec::ReadPair(in, out, ctx); }      \
    static void Write(const Pair& value, Json& out, CodecContext& ctx) { ui_codec::WritePair(value, out, ctx); } \
  };
TV_UI_PAIR_TRAITS_(ui::UiDataStorageNode::StringBoolPair)
TV_UI_PAIR_TRAITS_(ui::UiDataStorageNode::StringIntPair)
TV_UI_PAIR_TRAITS_(ui::UiDataStorageNode::StringFloatPair)
#undef TV_UI_PAIR_TRAITS_

// {"RootRectTransform": {"ref": id}, "Child": "name"}
template <>
struct FieldTraits<ui::UiDataStorageNode::RectTransformChild> {
  using V = ui::UiDataStorageNode::RectTransformChild;
  static void Read(const Json& in, V& out, CodecContext& ctx);
  static void Write(const V& value, Json& out, CodecContext& ctx);
  // Goes member by member because the reference must pass through its own codec with the context,
  // which assigning the whole struct would bypass.
  static void Copy(const V& from, V& to, CodecContext& ctx) {
    FieldTraits<Ref<RectTransform>>::Copy(from.RootRectTransform, to.RootRectTransform, ctx);
    to.Child = from.Child;
  }
};

namespace ui_codec {
// Tells at compile time whether a value type is itself a reference. It is true for AssetRef<X> and
// Ref<X> and false for everything else, including a pointer to a list of asset references.
template <class X>
struct IsReference : std::false_type {};
template <class X>
struct IsReference<AssetRef<X>> : std::true_type {};
template <class X>
struct IsReference<Ref<X>> : std::true_type {};
}  // namespace ui_codec

// One codec serves each class derived from IDataValue. Such a class must also be default
// constructible and provide ValueType and ReferenceNodeType. Reading fills a fresh object and
// hands it to Store at the end, so a failed read leaves the target alone and old settings don't
// linger after a successful one.
template <class V>
  requires std::is_base_of_v<ui::UiDataStorageNode::IDataValue, V>
struct FieldTraits<V> {
  template <class X>
  using IsReference = ui_codec::IsReference<X>;
  using T = typename V::ValueType;
  using Node = typename V::ReferenceNodeType;
  // The shader branches use if constexpr because values without a shader name have no such member
  // to compile against.
  static constexpr bool kShader = std::is_base_of_v<ui::UiDataStorageNode::IShaderName, V>;

  // Accepts two shapes. For an integer value, 5 is not an object and becomes the constant, whereas
  // {"current": 5} takes the keyed path and leaves the constant unset. A JSON null also counts as
  // a bare constant, and what it means is left to the codec of T.
  static void Read(const Json& in, V& out, CodecContext& ctx) {
    V fresh;
    if (!in.is_object() || IsBareObjectForm(in)) {
      FieldTraits<T>::Read(in, fresh.constantValue, ctx);
      fresh.constantValueSet = true;
      Store(fresh, out);
      return;
    }
    // Checks all the keys first so that a misspelt one fails instead of being ignored. The
    // shaderName key is accepted for shader values only.
    for (auto it = in.begin(); it != in.end(); ++it) {
      const std::string& k = it.key();
      if (k != "current" && k != "constant" && k != "reference" && !(kShader && k == "shaderName")) {
        throw JsonException("unknown key '" + k + "' in a data value (current, constant, reference" +
                            std::string(kShader ? ", shaderName" : "") + ").");
      }
    }
    if (auto c = in.find("current"); c != in.end()) {
      FieldTraits<T>::Read(*c, fresh.currentValue, ctx);
      // The key's presence sets the flag, so a null that T's codec accepts still counts as a set
      // value.
      fresh.currentValueSet = true;
    }
    if (auto c = in.find("constant"); c != in.end()) {
      FieldTraits<T>::Read(*c, fresh.constantValue, ctx);
      fresh.constantValueSet = true;
    }
    if (auto r = in.find("reference"); r != in.end()) FieldTraits<Ref<Node>>::Read(*r, fresh.referenceValue, ctx);
    if constexpr (kShader) {
      if (auto s = in.find("shaderName"); s != in.end()) FieldTraits<std::string>::Read(*s, fresh.shaderName, ctx);
    }
    Store(fresh, out);
  }
  // Writes the keyed form, never the bare one: a value read from 5 is written as {"constant": 5}.
  // Parts that aren't set are left out, so a value with nothing set becomes {}, which Read accepts
  // and again leaves unset.
  static void Write(const V& value, Json& out, CodecContext& ctx) {
    out = Json::object();
    if (value.currentValueSet) FieldTraits<T>::Write(value.currentValue, out["current"], ctx);
    if (value.constantValueSet) FieldTraits<T>::Write(value.constantValue, out["constant"], ctx);
    if (value.referenceValue.IsAssigned()) FieldTraits<Ref<Node>>::Write(value.referenceValue, out["reference"], ctx);
    if constexpr (kShader) {
      if (!value.shaderName.empty()) out["shaderName"] = value.shaderName;
    }
  }
  static void Copy(const V& from, V& to, CodecContext& ctx) {
    // Must come before the member copies. Assigning afterwards would put the source's shared
    // pointers back over the duplicates that the codec of T makes, for instance for localised
    // strings.
    to = from;
    FieldTraits<T>::Copy(from.currentValue, to.currentValue, ctx);
    FieldTraits<T>::Copy(from.constantValue, to.constantValue, ctx);
    FieldTraits<Ref<Node>>::Copy(from.referenceValue, to.referenceValue, ctx);
  }

 private:
  // Object forms of the value itself are a bare constant: a rect-transform
  // child, a pair, and a reference ({"asset": path} or {"ref": id}).
  static bool IsBareObjectForm(const Json& in) {
    // None of the keys tested here is also a key of the keyed form, so their presence settles
    // which shape was authored. For a sprite value, {"asset": path} is the constant itself, while
    // {"constant": {"asset": path}} takes the keyed path to the same result. For a T without a
    // case here, every object is read as the keyed form.
    if constexpr (IsReference<T>::value) {
      return in.contains("asset") || in.contains("ref");
    } else if constexpr (std::is_same_v<T, ui::UiDataStorageNode::RectTransformChild>) {
      return in.contains("RootRectTransform") || in.contains("Child");
    } else if constexpr (std::is_same_v<T, ui::UiDataStorageNode::StringBoolPair> ||
                         std::is_same_v<T, ui::UiDataStorageNode::StringIntPair> ||
                         std::is_same_v<T, ui::UiDataStorageNode::StringFloatPair>) {
      return in.contains("key") || in.contains("value");
    } else {
      (void)in;
      return false;
    }
  }
  static void Store(V& fresh, V& out) {
    out = fresh;
    // Set explicitly, as is the shader name below, so the result doesn't depend on whether V's
    // assignment operator carries them over.
    out.referenceValue = fresh.referenceValue;
    if constexpr (kShader) out.shaderName = fresh.shaderName;
  }
};

}  // namespace tv::platform
