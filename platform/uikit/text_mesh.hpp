// The 3-D text mesh: a text drawn in the world (not on a canvas) at a font's
// size times its character size, in its colour, placed by its anchor. It
// holds the settings only; setters treat an unchanged value as a no-op.
#pragma once

#include <string>

#include "platform/core/maths/color.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/font.hpp"
#include "platform/uikit/text_generator.hpp"

namespace tv::platform {

class TextMesh : public Component {
  TV_REFLECTABLE(TextMesh);

 public:
  TextMesh() = default;

  const std::string& text() const { return text_; }
  void set_text(const std::string& value);
  Font* font() const { return font_.get(); }
  void set_font(AssetRef<Font> value) { font_ = std::move(value); }
  int fontSize() const { return fontSize_; }
  void set_fontSize(int value) { fontSize_ = value; }
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle value) { fontStyle_ = value; }
  float characterSize() const { return characterSize_; }
  void set_characterSize(float value) { characterSize_ = value; }
  Color color() const { return color_; }
  void set_color(Color value) { color_ = value; }
  TextAnchor anchor() const { return anchor_; }
  void set_anchor(TextAnchor value) { anchor_ = value; }

  // How often the text really changed (a new mesh would be built each time).
  int textChangeCount() const { return textChanges_; }

 private:
  std::string text_;
  AssetRef<Font> font_;
  int fontSize_ = 0;
  FontStyle fontStyle_ = FontStyle::Normal;
  float characterSize_ = 1;
  Color color_ = Color::white;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
  int textChanges_ = 0;
};

}  // namespace tv::platform
