/*
 * Stores a font's character advances and fills them, with the line metrics, from a parsed JSON
 * document. Advances sit in two tables: an array indexed directly for code points below 256, and a
 * vector sorted by code point for the rest, which lookups binary-search and SetAdvance keeps in
 * order. When a font resource is loaded, LoadFont parses the text, has Font::Read check and copy
 * the values, and then resolves the bold face from the path Read returned. Ill-formed input ends
 * in a JsonException that names the resource and the key.
 */
#include "platform/uikit/font.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/resources.hpp"

namespace tv::platform {

TV_TYPE(Font, DataObject, "Platform")
TV_TYPE_END

Font::Font() { latin_.fill(-1); }

bool Font::HasCharacter(char32_t codePoint) const {
  if (codePoint < latin_.size()) return latin_[codePoint] >= 0;
  // The 0 only completes the probe pair; the comparison looks at code points alone, so an entry
  // matches whatever its advance.
  return std::binary_search(others_.begin(), others_.end(), std::pair<char32_t, int>(codePoint, 0),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

int Font::Advance(char32_t codePoint) const {
  if (codePoint < latin_.size()) return latin_[codePoint] >= 0 ? latin_[codePoint] : fallbackAdvance;
  auto it = std::lower_bound(others_.begin(), others_.end(), codePoint,
                             [](const std::pair<char32_t, int>& a, char32_t c) { return a.first < c; });
  // The search stops at the first entry not below the code point, which may be a larger one or the
  // end, so both are ruled out before its advance is used.
  return it != others_.end() && it->first == codePoint ? it->second : fallbackAdvance;
}

void Font::SetAdvance(char32_t codePoint, int advance) {
  if (codePoint < latin_.size()) {
    latin_[codePoint] = advance;
    return;
  }
  auto it = std::lower_bound(others_.begin(), others_.end(), codePoint,
                             [](const std::pair<char32_t, int>& a, char32_t c) { return a.first < c; });
  if (it != others_.end() && it->first == codePoint) {
    it->second = advance;
  } else {
    // Inserting at the search position keeps the vector sorted, which every lookup relies on: with
    // 300 and 400 stored, 350 goes in before 400. Code points arriving in ascending order are
    // simply appended.
    others_.insert(it, {codePoint, advance});
  }
}

int Font::GlyphCount() const {
  return int(std::count_if(latin_.begin(), latin_.end(), [](int a) { return a >= 0; }) + others_.size());
}

namespace {

// Never returns, so callers can go on to use the value they have just checked without an else
// branch.
[[noreturn]] void Bad(const std::string& where, std::string_view key, const std::string& what) {
  throw JsonException(where + ": " + std::string(key) + ": " + what);
}

int ReadInt(const Json& doc, std::string_view key, const std::string& where, bool required, int fallback) {
  auto it = doc.find(key);
  if (it == doc.end()) {
    if (required) Bad(where, key, "missing.");
    return fallback;
  }
  if (!it->is_number_integer()) Bad(where, key, "expected a whole number.");
  // Read as a wide integer first, so the range check comes before the narrowing to int.
  const auto v = it->get<long long>();
  if (v < -1000000 || v > 1000000) Bad(where, key, "out of range.");
  return int(v);
}

std::string ReadText(const Json& doc, std::string_view key, const std::string& where) {
  auto it = doc.find(key);
  if (it == doc.end()) return {};
  if (!it->is_string()) Bad(where, key, "expected a text.");
  return it->get<std::string>();
}

}  // namespace

// Does not clear the glyph tables, so `out` should be a newly made font: an advance already there
// would be reported as repeated. A throw partway leaves the fields read so far changed.
std::string Font::Read(const Json& doc, Font& out, const std::string& where) {
  if (!doc.is_object()) throw JsonException(where + ": expected a font object.");
  static const char* const kKeys[] = {"kind", "family", "style", "source", "unitsPerEm", "ascent", "descent",
                                      "lineGap", "fallbackAdvance", "glyphs", "fontSize", "bold"};
  // Rejecting unknown keys turns a misspelt optional key into an error instead of a silent
  // default. "source" is accepted but its value is not read.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; })) {
      Bad(where, it.key(), "unknown key.");
    }
  }
  if (auto kind = doc.find("kind"); kind != doc.end() && *kind != "font") Bad(where, "kind", "expected \"font\".");
  out.family = ReadText(doc, "family", where);
  out.style = ReadText(doc, "style", where);
  out.unitsPerEm = ReadInt(doc, "unitsPerEm", where, true, 0);
  if (out.unitsPerEm <= 0) Bad(where, "unitsPerEm", "must be positive.");
  out.ascent = ReadInt(doc, "ascent", where, true, 0);
  out.descent = ReadInt(doc, "descent", where, true, 0);
  out.lineGap = ReadInt(doc, "lineGap", where, false, 0);
  // Descent is negative below the baseline, so subtracting it adds height: 1901 - (-483) + 0 gives
  // 2384.
  if (out.LineHeightUnits() <= 0) Bad(where, "ascent", "ascent - descent + lineGap must be positive.");
  // Half an em by default, so 2048 units give 1024; unitsPerEm has to be read first.
  out.fallbackAdvance = ReadInt(doc, "fallbackAdvance", where, false, out.unitsPerEm / 2);
  out.fontSize = ReadInt(doc, "fontSize", where, false, 0);
  if (out.fontSize < 0) Bad(where, "fontSize", "must not be negative.");
  auto glyphs = doc.find("glyphs");
  if (glyphs == doc.end()) Bad(where, "glyphs", "missing.");
  if (!glyphs->is_array()) Bad(where, "glyphs", "expected an array of [code point, advance].");
  for (std::size_t i = 0; i < glyphs->size(); ++i) {
    const Json& g = (*glyphs)[i];
    const std::string at = "glyphs[" + std::to_string(i) + "]";
    // The array and size tests come first, so the two elements are only indexed when they exist.
    if (!g.is_array() || g.size() != 2 || !g[0].is_number_unsigned() || !g[1].is_number_integer()) {
      Bad(where, at, "expected [code point, advance].");
    }
    const auto cp = g[0].get<unsigned long long>();
    const auto advance = g[1].get<long long>();
    if (cp > 0x10FFFF) Bad(where, at, "not a code point.");
    // Negative advances are refused because the low table uses them to mean an absent character.
    if (advance < 0 || advance > 1000000) Bad(where, at, "the advance is out of range.");
    if (out.HasCharacter(char32_t(cp))) Bad(where, at, "the code point " + std::to_string(cp) + " is repeated.");
    out.SetAdvance(char32_t(cp), int(advance));
  }
  return ReadText(doc, "bold", where);
}

namespace uikit {
namespace {

void LoadFont(Resources& store, const ResourceFile& file, LoadedAsset& out,
              const std::function<void(const std::shared_ptr<Object>&)>& publish) {
  const std::string where = file.Describe();
  const Json doc = ParseAuthoredJson(file.Read(), where);
  auto font = std::make_shared<Font>();
  Lifecycle::StampType(*font);
  font->set_name(file.stem);
  const std::string bold = Font::Read(doc, *font, where);
  out.main = font;
  // By this point the metrics are complete, but `bold` is still unset.
  if (publish) publish(font);
  if (!bold.empty()) {
    font->bold = store.Load<Font>(bold);
    if (!font->bold) Bad(where, "bold", "there is no font '" + bold + "'.");
  }
  DataObject::NotifyLoaded(*font);
}

}  // namespace

void RegisterFontKind() {
  Resources::RegisterLibraryKind({"font", {".font.json"}, &TypeOf<Font>, true, nullptr, &LoadFont});
}

}  // namespace uikit
}  // namespace tv::platform
