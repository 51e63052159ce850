/*
 * Stores a material's shader name, main texture and three name-to-value maps, and makes copies of
 * them. The getters, setters and name lists go through three small map templates, so floats,
 * colours and vectors follow the same rules. A lookup never adds an entry, so the Has methods can
 * tell an unset property from one set to zero.
 */
#include "platform/render/material.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Material, DataObject, "Platform")
TV_TYPE_END

namespace {

// Returns a value-initialised result when the name is absent, 0 for a float. The map's transparent
// comparator lets find take the string_view without building a string.
template <class Map>
typename Map::mapped_type Find(const Map& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

template <class Map>
void Put(Map& map, std::string_view name, typename Map::mapped_type value) {
  auto it = map.find(name);
  if (it != map.end()) {
    it->second = value;
  } else {
    // A std::string key is built only here, on first insertion; overwriting an existing property
    // needs none.
    map.emplace(std::string(name), value);
  }
}

template <class Map>
std::vector<std::string> Names(const Map& map) {
  std::vector<std::string> out;
  out.reserve(map.size());
  for (const auto& [name, value] : map) out.push_back(name);
  return out;
}

}  // namespace

AssetRef<Material> Material::Create(std::string shader) {
  auto material = DataObject::CreateInstance<Material>();
  material->shader_ = std::move(shader);
  return material;
}

// The name is set separately because CopyPropertiesFromMaterial leaves it alone.
AssetRef<Material> Material::Copy(const Material& source) {
  auto material = DataObject::CreateInstance<Material>();
  material->CopyPropertiesFromMaterial(source);
  material->set_name(source.name());
  return material;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  if (&other == this) return;
  shader_ = other.shader_;
  // The maps are copied by value, while the texture below is copied as a reference.
  floats_ = other.floats_;
  colours_ = other.colours_;
  vectors_ = other.vectors_;
  mainTexture_ = other.mainTexture_;
}

float Material::GetFloat(std::string_view name) const { return Find(floats_, name); }
void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
bool Material::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

Color Material::GetColor(std::string_view name) const { return Find(colours_, name); }
void Material::SetColor(std::string_view name, Color value) { Put(colours_, name, value); }
bool Material::HasColor(std::string_view name) const { return colours_.find(name) != colours_.end(); }

Vector4 Material::GetVector(std::string_view name) const { return Find(vectors_, name); }
void Material::SetVector(std::string_view name, Vector4 value) { Put(vectors_, name, value); }
bool Material::HasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }

std::vector<std::string> Material::FloatNames() const { return Names(floats_); }
std::vector<std::string> Material::ColorNames() const { return Names(colours_); }
std::vector<std::string> Material::VectorNames() const { return Names(vectors_); }

}  // namespace tv::platform
