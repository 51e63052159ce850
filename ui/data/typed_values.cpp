/*
 * Implements the typed UI values that need more than plain storage: the localised string value,
 * the lookup of a named child rect transform, two node kinds that produce text, and the JSON
 * codecs for the pointer and rect-child types. A converter travels from a node's OnInitialise into
 * its value and from there into both of the value's strings. In the pointer codecs a JSON null
 * stands for a null pointer in both directions. Each Read assigns its result only once parsing has
 * succeeded, so a failed read leaves the target as it was.
 */
#include "ui/data/typed_values.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/engine.hpp"
#include "framework/device/application_helper.hpp"

namespace tv::ui {

namespace value_detail {
// Always ends in this exception, so nothing after a call to it runs.
void ThrowNotSet() {
  throw InvalidOperationException(
      "Value has not been set. Either use the element's default value or check the value of 'Assigned' to see is a "
      "value is set");
}
}  // namespace value_detail

namespace {
// Searches depth first and tests the given transform before its children, so a root with the
// wanted name wins over its descendants. Only rect transforms can match, but plain transforms are
// still searched through. With duplicate names, the whole subtree of an earlier sibling comes
// before the next sibling.
platform::RectTransform* FindNamed(platform::Transform& at, const std::string& name) {
  if (auto* rect = dynamic_cast<platform::RectTransform*>(&at); rect && at.sceneObject().name() == name) return rect;
  for (std::size_t i = 0; i < at.childCount(); ++i) {
    if (platform::RectTransform* found = FindNamed(*at.GetChild(i), name)) return found;
  }
  return nullptr;
}
}  // namespace

// An empty Child means the root itself, which may be null; with a name set, a null root throws. A
// name that matches nothing falls back to the root, so the result alone doesn't tell the caller
// that the child is missing.
platform::RectTransform* UiDataStorageNode::RectTransformChild::RectTransform() const {
  if (Child.empty()) return RootRectTransform.get();
  platform::RectTransform* root = RootRectTransform.get();
  if (!root) throw NullReferenceException("Object reference not set to an instance of an object.");
  platform::RectTransform* found = FindNamed(*root, Child);
  return found ? found : root;
}

UiDataStorageNode::LocalisationValue::LocalisationValue() {
  constantValue = std::make_shared<framework::LocalisationString>();
  currentValue = std::make_shared<framework::LocalisationString>();
}

// Either string may be null here, because an authored null resets it. The converter is also kept
// in the value so that SetValue can build a string later.
void UiDataStorageNode::LocalisationValue::Initialise(framework::ILocalisationConverter* converter) {
  converter_ = converter;
  if (constantValue) constantValue->Initialise(converter);
  if (currentValue) currentValue->Initialise(converter);
}

void UiDataStorageNode::LocalisationValue::Refresh() {
  if (constantValue) constantValue->Refresh();
  if (currentValue) currentValue->Refresh();
}

void UiDataStorageNode::LocalisationValue::SetValue(const LocalisationStringPtr& value) {
  LocalisationStringPtr target;
  if (currentValue) {
    // A null value leaves the existing string's key alone, whereas the branch below turns null
    // into a new string with an empty key.
    if (value) currentValue->Copy(*value);
    target = currentValue;
  } else {
    target = std::make_shared<framework::LocalisationString>(converter_, value ? value->Key() : std::string());
  }
  // In the first branch this passes the pointer the value already holds, after its content was
  // changed in place.
  DataValue::SetValue(target);
}

// ---- value nodes --------------------------------------------------------------------

void UiDataStorageNodeLocalisationValue::OnInitialise(UiDataStorageNode* original) {
  UiDataStorageNode::OnInitialise(original);
  if (!value) throw NullReferenceException("Object reference not set to an instance of an object.");
  value->Initialise(LocalisationConverter());
}

// A null string is an error here, unlike a string with an empty key.
std::string UiDataStorageNodeLocalisationValue::AssignedText() {
  const LocalisationStringPtr& text = AssignedValue();
  if (!text) throw NullReferenceException("Object reference not set to an instance of an object.");
  return text->Value();
}

std::string UiDataStorageNodeConstantStringValue::AssignedText() {
  platform::Application& application = platform::Engine::Current().Device().Application();
  switch (value) {
    case ConstantValue::ApplicationName:
      return application.ProductName();
    case ConstantValue::Version:
      // No separator is added, so any has to come from the suffix itself.
      return application.Version() + framework::ApplicationInfo::BuildNumberSuffix();
  }
  // The switch has no default, so a constant added to the enumeration ends here at run time until
  // it gets a case.
  throw NotImplementedException(platform::EnumToString(value) + " is not yet supported");
}

}  // namespace tv::ui

