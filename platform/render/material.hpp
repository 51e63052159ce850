// A material: the shader a graphic is drawn with and that shader's named
// properties (floats, colours, vectors) and main texture. Authored as
// "*.mat.json" (see render_assets.hpp), or made and copied at run time:
//
//   AssetRef<Material> own = Material::Copy(*shared);   // a graphic's own parameters
//   own->SetVector("_Rectangle", Vector4(0, 0, 100, 40));
//
// Reading a property that was never set answers zero (transparent black for
// a colour), as the engine's shaders read an unset property.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform {

class Material : public DataObject {
  TV_REFLECTABLE(Material);

 public:
  Material() = default;

  // A new material of that shader and no properties.
  static AssetRef<Material> Create(std::string shader);
  // A new material with the source's shader, properties and texture; later
  // changes to either leave the other alone. Named after the source.
  static AssetRef<Material> Copy(const Material& source);
  // Takes the other's shader, properties and texture.
  void CopyPropertiesFromMaterial(const Material& other);

  const std::string& shader() const { return shader_; }
  void set_shader(std::string shader) { shader_ = std::move(shader); }

  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  bool HasFloat(std::string_view name) const;

  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  bool HasColor(std::string_view name) const;

  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  bool HasVector(std::string_view name) const;

  const AssetRef<Texture2D>& mainTexture() const { return mainTexture_; }
  void set_mainTexture(AssetRef<Texture2D> texture) { mainTexture_ = std::move(texture); }

  // Property names of each kind, sorted.
  std::vector<std::string> FloatNames() const;
  std::vector<std::string> ColorNames() const;
  std::vector<std::string> VectorNames() const;

 private:
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colours_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  AssetRef<Texture2D> mainTexture_;
};

}  // namespace tv::platform
