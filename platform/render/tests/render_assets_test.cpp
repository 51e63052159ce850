// Texture, sprite and material resources: images beside their sprite files,
// the sprite's rectangles and UVs, material properties and copies, and files
// that do not fit, which are load errors naming the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/resources.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/render/material.hpp"
#include "platform/render/register_types.hpp"
#include "platform/render/sprite.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Encodes a w by h image whose bytes are all 255, so every pixel is opaque white. The PNG bytes
// come back as a string because the tests add files as text; the length is kept, zero bytes
// included.
std::string Png(int w, int h) {
  CapturedImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 255);
  Bytes png = EncodePng(image);
  return std::string(png.begin(), png.end());
}

// Gives the tests a store that knows the render types, and a way to read a load error as text.
class RenderAssetsTest : public EngineFixture {
 protected:
  // Registration comes before the test body, which asks for sprites, textures and materials by
  // type.
  RenderAssetsTest() { render::RegisterTypes(TypeRegistry::Instance()); }
  Resources& Store() { return engine().GetResources(); }
  // Returns the message of the Exception that LoadOrThrow raises, or "<loaded>" when none comes. A
  // load that wrongly succeeds thus fails the text match with a readable value. Other exception
  // types pass through.
  std::string LoadError(const std::string& path, const TypeInfo& type) {
    try {
      Store().LoadOrThrow(path, &type);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "<loaded>";
  }
};

// Borders and padding run left, bottom, right, top, and rects are x, y, width, height from the
// bottom left. The UVs expected here follow from these orders and the 64 by 32 image.
TEST_F(RenderAssetsTest, ASpriteFileDescribesTheImageBesideIt) {
  Files().Add("sprites/Badge.png", Png(64, 32));
  Files().Add("sprites/Badge.sprite.json", R"({ "rect": [8, 0, 48, 32], "border": [4, 2, 6, 8], "pivot": [0, 1],
      "pixelsPerUnit": 50, "wrapMode": "Clamp", "readable": false,
      "sprites": [ { "name": "left", "rect": [0, 0, 32, 32], "packed": true, "padding": [2, 0, 0, 4] } ] })");
  // The path is in lower case while the file is "Badge": lookup ignores case, and the name still
  // comes from the file.
  auto sprite = Store().Load<Sprite>("sprites/badge");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name(), "Badge");
  EXPECT_EQ(sprite->texture(), Store().Load<Texture2D>("sprites/Badge"));  // the one cached texture
  EXPECT_EQ(sprite->rect(), Rect(8, 0, 48, 32));
  EXPECT_EQ(sprite->pivot(), Vector2(0, 1));
  EXPECT_EQ(sprite->pixelsPerUnit(), 50);
  // Left plus right is 4 + 6, bottom plus top 2 + 8.
  EXPECT_EQ(sprite->MinSize(), Vector2(10, 10));
  // The rect's edges over the image's size: x from 8 to 8 + 48 = 56 of 64, y from 0 to 32 of 32.
  EXPECT_EQ(sprite->OuterUv(), Vector4(8 / 64.f, 0, 56 / 64.f, 1));
  // The outer edges moved in by the border: 8 + 4 = 12, 0 + 2 = 2, 56 - 6 = 50 and 32 - 8 = 24.
  EXPECT_EQ(sprite->InnerUv(), Vector4(12 / 64.f, 2 / 32.f, 50 / 64.f, 24 / 32.f));
  // Wrap mode and readability are written in the sprite file but take effect on the texture.
  EXPECT_EQ(sprite->texture()->wrapMode, TextureWrapMode::Clamp);
  EXPECT_FALSE(sprite->texture()->isReadable());
  EXPECT_FALSE(sprite->packed());

  // One file yields two sprites here, and the nested one comes after the file's own.
  auto all = Store().LoadAll<Sprite>("sprites");
  ASSERT_EQ(all.size(), 2u);
  const Sprite& left = *all[1];
  EXPECT_EQ(left.name(), "left");
  EXPECT_TRUE(left.packed());
  // Padding is cut from the 32 by 32 rect: x starts at 2, width is 32 - 2 = 30 and height 32 - 4 =
  // 28.
  EXPECT_EQ(left.textureRect(), Rect(2, 0, 30, 28));
  EXPECT_EQ(left.Padding(), Vector4(2, 0, 0, 4));
  EXPECT_EQ(left.OuterUv(), Vector4(2 / 64.f, 0, 32 / 64.f, 28 / 32.f));
}