namespace tv::platform {

// The string is built from its key alone; the converter arrives later through
// LocalisationValue::Initialise.
void FieldTraits<ui::LocalisationStringPtr>::Read(const Json& in, ui::LocalisationStringPtr& out, CodecContext& ctx) {
  if (in.is_null()) {
    out.reset();
    return;
  }
  std::string key;
  FieldTraits<std::string>::Read(in, key, ctx);
  out = std::make_shared<framework::LocalisationString>(std::move(key));
}
// Only the key is written, so neither the converter nor the converted text survives a round trip.
void FieldTraits<ui::LocalisationStringPtr>::Write(const ui::LocalisationStringPtr& value, Json& out, CodecContext&) {
  if (!value) {
    out = nullptr;
  } else {
    out = value->Key();
  }
}
// Unlike Read, this also passes on the source's converter, so the copy needn't wait for Initialise
// to get one.
void FieldTraits<ui::LocalisationStringPtr>::Copy(const ui::LocalisationStringPtr& from, ui::LocalisationStringPtr& to,
                                                 CodecContext&) {
  to = from ? std::make_shared<framework::LocalisationString>(from->Converter(), from->Key()) : nullptr;
}

void FieldTraits<ui::CacheUrlPtr>::Read(const Json& in, ui::CacheUrlPtr& out, CodecContext& ctx) {
  if (in.is_null()) {
    out.reset();
    return;
  }
  std::string url;
  FieldTraits<std::string>::Read(in, url, ctx);
  try {
    // An empty string gives a default CacheUrl without being parsed, so null, an empty string and
    // an address lead to three different results.
    out = url.empty() ? std::make_shared<framework::CacheUrl>() : std::make_shared<framework::CacheUrl>(url);
  } catch (const Exception& e) {
    // Rethrown as a JsonException so that a bad address fails like other malformed data, with the
    // text quoted.
    throw JsonException("'" + url + "' is not an address: " + e.Message());
  }
}
void FieldTraits<ui::CacheUrlPtr>::Write(const ui::CacheUrlPtr& value, Json& out, CodecContext&) {
  if (!value) {
    out = nullptr;
  } else {
    out = value->Url();
  }
}

void FieldTraits<ui::RectTransformInsetPtr>::Read(const Json& in, ui::RectTransformInsetPtr& out, CodecContext&) {
  if (in.is_null()) {
    out.reset();
    return;
  }
  if (!in.is_object()) codec::ThrowKind(in, "{\"left\", \"top\", \"right\", \"bottom\"} or null", "RectTransformInset");
  auto inset = std::make_shared<ui::RectTransformInset>();
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& k = it.key();
    // Picks the member that the key names; null marks an unknown key. Sides left out keep their
    // defaults, so {"left": 4, "top": 2} sets two sides and leaves right and bottom alone.
    float* slot = k == "left" ? &inset->left : k == "top" ? &inset->top : k == "right" ? &inset->right
                : k == "bottom" ? &inset->bottom : nullptr;
    if (!slot) throw JsonException("unknown key '" + k + "' in a RectTransformInset (left, top, right, bottom).");
    if (!it->is_number()) codec::ThrowKind(*it, "a number", "RectTransformInset." + k);
    *slot = it->get<float>();
  }
  out = std::move(inset);
}
void FieldTraits<ui::RectTransformInsetPtr>::Write(const ui::RectTransformInsetPtr& value, Json& out, CodecContext&) {
  if (value) {
    out = Json::object();
    out["left"] = value->left;
    out["top"] = value->top;
    out["right"] = value->right;
    out["bottom"] = value->bottom;
  } else {
    out = nullptr;
  }
}

// Null gives a null pointer, while an empty JSON array gives a pointer to an empty list.
void FieldTraits<ui::SpriteArray>::Read(const Json& in, ui::SpriteArray& out, CodecContext& ctx) {
  if (in.is_null()) {
    out.reset();
    return;
  }
  auto list = std::make_shared<std::vector<AssetRef<Sprite>>>();
  FieldTraits<std::vector<AssetRef<Sprite>>>::Read(in, *list, ctx);
  out = std::move(list);
}
void FieldTraits<ui::SpriteArray>::Write(const ui::SpriteArray& value, Json& out, CodecContext& ctx) {
  if (!value) {
    out = nullptr;
  } else {
    FieldTraits<std::vector<AssetRef<Sprite>>>::Write(*value, out, ctx);
  }
}
// A clone gets an array of its own.
void FieldTraits<ui::SpriteArray>::Copy(const ui::SpriteArray& from, ui::SpriteArray& to, CodecContext&) {
  to = from ? std::make_shared<std::vector<AssetRef<Sprite>>>(*from) : nullptr;
}

// Both keys are optional, so an empty object gives a default child, but null is refused, unlike in
// the pointer codecs above.
void FieldTraits<ui::UiDataStorageNode::RectTransformChild>::Read(const Json& in, V& out, CodecContext& ctx) {
  if (!in.is_object()) codec::ThrowKind(in, "{\"RootRectTransform\", \"Child\"}", "RectTransformChild");
  V fresh;
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (it.key() == "RootRectTransform") {
      FieldTraits<Ref<RectTransform>>::Read(*it, fresh.RootRectTransform, ctx);
    } else if (it.key() == "Child") {
      FieldTraits<std::string>::Read(*it, fresh.Child, ctx);
    } else {
      throw JsonException("unknown key '" + it.key() + "' in a rect-transform child.");
    }
  }
  out = std::move(fresh);
}
// Writes both keys even when they hold nothing; the data-value codec recognises this object as a
// bare constant by either of them.
void FieldTraits<ui::UiDataStorageNode::RectTransformChild>::Write(const V& value, Json& out, CodecContext& ctx) {
  out = Json::object();
  FieldTraits<Ref<RectTransform>>::Write(value.RootRectTransform, out["RootRectTransform"], ctx);
  out["Child"] = value.Child;
}

}  // namespace tv::platform
