/*
 * Feeds the reader bad input and checks that it answers with a JsonException, in three stages:
 * text that is not JSON, valid JSON that does not fit the target type, and nesting beyond the
 * depth limit. The last test also turns to the writer, which must notice an object graph that
 * leads back to itself. Where the message matters it is compared in full, so a change of wording
 * in the reader has to be repeated here.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/json/json_helper.hpp"
#include "framework/tests/json_test_types.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::json_test {
namespace {

constexpr auto kAuto = JsonTypeHandling::Auto;

class JsonMalformed : public JsonTest {
 protected:
  template <class T>
  static T Read(std::string_view json) {
    return JsonHelper::DeserialiseObject<T>(json, false, kAuto);
  }
};

TEST_F(JsonMalformed, BrokenTextIsAJsonError) {
  const std::string cases[] = {
      "{",    "[1,",   R"({"a":})", "nul",  R"({"a":1} x)", R"({'a':1})", "\"\xff\"", R"({"a":1,})",
      "\x01", "[1 2]", "-",         "1e",   R"("\u12")",
  };
  for (const std::string& text : cases) {
    // A typed and an untyped target are both tried, so the error cannot depend on what the members
    // expect.
    EXPECT_THROW(Read<Members>(text), JsonException) << text;
    EXPECT_THROW(Read<Boxed>(text), JsonException) << text;
  }
  // Empty text reads as a default value; comments are allowed.
  EXPECT_EQ(Read<Members>("  ").a, 1);
  EXPECT_EQ(Read<Members>("/* a */ {\"a\": 4} // end").a, 4);
}

TEST_F(JsonMalformed, JsonThatDoesNotFitItsMembersIsAJsonError) {
  // The number 3000000000 is a valid integer but exceeds the 32-bit maximum of 2147483647, so it
  // gets the range message and not the one about kinds.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"a":"1"})", "Expected an integer for System.Int32, found string."},
      {R"({"a":1.5})", "Expected an integer for System.Int32, found number."},
      {R"({"a":3000000000})", "Value 3000000000 is out of range for System.Int32."},
      {R"({"a":null})", "Expected an integer for System.Int32, found null."},
      {"[1]", "Cannot deserialise the current JSON array into type 'Tarvolin.Tests.Members' because the type "
              "requires a JSON object."},
  };
  for (const auto& c : cases) EXPECT_THROW_KIND_MSG(Read<Members>(c.json), JsonException, c.message);

  // Each entry sets one member of Shapes wrongly, so the message must name that member's type or
  // its key or element type. For example, 256 is one above the largest byte, and "one" cannot
  // become an integer key.
  const struct {
    const char* json;
    const char* message;
  } shapes[] = {
      {R"({"corners":{"x":1}})", "Cannot deserialise the current JSON object into type "
                                 "'System.Collections.Generic.List`1[Tarvolin.Tests.Point]' because the type "
                                 "requires a JSON array."},
      {R"({"names":{"one":"x"}})", "Could not convert string 'one' to dictionary key type 'System.Int32'."},
      {R"({"weights":{"Purple":1}})", "Error converting value \"Purple\" to type 'Tarvolin.Tests.Colour'."},
      {R"({"small":256})", "Value 256 is out of range for System.Byte."},
      {R"({"flag":1})", "Expected a boolean for System.Boolean, found number."},
      {R"({"label":5})", "Expected a string for System.String, found number."},
      {R"({"ratio":"fast"})", "Expected a number for System.Double, found string."},
      {R"({"origin":[1,2]})", "Cannot deserialise the current JSON array into type 'Tarvolin.Tests.Point' because the "
                              "type requires a JSON object."},
  };
  for (const auto& c : shapes) EXPECT_THROW_KIND_MSG(Read<Shapes>(c.json), JsonException, c.message);

  EXPECT_THROW_KIND_MSG(Read<std::shared_ptr<Animal>>(R"({"$type":"Tarvolin.Tests.Animal","name":{}})"), JsonException,
                        "Expected a string for System.String, found object.");
  // Members the type lacks are skipped.
  EXPECT_EQ(Read<Members>(R"({"unknown":[1,{"x":null}],"a":2})").a, 2);
}

TEST_F(JsonMalformed, DeepNestingIsRefusedAndLoopsAreNotFollowed) {
  // Far beyond the limit of 64, so a reader that recursed without counting would risk exhausting
  // the stack. The 60 levels below stay just under the limit.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_THROW_KIND_MSG(Read<Boxed>(deep), JsonException, "The reader's MaxDepth of 64 has been exceeded.");
  const std::string fine = std::string(60, '[') + std::string(60, ']');
  EXPECT_NO_THROW(Read<Boxed>(fine));

  OrderedMap<std::string, Boxed> loop;
  auto inner = std::make_shared<OrderedMap<std::string, Boxed>>();
  loop.Set("inner", Boxed(inner));
  // The inner map now holds itself, so the writer meets it a second time while still writing it.
  inner->Set("back", Boxed(inner));
  EXPECT_THROW_KIND_MSG(JsonHelper::SerialiseObject(loop, false, kAuto, false), JsonException,
                        "Self referencing loop detected with type "
                        "'System.Collections.Generic.Dictionary`2[System.String,System.Object]'.");
  // The map owns a shared pointer to itself, so its count would never reach zero and it would
  // leak.
  inner->Clear();  // break the cycle
}

}  // namespace
}  // namespace tv::framework::json_test
