/*
 * Reads, writes and copies registered structs field by field, driven by their type descriptions.
 * Read parses text into a fresh Palette through ReadFieldsJson, and the tests then inspect it,
 * write it back or copy it. A context object travels through all these calls; for Handle fields
 * its remap table decides which id a copy receives. Further tests fix the exact error texts, the
 * array form of maths values and the copying of whole structs into boxes.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

enum class Tint { Red = 0, Green = 1, Blue = 2 };
TV_ENUM(Tint, Red, Green, Blue)

// Stands in for the engine's reference kinds: a local id that a copy re-points.
struct Handle {
  int target = 0;
};

// Handle's Copy looks ids up here, old id to new id. The codec passes it on as a plain
// CodecContext.
struct RemapContext : CodecContext {
  std::map<int, int> remap;
};

}  // namespace

// A specialisation has to be declared in a namespace that encloses the template's own, so the
// unnamed namespace is closed around it. It also has to precede the code that first uses the
// traits for Handle.
template <>
struct FieldTraits<Handle> {
  static void Read(const Json& in, Handle& out, CodecContext&) {
    // Only a JSON integer will do: 5 is accepted, while 5.0 and "5" are refused.
    if (!in.is_number_integer()) codec::ThrowKind(in, "a reference id", "Handle");
    out.target = in.get<int>();
  }
  static void Write(const Handle& value, Json& out, CodecContext&) { out = value.target; }
  static void Copy(const Handle& from, Handle& to, CodecContext& ctx) {
    // The cast is to a reference, so copying a Handle with any other kind of context throws
    // std::bad_cast.
    auto& remap = dynamic_cast<RemapContext&>(ctx).remap;
    auto it = remap.find(from.target);
    // An id without an entry is kept. With {5: 50}, link 5 becomes 50 and link 6 stays 6.
    to.target = it == remap.end() ? from.target : it->second;
  }
};

namespace {

// scratch is registered as a run-time field, so it takes no part in reading, writing or copying,
// even when Inner is nested in another struct.
struct Inner {
  TV_REFLECTABLE(Inner);
  int count = 0;
  Handle link;
  int scratch = 0;
};

// Covers one field of each shape the codec must handle: lists, an optional, a nested struct, a
// list of structs, an enum, a narrow integer, a flag and text. runtimeCounter is the run-time
// field at the top level.
struct Palette {
  TV_REFLECTABLE(Palette);
  std::vector<Tint> tints;
  std::vector<int> sizes;
  std::optional<float> scale;
  Inner inner;
  std::vector<Inner> items;
  Tint main = Tint::Red;
  std::uint8_t alpha = 255;
  bool visible = false;
  std::string title;
  int runtimeCounter = 0;
};

struct Placement {
  TV_REFLECTABLE(Placement);
  Vector3 position;
  Quaternion rotation;
  Color tint;
  Color32 mark;
  Rect area;
  Bounds box;
  Vector2Int cell;
  Matrix4x4 frame;
};

TV_TYPE(Placement, void, "Tarvolin.Tests", TV_STRUCT)
  TV_FIELD(position)
  TV_FIELD(rotation)
  TV_FIELD(tint)
  TV_FIELD(mark)
  TV_FIELD(area)
  TV_FIELD(box)
  TV_FIELD(cell)
  TV_FIELD(frame)
TV_TYPE_END

TV_TYPE(Inner, void, "Tarvolin.Tests", TV_STRUCT)
  TV_FIELD(count)
  TV_FIELD(link)
  TV_RUNTIME_FIELD(scratch)
TV_TYPE_END

TV_TYPE(Palette, void, "Tarvolin.Tests", TV_STRUCT)
  TV_FIELD(tints)
  TV_FIELD(sizes)
  TV_FIELD(scale, TV_STORED_NAMES("oldScale"))
  TV_FIELD(inner)
  TV_FIELD(items)
  TV_FIELD(main)
  TV_FIELD(alpha)
  TV_FIELD(visible)
  TV_FIELD(title)
  TV_RUNTIME_FIELD(runtimeCounter)
TV_TYPE_END

class ReflectCodec : public ::testing::Test {
 protected:
  static bool Register() {
    auto& r = TypeRegistry::Instance();
    r.ResetForTests();
    r.AddEnum<Tint>("Tarvolin.Tests");
    r.Add<Inner>();
    r.Add<Palette>();
    r.Add<Placement>();
    return true;
  }
  bool registered_ = Register();
  // Members are initialised in declaration order, so this must stay below registered_; otherwise
  // the reset would come after the lookup.
  const TypeInfo& type = TypeOf<Palette>();
  RemapContext ctx;

  // Keys may be left out without an error, which lets each test name just the fields it needs. The
  // shared ctx is used, and unknown keys are rejected because no other policy is passed.
  Palette Read(const char* text) {
    Palette p;
    ReadFieldsJson(type, &p, Json::parse(text), ctx);
    return p;
  }
};

TEST_F(ReflectCodec, ReadsAndWritesAuthoredFields) {
  // The tints mix a member name with a number; 1 is read as Green.
  Palette p = Read(R"({"tints": ["Blue", 1], "sizes": [1, 2], "scale": 0.1, "inner": {"count": 2, "link": 5},
                       "items": [{"count": 1, "link": 3}], "main": "Green", "alpha": 7, "visible": true,
                       "title": "t"})");
  EXPECT_EQ(p.tints, (std::vector<Tint>{Tint::Blue, Tint::Green}));
  EXPECT_EQ(p.sizes, (std::vector<int>{1, 2}));
  ASSERT_TRUE(p.scale.has_value());
  EXPECT_EQ(*p.scale, 0.1f);
  EXPECT_EQ(p.inner.count, 2);
  EXPECT_EQ(p.inner.link.target, 5);
  ASSERT_EQ(p.items.size(), 1u);
  EXPECT_EQ(p.items[0].link.target, 3);
  EXPECT_EQ(p.main, Tint::Green);
  EXPECT_EQ(p.alpha, 7);

  // A value other than the default, so that a leak of the run-time field into the output would
  // show.
  p.runtimeCounter = 9;
  // Compares text, which also fixes the key order as that of registration, writes enums by name,
  // and requires the float to appear as 0.1 rather than with the extra digits of its widened
  // value.
  EXPECT_EQ(WriteFieldsJson(type, &p, ctx).dump(),
            R"({"tints":["Blue","Green"],"sizes":[1,2],"scale":0.1,"inner":{"count":2,"link":5},)"
            R"("items":[{"count":1,"link":3}],"main":"Green","alpha":7,"visible":true,"title":"t"})");

  // oldScale is accepted through the stored name given at registration, and null leaves the
  // optional empty.
  Palette q = Read(R"({"oldScale": null, "main": 2})");  // older key; numbers for enums
  EXPECT_FALSE(q.scale.has_value());
  EXPECT_EQ(q.main, Tint::Blue);
}

TEST_F(ReflectCodec, CopyRemapsReferencesAndLeavesRunTimeFields) {
  Palette from = Read(R"({"inner": {"count": 4, "link": 5}, "items": [{"link": 5}, {"link": 6}], "tints": ["Red"]})");
  // Both run-time fields are non-zero in the source, so the zeros checked in the target prove that
  // they were skipped.
  from.runtimeCounter = 3;
  from.inner.scratch = 8;
  ctx.remap = {{5, 50}};
  Palette to;
  CopyFields(type, &from, &to, ctx);
  EXPECT_EQ(to.inner.count, 4);
  EXPECT_EQ(to.inner.link.target, 50);
  EXPECT_EQ(to.items[0].link.target, 50);
  EXPECT_EQ(to.items[1].link.target, 6);  // outside the copied tree: kept
  EXPECT_EQ(to.tints, from.tints);
  EXPECT_EQ(to.runtimeCounter, 0);
  EXPECT_EQ(to.inner.scratch, 0);
}

TEST_F(ReflectCodec, BadJsonIsAnErrorNamingTheField) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each nesting level puts its own "Field ... of ..." in front of the inner message, so a bad
  // count inside inner names both fields, outermost first. A bad list element is reported under
  // the list's field without an index. An unknown key, or a top level that is not an object, gets
  // no such prefix at its own level.
  const Case cases[] = {
      {R"({"alpha": 300})", "Field 'alpha' of Tarvolin.Tests.Palette: Value 300 is out of range for System.Byte."},
      {R"({"alpha": -1})", "Field 'alpha' of Tarvolin.Tests.Palette: Value -1 is out of range for System.Byte."},
      {R"({"alpha": 1.5})", "Field 'alpha' of Tarvolin.Tests.Palette: Expected an integer for System.Byte, found number."},
      {R"({"sizes": 3})",
       "Field 'sizes' of Tarvolin.Tests.Palette: Expected an array for System.Collections.Generic.List`1, found number."},
      {R"({"sizes": [1, "2"]})",
       "Field 'sizes' of Tarvolin.Tests.Palette: Expected an integer for System.Int32, found string."},
      {R"({"inner": {"count": "x"}})",
       "Field 'inner' of Tarvolin.Tests.Palette: Field 'count' of Tarvolin.Tests.Inner: Expected an integer for "
       "System.Int32, found string."},
      {R"({"inner": {"scratch": 1}})",
       "Field 'inner' of Tarvolin.Tests.Palette: Unknown field 'scratch' in Tarvolin.Tests.Inner."},
      {R"({"main": "Purple"})", "Field 'main' of Tarvolin.Tests.Palette: Requested value 'Purple' was not found in Tint."},
      {R"({"main": true})",
       "Field 'main' of Tarvolin.Tests.Palette: Expected a member name or an integer for Tint, found boolean."},
      {R"({"visible": 1})", "Field 'visible' of Tarvolin.Tests.Palette: Expected a boolean for System.Boolean, found number."},
      {R"({"title": null})", "Field 'title' of Tarvolin.Tests.Palette: Expected a string for System.String, found null."},
      {R"({"scale": 1e300})", "Field 'scale' of Tarvolin.Tests.Palette: Value 1e+300 is out of range for System.Single."},
      {R"({"runtimeCounter": 1})", "Unknown field 'runtimeCounter' in Tarvolin.Tests.Palette."},
      {R"([1])", "Expected an object for Tarvolin.Tests.Palette, found array."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_THROW_KIND_MSG(Read(c.json), JsonException, c.message);
  }
  Palette p;
  // With Ignore, the unknown key is passed over and the known one is still read.
  EXPECT_NO_THROW(ReadFieldsJson(type, &p, Json::parse(R"({"extra": 1, "alpha": 3})"), ctx, UnknownKeys::Ignore));
  EXPECT_EQ(p.alpha, 3);
}

TEST_F(ReflectCodec, MathsValuesAreNumberArrays) {
  // The matrix is stored column by column: 0.1 is the thirteenth number, index 12 = 3 * 4 + 0, so
  // it belongs to column 3, row 0, which is m03.
  const char* text =
      R"({"position":[1,2.5,-3],"rotation":[0,0,0,1],"tint":[1,0.5,0,1],"mark":[255,128,0,255],)"
      R"("area":[0,0,100,50],"box":{"center":[0,1,0],"extents":[0.5,0.5,0.5]},"cell":[3,-4],)"
      R"("frame":[1,0,0,0,0,1,0,0,0,0,1,0,0.1,0,0,1]})";
  Placement p;
  ReadFieldsJson(TypeOf<Placement>(), &p, Json::parse(text), ctx);
  EXPECT_EQ(p.position, Vector3(1, 2.5f, -3));
  EXPECT_EQ(p.box.center.y, 1.0f);
  EXPECT_EQ(p.cell.y, -4);
  EXPECT_EQ(p.frame.m03, 0.1f);
  // Compares parsed values, not text, so 1 and 1.0 are equal. The 0.1 still has to be written as
  // 0.1, since the float simply widened to double would differ.
  EXPECT_EQ(WriteFieldsJson(TypeOf<Placement>(), &p, ctx), Json::parse(text));

  // The wrong length gives the same kind of error as a wrong type, hence the odd-looking "found
  // array".
  EXPECT_THROW_KIND_MSG(
      ReadFieldsJson(TypeOf<Placement>(), &p, Json::parse(R"({"position": [1, 2]})"), ctx), JsonException,
      "Field 'position' of Tarvolin.Tests.Placement: Expected an array of 3 numbers for Platform.Vector3, found array.");
  EXPECT_THROW_KIND_MSG(
      ReadFieldsJson(TypeOf<Placement>(), &p, Json::parse(R"({"mark": [0, 0, 0, 256]})"), ctx), JsonException,
      "Field 'mark' of Tarvolin.Tests.Placement: Value 256 is out of range for Platform.Color32.");
  // A nested maths type is as strict about keys as a registered struct; the box takes center and
  // extents.
  EXPECT_THROW_KIND_MSG(
      ReadFieldsJson(TypeOf<Placement>(), &p, Json::parse(R"({"box": {"size": [1, 1, 1]}})"), ctx), JsonException,
      "Field 'box' of Tarvolin.Tests.Placement: Unknown field 'size' in Platform.Bounds.");

  Boxed v(Vector3(1, 2, 3));
  EXPECT_EQ(v.type()->FullName(), "Platform.Vector3");
  // The two z values are different floats, so an exact comparison would fail here.
  EXPECT_TRUE(v == Boxed(Vector3(1, 2, 3.000001f)));  // the engine's vector equality
  EXPECT_EQ(v.ToJson().dump(), "[1.0,2.0,3.0]");
}

TEST_F(ReflectCodec, ValueStructsBoxAndCodeAsWholes) {
  Palette p;
  p.sizes = {4};
  Boxed boxed(p);
  p.sizes.push_back(5);  // the box holds a copy
  EXPECT_EQ(boxed.As<Palette>().sizes.size(), 1u);
  EXPECT_EQ(boxed.ToJson()["sizes"], Json::parse("[4]"));
  // The JSON carries no type name, so the caller has to supply the type to build.
  Boxed back = Boxed::FromJson(Json::parse(R"({"alpha": 9})"), type);
  EXPECT_EQ(back.As<Palette>().alpha, 9);
}

}  // namespace
}  // namespace tv::platform
