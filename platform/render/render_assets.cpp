/*
 * Turns image, sprite and material files into loaded objects through one loader function per kind,
 * which RegisterAssetKinds hands to Resources. The JSON loaders parse the file, check its keys,
 * fill a new object, and only then announce it with NotifyLoaded and place it in the LoadedAsset.
 * Small readers check each value and throw a JsonException that names the file and the key.
 * Textures that a file refers to are fetched from the same store, so loading a sprite or a
 * material can load an image too.
 */
#include "platform/render/render_assets.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/json.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/resources.hpp"
#include "platform/render/material.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform::render {
namespace {

using Publish = std::function<void(const std::shared_ptr<Object>&)>;

// Marked noreturn because callers go on to use the value they have just checked, with no return
// after the call.
[[noreturn]] void Fail(const std::string& where, const std::string& key, const std::string& what) {
  throw JsonException(where + ": \"" + key + "\": " + what);
}

// Refuses a key outside the list, so a misspelt optional key is an error instead of a silently
// used default. The object check comes first because items() is read as key and value pairs.
void CheckKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
  if (!object.is_object()) throw JsonException(where + ": expected an object.");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || a == key;
    if (!known) Fail(where, key, "unknown key");
  }
}

float Number(const Json& value, const std::string& where, const std::string& key) {
  if (!value.is_number()) Fail(where, key, "expected a number");
  const double d = value.get<double>();
  if (!std::isfinite(d)) Fail(where, key, "expected a finite number");
  return static_cast<float>(d);
}

// An array of exactly `count` numbers (colours may leave alpha out: 1).
template <std::size_t N>
std::array<float, N> Numbers(const Json& value, const std::string& where, const std::string& key,
                             bool alphaOptional = false) {
  // With alphaOptional, N = 4 accepts 3 or 4 entries; without it, exactly 4.
  const bool sized = value.is_array() && (value.size() == N || (alphaOptional && value.size() == N - 1));
  if (!sized) Fail(where, key, "expected an array of " + std::to_string(N) + " numbers");
  std::array<float, N> out{};
  // The last element is preset to 1 and overwritten when the array is full: [0.2, 0.4, 0.6] gives
  // alpha 1, while [0.2, 0.4, 0.6, 0.5] gives alpha 0.5.
  out[N - 1] = 1.0f;
  for (std::size_t i = 0; i < value.size(); ++i) out[i] = Number(value[i], where, key);
  return out;
}

std::string Text(const Json& value, const std::string& where, const std::string& key) {
  if (!value.is_string() || value.get<std::string>().empty()) Fail(where, key, "expected a non-empty string");
  return value.get<std::string>();
}

// Loads the texture at a path on behalf of the file being read. A path that is not found becomes a
// JsonException naming the referring file and key; other exceptions, such as the FormatException
// of a damaged image, pass through unchanged.
AssetRef<Texture2D> TextureAt(Resources& store, const std::string& path, const std::string& where,
                              const std::string& key) {
  AssetRef<Object> loaded;
  try {
    loaded = store.LoadOrThrow(path, &TypeOf<Texture2D>());
  } catch (const NotFoundException&) {
    Fail(where, key, "no image '" + path + "'");
  }
  auto texture = AssetRefCast<Texture2D>(loaded);
  if (!texture) Fail(where, key, "'" + path + "' is not an image");
  return texture;
}

void LoadImage(Resources&, const ResourceFile& file, LoadedAsset& out, const Publish&) {
  const std::string bytes = file.Read();
  try {
    out.main = Texture2D::Decode(AsBytes(bytes), file.stem).shared();
  } catch (const FormatException& e) {
    // The decoder sees only bytes and the stem, so the file's description is added to its message
    // here.
    throw FormatException(file.Describe() + ": " + e.Message());
  }
}

