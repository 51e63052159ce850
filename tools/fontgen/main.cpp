// fontgen: writes the metrics the toolkit's text measurement needs (*.font.json)
// from a TrueType font, through FreeType. Advances are in font units, unhinted,
// so the output depends only on the font file.
//
//   fontgen <font.ttf> <out.font.json>           writes the file
//   fontgen --check <font.ttf> <committed.json>   compares; exit 77 when the font is absent
//
// Output (the form platform/uikit/font.hpp reads):
//   { "kind": "font", "family": "DejaVu Sans", "style": "Book", "source": "DejaVuSans.ttf",
//     "unitsPerEm": 2048, "ascent": 1901, "descent": -483, "lineGap": 0, "fallbackAdvance": 1229,
//     "glyphs": [[32, 651], [33, 821], ...] }      // [code point, advance]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSkipped = 77;

// Basic Latin, Latin-1 and the punctuation and symbols texts commonly use.
std::vector<unsigned> CodePoints() {
  std::vector<unsigned> out;
  for (unsigned c = 0x20; c <= 0x7E; ++c) out.push_back(c);
  for (unsigned c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
  for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2020u, 0x2021u,
                     0x2022u, 0x2026u, 0x2030u, 0x2039u, 0x203Au, 0x20ACu, 0x2122u, 0x2212u}) {
    out.push_back(c);
  }
  return out;
}

std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    if (static_cast<unsigned char>(*p) >= 0x20) out += *p;
  }
  return out;
}

bool Generate(const std::string& fontPath, std::string& out, std::string& error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    error = "cannot read the font '" + fontPath + "'";
    return false;
  }
  bool ok = true;
  std::ostringstream s;
  const long ascent = face->ascender;
  const long descent = face->descender;
  const long lineGap = face->height - (face->ascender - face->descender);
  // The advance of glyph 0, drawn for any character the font lacks.
  long fallback = 0;
  if (FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) fallback = face->glyph->advance.x;
  s << "{\n  \"kind\": \"font\",\n  \"family\": \"" << Escape(face->family_name) << "\",\n  \"style\": \""
    << Escape(face->style_name) << "\",\n  \"source\": \"" << std::filesystem::path(fontPath).filename().string()
    << "\",\n  \"unitsPerEm\": " << face->units_per_EM << ",\n  \"ascent\": " << ascent << ",\n  \"descent\": "
    << descent << ",\n  \"lineGap\": " << lineGap << ",\n  \"fallbackAdvance\": " << fallback
    << ",\n  \"glyphs\": [";
  int written = 0;
  for (unsigned cp : CodePoints()) {
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
      error = "glyph " + std::to_string(cp) + " cannot be loaded";
      ok = false;
      break;
    }
    s << (written == 0 ? "\n    " : written % 8 == 0 ? ",\n    " : ", ") << "[" << cp << ", "
      << face->glyph->advance.x << "]";
    ++written;
  }
  s << "\n  ]\n}\n";
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  out = s.str();
  return ok;
}

int Check(const std::string& fontPath, const std::string& committed) {
  if (!std::filesystem::exists(fontPath)) {
    std::printf("fontgen: '%s' is not installed; nothing to compare\n", fontPath.c_str());
    return kSkipped;
  }
  std::string fresh, error;
  if (!Generate(fontPath, fresh, error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  std::ifstream in(committed, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fontgen: cannot read '%s'\n", committed.c_str());
    return 1;
  }
  std::stringstream old;
  old << in.rdbuf();
  if (old.str() == fresh) return 0;
  std::istringstream a(old.str()), b(fresh);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) break;
    if (la != lb || moreA != moreB) {
      std::fprintf(stderr, "fontgen: '%s' is out of date at line %d:\n  committed: %s\n  generated: %s\n",
                   committed.c_str(), line, moreA ? la.c_str() : "<end>", moreB ? lb.c_str() : "<end>");
      break;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--check") return Check(argv[2], argv[3]);
  if (argc != 3 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: fontgen <font.ttf> <out.font.json>\n       fontgen --check <font.ttf> <file.font.json>\n");
    return 2;
  }
  std::string text, error;
  if (!Generate(argv[1], text, error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  if (!out) {
    std::fprintf(stderr, "fontgen: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
