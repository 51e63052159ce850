/*
 * Tests Boxed, a holder for one value of a run-time type, and its way to JSON and back. The type
 * decides everything else: which casts succeed, what counts as a number, how values compare and
 * how JSON is read. JSON text does not record the numeric kind, so a faithful round trip needs the
 * type passed in again, and without it the reader picks a kind from the text.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

TEST(ReflectBoxed, NumericKindsStayDistinct) {
  struct Case {
    Boxed value;
    const char* type;
    bool integer;
    bool real;
  };
  // The signed and unsigned kinds of each width are separate types, and long long counts as Int64
  // even where std::int64_t is another C++ type. Booleans and characters are neither integers nor
  // reals, so IsNumber is false for them.
  const Case cases[] = {
      {Boxed(std::int8_t{-1}), "System.SByte", true, false},
      {Boxed(std::uint8_t{1}), "System.Byte", true, false},
      {Boxed(std::int16_t{-1}), "System.Int16", true, false},
      {Boxed(std::uint16_t{1}), "System.UInt16", true, false},
      {Boxed(-1), "System.Int32", true, false},
      {Boxed(1u), "System.UInt32", true, false},
      {Boxed(std::int64_t{-1}), "System.Int64", true, false},
      {Boxed(-1LL), "System.Int64", true, false},
      {Boxed(1ULL), "System.UInt64", true, false},
      {Boxed(1.5f), "System.Single", false, true},
      {Boxed(1.5), "System.Double", false, true},
      {Boxed(Decimal{1.5}), "System.Decimal", false, true},
      {Boxed(true), "System.Boolean", false, false},
      {Boxed(u'a'), "System.Char", false, false},
      {Boxed("text"), "System.String", false, false},
      {Boxed(std::string_view("view")), "System.String", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // This must be an ASSERT, because the next line dereferences the type.
    ASSERT_NE(c.value.type(), nullptr);
    EXPECT_EQ(c.value.type()->FullName(), c.type);
    EXPECT_EQ(c.value.IsIntegerNumber(), c.integer);
    EXPECT_EQ(c.value.IsRealNumber(), c.real);
    EXPECT_EQ(c.value.IsNumber(), c.integer || c.real);
  }
  Boxed i(5);
  EXPECT_TRUE(i.Is<int>());
  // A cast needs the exact kind: an int does not widen to a 64-bit integer or a double.
  EXPECT_FALSE(i.Is<std::int64_t>());
  EXPECT_FALSE(i.Is<double>());
  EXPECT_TRUE(i.Is<Boxed>());  // everything is an object
  EXPECT_EQ(i.As<int>(), 5);
  EXPECT_THROW_KIND_MSG(i.As<std::int64_t>(), InvalidCastException, "Specified cast is not valid.");
  EXPECT_THROW_KIND_MSG(i.As<std::string>(), InvalidCastException, "Specified cast is not valid.");
}

TEST(ReflectBoxed, NullState) {
  Boxed none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(Boxed(nullptr).IsNull());
  // A null C string gives a null box rather than an empty string; building a std::string from it
  // would be undefined.
  EXPECT_TRUE(Boxed(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_FALSE(none.Is<int>());
  EXPECT_FALSE(none.IsNumber());
  EXPECT_EQ(none.AsPtr<int>(), nullptr);
  // Casting a null box fails with another kind of exception than casting a value of the wrong
  // type, while AsPtr returns null without throwing.
  EXPECT_THROW_KIND_MSG(none.As<int>(), NullReferenceException, "Object reference not set to an instance of an object.");
  EXPECT_EQ(none.ToJson(), Json(nullptr));
  EXPECT_TRUE(Boxed::FromJson(Json(nullptr)).IsNull());
}

TEST(ReflectBoxed, JsonRoundTripKeepsTheKind) {
  // Several values fit their own kind but not the signed one of the same width: 60000 is above
  // 32767, and 4000000000 is above 2147483647.
  const Boxed values[] = {
      Boxed(std::int8_t{-8}), Boxed(std::uint8_t{200}), Boxed(std::int16_t{-300}), Boxed(std::uint16_t{60000}),
      Boxed(-70000),          Boxed(4000000000u),       Boxed(std::int64_t{-5000000000}),
      Boxed(std::uint64_t{18000000000000000000u}),      Boxed(0.1f),
      Boxed(0.1),             Boxed(Decimal{2.25}),     Boxed(true),
      Boxed("a \"quoted\" text"),
  };
  for (const Boxed& v : values) {
    SCOPED_TRACE(v.type()->FullName());
    const Json json = v.ToJson();
    EXPECT_TRUE(Boxed::FromJson(json, *v.type()) == v) << json.dump();
    // The second check goes through the text and so catches digits lost in writing or parsing,
    // which the JSON value in memory would not show.
    EXPECT_TRUE(Boxed::FromJson(Json::parse(json.dump()), *v.type()) == v) << json.dump();
  }
  // The float is written with its own shortest digits; widened to double it would read
  // 0.10000000149011612.
  EXPECT_EQ(Boxed(0.1f).ToJson().dump(), "0.1");
  EXPECT_EQ(Boxed(u'\u00e9').ToJson(), Json("\u00e9"));
  // A number outside the target kind is refused, not wrapped; a plain cast of 300 to a byte would
  // give 44.
  EXPECT_THROW_KIND_MSG(Boxed::FromJson(Json(300), TypeOf<std::uint8_t>()), JsonException,
                        "Value 300 is out of range for System.Byte.");
}

TEST(ReflectBoxed, UntypedJsonReadsAsTheSerialiserDoes) {
  EXPECT_EQ(Boxed::FromJson(Json::parse("5")).type()->FullName(), "System.Int64");
  EXPECT_EQ(Boxed::FromJson(Json::parse("-5")).As<std::int64_t>(), -5);
  // An integer without a type becomes Int64 where it fits. This one is 2^64 - 1, above the Int64
  // maximum, so it becomes UInt64.
  EXPECT_EQ(Boxed::FromJson(Json::parse("18446744073709551615")).type()->FullName(), "System.UInt64");
  EXPECT_EQ(Boxed::FromJson(Json::parse("5.5")).As<double>(), 5.5);
  EXPECT_EQ(Boxed::FromJson(Json::parse("\"s\"")).As<std::string>(), "s");
  EXPECT_EQ(Boxed::FromJson(Json::parse("false")).As<bool>(), false);
  EXPECT_THROW_KIND_MSG(Boxed::FromJson(Json::parse("[1]")), JsonException, "A JSON array is not a single value.");
  EXPECT_THROW_KIND_MSG(Boxed::FromJson(Json::parse("{}")), JsonException, "A JSON object is not a single value.");
}

TEST(ReflectBoxed, EqualityOfValuesAndIdentityOfObjects) {
  EXPECT_TRUE(Boxed(1) == Boxed(1));
  EXPECT_FALSE(Boxed(1) == Boxed(2));
  // Equality compares the kind as well as the value, so the same 1 in another numeric type is
  // different.
  EXPECT_FALSE(Boxed(1) == Boxed(std::int64_t{1}));
  EXPECT_FALSE(Boxed(1) == Boxed(1.0));
  EXPECT_TRUE(Boxed("a") == Boxed(std::string("a")));
  EXPECT_FALSE(Boxed("a") == Boxed("b"));
  EXPECT_TRUE(Boxed() == Boxed(nullptr));
  // Null equals null but not a boxed zero.
  EXPECT_FALSE(Boxed() == Boxed(0));

  std::string text = "x";
  // The box points at the variable, so the later assignment is visible through it, and text must
  // outlive ref.
  Boxed ref = Boxed::Reference(&text);  // a string object referenced, not copied
  text = "y";
  EXPECT_EQ(ref.As<std::string>(), "y");
  EXPECT_TRUE(ref == Boxed::Reference(&text));
}

}  // namespace
}  // namespace tv::platform