// One sprite's description onto the sprite; `whole` is the texture's default.
void ReadSprite(Resources& store, const Json& doc, const std::string& where, const AssetRef<Texture2D>& fallback,
                Sprite& sprite, bool top) {
  if (top) {
    CheckKeys(doc, where, {"texture", "rect", "border", "pivot", "pixelsPerUnit", "packed", "padding",
                           "alphaTexture", "wrapMode", "readable", "sprites"});
  } else {
    CheckKeys(doc, where, {"name", "texture", "rect", "border", "pivot", "pixelsPerUnit", "packed", "padding",
                           "alphaTexture"});
  }
  // A named texture wins over the fallback, which is the image beside the file for the main sprite
  // and the main sprite's texture for an entry of the list.
  AssetRef<Texture2D> texture =
      doc.contains("texture") ? TextureAt(store, Text(doc["texture"], where, "texture"), where, "texture") : fallback;
  if (!texture) Fail(where, "texture", "no image beside the sprite file and none named");
  // The default is the whole texture, for list entries too: they inherit the main sprite's texture
  // but not its rect, border or pivot.
  Rect rect(0, 0, float(texture->width()), float(texture->height()));
  if (doc.contains("rect")) {
    auto r = Numbers<4>(doc["rect"], where, "rect");
    rect = Rect(r[0], r[1], r[2], r[3]);
  }
  Vector4 border;
  if (doc.contains("border")) {
    auto b = Numbers<4>(doc["border"], where, "border");
    border = Vector4(b[0], b[1], b[2], b[3]);
  }
  Vector2 pivot(0.5f, 0.5f);
  if (doc.contains("pivot")) {
    auto p = Numbers<2>(doc["pivot"], where, "pivot");
    pivot = Vector2(p[0], p[1]);
  }
  const float ppu = doc.contains("pixelsPerUnit") ? Number(doc["pixelsPerUnit"], where, "pixelsPerUnit") : 100.0f;
  try {
    // Set must run before SetPacking, since it resets the padding to zero and stores the rect that
    // the padding is checked against.
    sprite.Set(texture, rect, pivot, ppu, border);
    bool packed = false;
    if (doc.contains("packed")) {
      if (!doc["packed"].is_boolean()) Fail(where, "packed", "expected true or false");
      packed = doc["packed"].get<bool>();
    }
    Vector4 padding;
    if (doc.contains("padding")) {
      auto p = Numbers<4>(doc["padding"], where, "padding");
      padding = Vector4(p[0], p[1], p[2], p[3]);
    }
    sprite.SetPacking(packed, padding);
  } catch (const ArgumentException& e) {
    // The parameter names that Sprite passes to its exceptions, such as "rect" or "padding", match
    // the JSON keys, so the error points at the key to correct.
    Fail(where, e.ParamName(), e.Message());
  }
  if (doc.contains("alphaTexture")) {
    sprite.SetAlphaSplitTexture(TextureAt(store, Text(doc["alphaTexture"], where, "alphaTexture"), where,
                                          "alphaTexture"));
  }
}

