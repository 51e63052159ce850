// UI graphics as plain data: a colour on a behaviour, and what each kind
// shows (an image's sprite name, a text's string). Nothing is drawn headless;
// the values are what the rest of the program sets and reads.
#pragma once

#include <string>

#include "platform/core/maths/color.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class RectTransform;

class Graphic : public Behaviour {
  TV_REFLECTABLE(Graphic);

 public:
  Color color() const { return color_; }
  void set_color(Color value) { color_ = value; }
  // The object's rectangle transform, when it has one.
  RectTransform* rectTransform() const;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white;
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
