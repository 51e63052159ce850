/*
 * Checks how the markers on a type's members, together with the includePrivate switch, shape the
 * JSON that is written and what is taken from JSON that is read. Most tests write a value and
 * compare the exact text, then read text back and compare the members, so key order and number
 * format are part of the expectation. The types and their markers come from the shared JSON test
 * types, whose default member values explain the numbers below.
 */
#include <gtest/gtest.h>

#include "framework/json/json_helper.hpp"
#include "framework/tests/json_test_types.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::json_test {
namespace {

constexpr auto kOff = JsonTypeHandling::Off;
constexpr auto kAuto = JsonTypeHandling::Auto;

class JsonMarkers : public JsonTest {
 protected:
  template <class T>
  static std::string Write(const T& value, bool includePrivate = false) {
    return JsonHelper::SerialiseObject(value, includePrivate, kAuto, false);
  }
  template <class T>
  static T Read(std::string_view json, bool includePrivate = false) {
    return JsonHelper::DeserialiseObject<T>(json, includePrivate, kAuto);
  }
};

TEST_F(JsonMarkers, IncludeTakesPrivateMembersAndIgnoreDropsPublicOnes) {
  const Members members;
  EXPECT_EQ(Write(members), R"({"a":1,"b":2})");
  EXPECT_EQ(Write(members, true), R"({"a":1,"b":2,"secret":4})");  // every visibility, ignore still wins

  // All four keys are present, yet c and secret keep their defaults of 3 and 4: the first is
  // marked as ignored, and the second is private and unmarked.
  const Members back = Read<Members>(R"({"a":10,"b":20,"c":30,"secret":40})");
  EXPECT_EQ(back.a, 10);
  EXPECT_EQ(back.B(), 20);  // a marked private member is read too
  EXPECT_EQ(back.c, 3);
  EXPECT_EQ(back.Secret(), 4);
  EXPECT_EQ(Read<Members>(R"({"secret":40})", true).Secret(), 40);
}

TEST_F(JsonMarkers, OptInTypesWriteOnlyTheirMarkedMembers) {
  EXPECT_EQ(Write(OptInMembers{}), R"({"b":2})");
  EXPECT_EQ(Write(OptInMembers{}, true), R"({"b":2})");
  // The key is there, but a is unmarked in an opt-in type, so it stays at 1.
  EXPECT_EQ(Read<OptInMembers>(R"({"a":10,"b":20})").a, 1);
}

TEST_F(JsonMarkers, NamesAndEnumerationsAsText) {
  Renamed renamed;
  renamed.maybe = Colour::Red;
  // The marker on colour asks for lower case and the one on tint supplies the key "shade"; plain
  // has no marker, so Blue is written as its number, 2.
  EXPECT_EQ(Write(renamed), R"({"x":5,"colour":"blue","shade":"Green","plain":2,"maybe":"Red"})");
  renamed.maybe.reset();
  EXPECT_EQ(Write(renamed), R"({"x":5,"colour":"blue","shade":"Green","plain":2,"maybe":null})");

  // Names read back in any letter case, numbers too; an unmarked enumeration takes either.
  const Renamed back = Read<Renamed>(R"({"x":7,"colour":"GREEN","shade":"rEd","plain":"green","maybe":2})");
  EXPECT_EQ(back.score, 7);
  EXPECT_EQ(back.colour, Colour::Green);
  EXPECT_EQ(back.tint, Colour::Red);
  EXPECT_EQ(back.plain, Colour::Green);
  EXPECT_EQ(back.maybe, Colour::Blue);
  EXPECT_EQ(Read<Renamed>(R"({"score":9})").score, 5);  // the member's own name is no longer its key
  EXPECT_FALSE(Read<Renamed>(R"({"maybe":null})").maybe.has_value());
}

TEST_F(JsonMarkers, MisplacedEnumerationMarkersFailWhenTheContractIsBuilt) {
  EXPECT_THROW_KIND_MSG(Write(BadMarker{}), InvalidOperationException,
                        "Cannot convert: count with Tarvolin.StringEnumConverter, which converts enumerations only");
  // The empty object has no count to convert, so the error must come from building the contract
  // and not from reading a value.
  EXPECT_THROW_KIND_MSG(Read<BadMarker>("{}"), InvalidOperationException,
                        "Cannot convert: count with Tarvolin.StringEnumConverter, which converts enumerations only");
  EXPECT_THROW_KIND_MSG(Write(Clash{}), InvalidOperationException,
                        "Would override custom propery converter: Tarvolin.Tests.FixedConverter: because of attribute: "
                        "Tarvolin.SerialiseEnumerationAsStringAttribute");
}

TEST_F(JsonMarkers, ValuesRoundTripThroughEveryKindOfMember) {
  Shapes shapes;
  shapes.origin = {1, 2};
  shapes.corners = {{3, 4}, {5, 6}};
  // A std::map sorts by key, so 1 is written before 2 despite the order here. The weights below
  // keep the order in which they were set, Blue before Red.
  shapes.names = {{2, "two"}, {1, "one"}};
  shapes.weights.Set(Colour::Blue, 0.5);
  shapes.weights.Set(Colour::Red, -1e21);
  shapes.count = 3;
  shapes.label = "l\u00e4bel";
  shapes.ratio = 0.1;
  // Widened to double, this float would print as 0.10000000149011612; the expected 0.1 shows that
  // it is written with float precision.
  shapes.scale = 0.1f;
  // This is -9007199254740993, which a double cannot hold exactly, so a detour through double in
  // either direction would change the last digit.
  shapes.big = -(std::int64_t{1} << 53) - 1;
  shapes.small = 255;
  shapes.flag = true;
  const std::string text = Write(shapes);
  EXPECT_EQ(text,
            R"({"origin":{"x":1,"y":2},"corners":[{"x":3,"y":4},{"x":5,"y":6}],"names":{"1":"one","2":"two"},)"
            R"("weights":{"Blue":0.5,"Red":-1e+21},"count":3,"label":"läbel","ratio":0.1,"scale":0.1,)"
            R"("big":-9007199254740993,"small":255,"flag":true})");

  const Shapes back = Read<Shapes>(text);
  EXPECT_EQ(back.origin, shapes.origin);
  EXPECT_EQ(back.corners, shapes.corners);
  EXPECT_EQ(back.names, shapes.names);
  EXPECT_EQ(back.weights.at(Colour::Red), -1e21);
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.label, shapes.label);
  EXPECT_EQ(back.ratio, 0.1);
  EXPECT_EQ(back.scale, 0.1f);
  EXPECT_EQ(back.big, shapes.big);
  EXPECT_EQ(back.small, 255);
  EXPECT_TRUE(back.flag);