void LoadSprite(Resources& store, const ResourceFile& file, LoadedAsset& out, const Publish&) {
  const std::string where = file.Describe();
  const Json doc = ParseAuthoredJson(file.Read(), where);
  AssetRef<Texture2D> beside;
  // A document that is not an object also comes through here, and is refused by CheckKeys in
  // ReadSprite.
  if (!doc.is_object() || !doc.contains("texture")) {
    // Looking for the file first leaves `beside` empty when there is no image, so ReadSprite can
    // report that none was found or named.
    if (store.FindFile(file.key, "image")) beside = TextureAt(store, file.key, where, "texture");
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->set_name(file.stem);
  ReadSprite(store, doc, where, beside, *sprite, true);
  const AssetRef<Texture2D>& texture = sprite->texture();
  if (doc.contains("wrapMode")) {
    const std::string mode = Text(doc["wrapMode"], where, "wrapMode");
    TextureWrapMode parsed{};
    if (!EnumTryParse(mode, parsed)) Fail(where, "wrapMode", "expected Repeat, Clamp, Mirror or MirrorOnce");
    // Written to the texture object rather than the sprite, so whatever else holds this texture
    // sees the new wrap mode; the same goes for `readable` below.
    texture->wrapMode = parsed;
  }
  if (doc.contains("readable")) {
    if (!doc["readable"].is_boolean()) Fail(where, "readable", "expected true or false");
    texture->set_isReadable(doc["readable"].get<bool>());
  }
  if (doc.contains("sprites")) {
    if (!doc["sprites"].is_array()) Fail(where, "sprites", "expected an array");
    for (std::size_t i = 0; i < doc["sprites"].size(); ++i) {
      const Json& entry = doc["sprites"][i];
      const std::string at = where + ": sprites[" + std::to_string(i) + "]";
      // Checked before ReadSprite because the name is needed for the duplicate test; `at` gives
      // the position, such as sprites[2], as there may be no name to report.
      if (!entry.is_object() || !entry.contains("name")) Fail(at, "name", "every sprite of the list needs a name");
      auto sub = std::make_shared<Sprite>();
      sub->set_name(Text(entry["name"], at, "name"));
      // A name must differ from those of the earlier entries and from the main sprite's, which is
      // the file's stem.
      if (out.FindSub(sub->name()) || sub->name() == sprite->name()) Fail(at, "name", "the name is taken");
      ReadSprite(store, entry, at, texture, *sub, false);
      DataObject::NotifyLoaded(*sub);
      // Entries are added one by one, so FindSub sees the earlier ones when the next name is
      // tested.
      out.subObjects.push_back(std::move(sub));
    }
  }
  // The main sprite is announced after its sub-sprites, once its texture settings have been
  // applied.
  DataObject::NotifyLoaded(*sprite);
  out.main = std::move(sprite);
}

void LoadMaterial(Resources& store, const ResourceFile& file, LoadedAsset& out, const Publish&) {
  const std::string where = file.Describe();
  const Json doc = ParseAuthoredJson(file.Read(), where);
  CheckKeys(doc, where, {"shader", "floats", "colours", "vectors", "texture"});
  if (!doc.contains("shader")) Fail(where, "shader", "a material needs a shader");
  auto material = std::make_shared<Material>();
  material->set_name(file.stem);
  material->set_shader(Text(doc["shader"], where, "shader"));
  // Runs `read` on each named property of one section. A missing section is skipped, and one that
  // is not an object is an error.
  auto each = [&](const char* key, auto&& read) {
    if (!doc.contains(key)) return;
    if (!doc[key].is_object()) Fail(where, key, "expected an object of named properties");
    for (const auto& [name, value] : doc[key].items()) read(name, value);
  };
  each("floats", [&](const std::string& name, const Json& value) {
    // The section is put before the name, so an error reads floats._Name rather than just _Name.
    material->SetFloat(name, Number(value, where, "floats." + name));
  });
  each("colours", [&](const std::string& name, const Json& value) {
    // Only colours may leave out the fourth number; vectors need all four.
    auto c = Numbers<4>(value, where, "colours." + name, true);
    material->SetColor(name, Color(c[0], c[1], c[2], c[3]));
  });
  each("vectors", [&](const std::string& name, const Json& value) {
    auto v = Numbers<4>(value, where, "vectors." + name);
    material->SetVector(name, Vector4(v[0], v[1], v[2], v[3]));
  });
  if (doc.contains("texture")) {
    material->set_mainTexture(TextureAt(store, Text(doc["texture"], where, "texture"), where, "texture"));
  }
  DataObject::NotifyLoaded(*material);
  out.main = std::move(material);
}

}  // namespace

// Each kind ties file extensions to a result type and a loader. The kind name "image" is the one
// LoadSprite passes to FindFile, so the two must stay the same.
void RegisterAssetKinds() {
  Resources::RegisterLibraryKind({"image", {".png", ".jpg", ".jpeg"}, &TypeOf<Texture2D>, true, nullptr, &LoadImage});
  Resources::RegisterLibraryKind({"sprite", {".sprite.json"}, &TypeOf<Sprite>, true, nullptr, &LoadSprite});
  Resources::RegisterLibraryKind({"material", {".mat.json"}, &TypeOf<Material>, true, nullptr, &LoadMaterial});
}

}  // namespace tv::platform::render
