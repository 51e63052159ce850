// One drawn character of a text: what the text generator lays out, what a
// text graphic hands its renderer and what the frame snapshot records.
#pragma once

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/rect.hpp"

namespace tv::platform {

class Font;

// Whitespace has none.
struct GlyphQuad {
  char32_t codePoint = 0;
  Rect rect;
  const Font* font = nullptr;
  Color color;
  int characterIndex = 0;  // in the text with its tags stripped
  bool italic = false;
};

}  // namespace tv::platform