  // Collections are replaced, not added to; null empties them and leaves a nullable unset.
  Shapes before = Read<Shapes>(R"({"corners":[{"x":1}],"names":null,"count":null})");
  // The missing y keeps its default of 0.
  EXPECT_EQ(before.corners, (std::vector<Point>{{1, 0}}));
  EXPECT_TRUE(before.names.empty());
  EXPECT_FALSE(before.count.has_value());
}

TEST_F(JsonMarkers, RealNumbersKeepTheirSpecialValuesAndIndentationIsOptional) {
  Shapes shapes;
  // JSON has no number for infinity, so the value travels as the string "Infinity" and must be
  // turned back when read into a double.
  shapes.ratio = std::numeric_limits<double>::infinity();
  const std::string text = Write(shapes);
  EXPECT_NE(text.find(R"("ratio":"Infinity")"), std::string::npos);
  EXPECT_EQ(Read<Shapes>(text).ratio, shapes.ratio);
  EXPECT_EQ(JsonHelper::SerialiseObject(Point{1, 2}, false, kOff, true), "{\n  \"x\": 1,\n  \"y\": 2\n}");
}

TEST_F(JsonMarkers, PlainValuesAndTheInstanceFormWorkAtTheRoot) {
  EXPECT_EQ(Read<int>("5"), 5);
  EXPECT_EQ(Read<std::string>("\"t\""), "t");
  // With no declared type to follow, an integer is boxed as 64 bits wide, so asking for an int
  // here would name a different type.
  EXPECT_EQ(Read<Boxed>("5").As<std::int64_t>(), 5);
  EXPECT_EQ(Write(std::vector<std::string>{"a"}), R"(["a"])");
  EXPECT_EQ(Write(Boxed(Point{1, 2})), R"({"x":1,"y":2})");  // an untyped root carries no type name under Auto

  JsonHelperObject helper;
  IJsonHelperObject& json = helper;
  const Members members;
  // The interface takes an untyped value, so the object is passed as a boxed reference to members,
  // which must stay alive during the call.
  EXPECT_EQ(json.SerialiseObject(Boxed::Reference(&members), false, kAuto, false), R"({"a":1,"b":2})");
  EXPECT_EQ(json.DeserialiseObject<Members>(R"({"b":9})", false, kAuto).B(), 9);
}

}  // namespace
}  // namespace tv::framework::json_test
