// A font of the toolkit's text: the metrics text measurement needs, from a
// *.font.json resource written by tools/fontgen from a TrueType file (the
// headless build and a window build measure alike, with no font rasteriser):
//
//   { "kind": "font", "family": "DejaVu Sans", "style": "Book", "source": "DejaVuSans.ttf",
//     "unitsPerEm": 2048, "ascent": 1901, "descent": -483, "lineGap": 0,
//     "fallbackAdvance": 1229,                    // drawn for characters the font lacks
//     "glyphs": [[32, 651], [33, 821], ...],       // [code point, advance], font units
//     "fontSize": 48,                              // optional: the size it is made for (0 = any)
//     "bold": "fonts/DejaVuSans-Bold" }            // optional: the face <b> measures with
//
// Loaded by path like any resource: resources.Load<Font>("fonts/DejaVuSans").
// A font with no metrics (a data value that only names one) measures every
// character with its fallback advance.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/reflect/json.hpp"
#include "platform/engine/data_object.hpp"

namespace tv::platform {

class Font : public DataObject {
  TV_REFLECTABLE(Font);

 public:
  Font();

  std::string family;
  std::string style;
  int unitsPerEm = 1000;
  int ascent = 800;     // above the baseline
  int descent = -200;   // below it, negative
  int lineGap = 0;
  int fallbackAdvance = 500;
  // The size the font is made for (a font group picks by it); 0 for any.
  int fontSize = 0;
  // The face bold text measures with; none: this one.
  AssetRef<Font> bold;

  bool HasCharacter(char32_t codePoint) const;
  // In font units; the fallback advance for a character the font lacks.
  int Advance(char32_t codePoint) const;
  void SetAdvance(char32_t codePoint, int advance);
  int GlyphCount() const;
  // Ascent minus descent plus line gap, in font units.
  int LineHeightUnits() const { return ascent - descent + lineGap; }

  // Fills `out` from a parsed *.font.json; JsonException "<where>: <key>: <what>"
  // for a missing or ill-formed key. A "bold" path is returned, not loaded.
  static std::string Read(const Json& doc, Font& out, const std::string& where);

 private:
  // Latin-1 by index (-1: absent); the rest sorted by code point.
  std::array<int, 256> latin_;
  std::vector<std::pair<char32_t, int>> others_;
};

namespace uikit {
// The "font" resource kind (*.font.json), for every resource store.
void RegisterFontKind();
}  // namespace uikit

}  // namespace tv::platform
