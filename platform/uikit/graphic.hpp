// UI graphics: a colour, whether raycasts may hit it, the material it is
// drawn with, and the canvas that draws it. Nothing is drawn headless; an
// image shows a sprite by name, a text a string.
#pragma once

#include <string>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/material.hpp"

namespace tv::platform {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
  TV_REFLECTABLE(Graphic);

 public:
  Color color() const { return color_; }
  void set_color(Color value) { color_ = value; }
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool value) { raycastTarget_ = value; }
  // The material it is drawn with; null draws with the default.
  Material* material() const { return material_.get(); }
  const AssetRef<Material>& materialRef() const { return material_; }
  void set_material(AssetRef<Material> value) { material_ = std::move(value); }

  // The object's rectangle transform, when it has one.
  RectTransform* rectTransform() const;
  // The nearest enabled canvas on the object or above it.
  Canvas* canvas() const;

  // Whether a raycast at the screen point (seen through the camera, none for
  // an overlay) hits it: by default, whether its rectangle holds the point.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white;
  bool raycastTarget_ = true;
  AssetRef<Material> material_;
};

class Image : public Graphic {
  TV_REFLECTABLE(Image);

 public:
  Image() = default;
  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string name) { sprite_ = std::move(name); }

 private:
  std::string sprite_;
};

class Text : public Graphic {
  TV_REFLECTABLE(Text);

 public:
  Text() = default;
  const std::string& text() const { return text_; }
  void set_text(std::string value) { text_ = std::move(value); }

 private:
  std::string text_;
};

}  // namespace tv::platform