TEST_F(RenderAssetsTest, AMaterialFileCarriesItsNamedPropertiesAndCopiesStayApart) {
  Files().Add("sprites/Stripe.png", Png(4, 4));
  Files().Add("materials/Glow.mat.json", R"({ "shader": "UI/Gradient", "floats": {"_Strength": 0.5},
      "colours": {"_Color": [1, 0, 0, 1], "_Tint": [0, 1, 0]}, "vectors": {"_Rectangle": [1, 2, 3, 4]},
      "texture": "sprites/stripe" })");
  auto shared = Store().Load<Material>("materials/glow");
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->shader(), "UI/Gradient");
  EXPECT_TRUE(shared->HasFloat("_Strength"));
  EXPECT_EQ(shared->GetFloat("_Strength"), 0.5f);
  EXPECT_FALSE(shared->HasFloat("_Missing"));
  // A missing float reads as 0 rather than throwing, so HasFloat is the way to tell it from a
  // stored 0.
  EXPECT_EQ(shared->GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(shared->GetColor("_Tint"), Color(0, 1, 0, 1));  // alpha may be left out
  EXPECT_EQ(shared->GetVector("_Rectangle"), Vector4(1, 2, 3, 4));
  EXPECT_EQ(shared->mainTexture()->width(), 4);
  EXPECT_THAT(shared->ColorNames(), ElementsAre("_Color", "_Tint"));

  // Writes to the copy must not reach the cached material, which later loads would share. The
  // texture is not duplicated: both point to the same one.
  auto own = Material::Copy(*shared);
  own->SetColor("_Color", Color::blue);
  own->SetFloat("_Strength", 2);
  EXPECT_EQ(shared->GetColor("_Color"), Color::red);
  EXPECT_EQ(shared->GetFloat("_Strength"), 0.5f);
  EXPECT_EQ(own->name(), "Glow");
  EXPECT_EQ(own->mainTexture(), shared->mainTexture());
}

TEST_F(RenderAssetsTest, FilesThatDoNotFitAreLoadErrorsNamingTheFile) {
  Files().Add("sprites/Square.png", Png(8, 8));
  // The PNG signature is intact, so the bytes are taken for a PNG and the failure comes from the
  // missing rest.
  Files().Add("sprites/Broken.png", "\x89PNG\r\n\x1a\n but the rest is gone");
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  };
  // Each row holds one mistake against the 8 by 8 image. A rect 9 wide passes its edge, and
  // borders of 5 and 4 add up to 9, more than the sprite's width.
  const Case cases[] = {
      {"sprites/Square.sprite.json", R"({ "rect": [0, 0, 9, 8] })", "must lie within its texture"},
      {"sprites/Square.sprite.json", R"({ "border": [5, 0, 4, 0] })", "border"},
      {"sprites/Square.sprite.json", R"({ "pixelsPerUnit": 0 })", "pixels per unit"},
      {"sprites/Square.sprite.json", R"({ "pivot": [0.5] })", "\"pivot\": expected an array of 2 numbers"},
      {"sprites/Square.sprite.json", R"({ "rectangle": [0, 0, 1, 1] })", "\"rectangle\": unknown key"},
      {"sprites/Square.sprite.json", R"({ "wrapMode": "Sideways" })", "wrapMode"},
      {"sprites/Square.sprite.json", R"({ "sprites": [ { "rect": [0, 0, 1, 1] } ] })", "needs a name"},
      {"sprites/Square.sprite.json", R"({ "texture": "sprites/none" })", "no image 'sprites/none'"},
      {"sprites/Lonely.sprite.json", R"({ })", "no image beside the sprite file"},
      {"materials/Bad.mat.json", R"({ "floats": {"_A": 1} })", "a material needs a shader"},
      {"materials/Bad.mat.json", R"({ "shader": "UI", "colours": {"_Color": "red"} })", "colours._Color"},
      {"materials/Bad.mat.json", R"({ "shader": "UI", "floats": {"_A": "1"} })", "floats._A"},
      {"materials/Bad.mat.json", R"({ "shader": "UI", "shine": 1 })", "\"shine\": unknown key"},
  };
  for (const Case& c : cases) {
    Files().Add(c.file, c.text);
    std::string path = c.file;
    // Resource paths carry no extension: "sprites/Square.sprite.json" becomes "sprites/Square".
    path = path.substr(0, path.find('.'));
    const TypeInfo& type = path.starts_with("materials") ? TypeOf<Material>() : TypeOf<Sprite>();
    const std::string error = LoadError(path, type);
    EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
    EXPECT_THAT(error, HasSubstr(c.file)) << c.text;
    // The next row may add the same file name with other text, so this one must go first.
    Files().Remove(c.file);
  }
  EXPECT_THAT(LoadError("sprites/Broken", TypeOf<Texture2D>()), HasSubstr("sprites/Broken.png: The PNG image"));
  // Load, unlike LoadOrThrow, logs the error and returns null. The expected log entry is announced
  // before the call that causes it.
  ExpectException("Broken.png");
  EXPECT_FALSE(Store().Load<Texture2D>("sprites/Broken"));  // logged, no crash
}

}  // namespace
}  // namespace tv::platform::testing
