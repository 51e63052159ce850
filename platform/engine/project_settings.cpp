/*
 * Turns the project's JSON into a ProjectSettings value and answers layer and tag lookups on it.
 * LoadFile reads the whole file and hands the parsed document to Parse, which starts from the
 * in-class defaults and overwrites only what the document names. The first unknown key, wrong type
 * or out-of-range value throws, so a caller gets a fully read object or none. ApplyTo then copies
 * the application facts and time values into an engine configuration; layers, tags and scenes stay
 * here.
 */
#include "platform/engine/project_settings.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/errors.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {
namespace {

constexpr std::string_view kBuiltinTags[] = {"Untagged", "Respawn",    "Finish",        "EditorOnly",
                                              "MainCamera", "Player", "GameController"};

// Checks one JSON value at a time. Each check takes the key path walked so far, so an error names
// the exact place, such as "time.fixedDeltaTime".
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& detail) const {
    throw JsonException(file_ + ": " + where + ": " + detail);
  }
  void Object(const Json& in, const std::string& where) const {
    if (!in.is_object()) Fail(where, std::string("expected an object, found ") + in.type_name() + ".");
  }
  std::string Text(const Json& in, const std::string& where) const {
    if (!in.is_string()) Fail(where, std::string("expected a text, found ") + in.type_name() + ".");
    return in.get<std::string>();
  }
  float Seconds(const Json& in, const std::string& where) const {
    // Written as !(x > 0) so that a NaN is refused along with zero and negatives; exactly 10
    // passes.
    if (!in.is_number() || !(in.get<double>() > 0) || in.get<double>() > 10) {
      Fail(where, "expected a number of seconds above 0 (at most 10), found " + in.dump() + ".");
    }
    return in.get<float>();
  }
  std::vector<std::string> Texts(const Json& in, const std::string& where) const {
    if (!in.is_array()) Fail(where, std::string("expected an array of texts, found ") + in.type_name() + ".");
    std::vector<std::string> out;
    // The position joins the path, so a number as the third tag is reported at "tags[2]".
    for (std::size_t i = 0; i < in.size(); ++i) out.push_back(Text(in[i], where + "[" + std::to_string(i) + "]"));
    return out;
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive the Reader.
  const std::string& file_;
};

}  // namespace

// Slots not set here, 3 and 6 to 31, stay empty, which is how an unnamed layer is stored.
std::array<std::string, ProjectSettings::kLayerCount> ProjectSettings::BuiltinLayers() {
  std::array<std::string, kLayerCount> layers;
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  return layers;
}

ProjectSettings ProjectSettings::Parse(const Json& doc, const std::string& file) {
  Reader r(file);
  ProjectSettings p;
  // Set even for an empty document, so it tells parsed settings from default-constructed ones.
  p.fromFile = true;
  r.Object(doc, "project");
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = *it;
    if (key == "application") {
      r.Object(v, key);
      for (auto a = v.begin(); a != v.end(); ++a) {
        const std::string where = key + "." + a.key();
        if (a.key() == "productName") p.productName = r.Text(*a, where);
        else if (a.key() == "companyName") p.companyName = r.Text(*a, where);
        else if (a.key() == "identifier") p.identifier = r.Text(*a, where);
        else if (a.key() == "version") p.version = r.Text(*a, where);
        else r.Fail(where, "unknown key.");
      }
    } else if (key == "layers") {
      r.Object(v, key);
      for (auto l = v.begin(); l != v.end(); ++l) {
        const std::string where = key + "." + l.key();
        int index = -1;
        const std::string& text = l.key();
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole key must be digits: "8a" parses as 8 but stops before the end, "" gives an
        // error code, and "-1" parses but fails the range test.
        if (ec != std::errc() || end != text.data() + text.size() || index < 0 || index >= kLayerCount) {
          r.Fail(where, "a layer index is a number from 0 to 31.");
        }
        std::string name = r.Text(*l, where);
        for (int other = 0; other < kLayerCount; ++other) {
          // Compared with the table as filled so far, built-ins included: "8": "Water" fails while
          // layer 4 has that name. Restating a layer's own name is allowed, and an empty name
          // skips the test, so several layers can be cleared.
          if (other != index && !name.empty() && p.layers[std::size_t(other)] == name) {
            r.Fail(where, "the layer name '" + name + "' is already layer " + std::to_string(other) + ".");
          }
        }
        p.layers[std::size_t(index)] = std::move(name);
      }
    } else if (key == "tags") {
      p.tags = r.Texts(v, key);
    } else if (key == "scenes") {
      p.scenes = r.Texts(v, key);
    } else if (key == "time") {
      r.Object(v, key);
      for (auto t = v.begin(); t != v.end(); ++t) {
        const std::string where = key + "." + t.key();
        if (t.key() == "fixedDeltaTime") p.fixedDeltaTime = r.Seconds(*t, where);
        else if (t.key() == "maximumDeltaTime") p.maximumDeltaTime = r.Seconds(*t, where);
        else r.Fail(where, "unknown key.");
      }
    } else {
      r.Fail(key, "unknown key.");
    }
  }
  return p;
}

ProjectSettings ProjectSettings::LoadFile(const std::filesystem::path& path) {
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOException("Cannot read the project file '" + path.generic_string() + "'.");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string file = path.generic_string();
  return Parse(ParseAuthoredJson(text.str(), file), file);
}

int ProjectSettings::LayerIndex(std::string_view name) const {
  // Without this, "" would match the first unnamed layer.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers[std::size_t(i)] == name) return i;
  }
  return -1;
}

const std::string& ProjectSettings::LayerName(int index) const {
  if (index < 0 || index >= kLayerCount) throw ArgumentOutOfRangeException("A layer must be between 0 and 31.", "index");
  return layers[std::size_t(index)];
}

// Both lists are compared exactly, so case matters. The built-in tags are never copied into tags,
// which holds just the project's own.
bool ProjectSettings::IsTag(std::string_view tag) const {
  if (std::find(std::begin(kBuiltinTags), std::end(kBuiltinTags), tag) != std::end(kBuiltinTags)) return true;
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Overwrites the target fields unconditionally: a key the file left out still replaces the
// configured value with its default.
void ProjectSettings::ApplyTo(EngineConfig& config) const {
  config.device.product_name = productName;
  config.device.company_name = companyName;
  config.device.identifier = identifier;
  config.device.version = version;
  config.fixedDelta = fixedDeltaTime;
  config.maximumDelta = maximumDeltaTime;
}

}  // namespace tv::platform
