/*
 * Pins the exact text DebugString gives for strings, numbers, enums, pointers and objects, and the
 * item1=, item2= form of a Tuple. The local types offer one way of naming themselves each, so a
 * test can tell which one was used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/collections/tuple.hpp"
#include "framework/reflection/debug_string.hpp"

namespace tv::framework {
namespace {

struct Panel {
  std::string_view SimpleTypeName() const { return "Panel"; }
};

struct Named {
  std::string ToString() const { return "named"; }
};

// Blue is 2, not 1, so the expected "2" proves that the enum prints its value and not its
// position.
enum class Colour { Red = 0, Blue = 2 };

TEST(DebugStringTest, PlainTextForStringsAndNumbers) {
  const struct {
    std::string actual;
    const char* expected;
  } cases[] = {
      {DebugString(std::string("key")), "key"},
      {DebugString("literal"), "literal"},
      {DebugString(static_cast<const char*>(nullptr)), "null"},
      {DebugString('c'), "c"},
      {DebugString(true), "True"},
      {DebugString(-42), "-42"},
      {DebugString(7u), "7"},
      {DebugString(0.1), "0.1"},
      {DebugString(1000000.0), "1000000"},
      {DebugString(0.5f), "0.5"},
      {DebugString(Colour::Blue), "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(DebugStringTest, ObjectsShowTheirOwnTextOrSimpleTypeNameNeverAnAddress) {
  Panel panel;
  EXPECT_EQ(DebugString(panel), "[Panel]");
  EXPECT_EQ(DebugString(&panel), "[Panel]");
  EXPECT_EQ(DebugString(std::make_shared<Panel>()), "[Panel]");
  // An empty smart pointer and a null raw pointer both give a bare null, without the brackets that
  // a live Panel gets.
  EXPECT_EQ(DebugString(std::unique_ptr<Panel>()), "null");
  EXPECT_EQ(DebugString(static_cast<Panel*>(nullptr)), "null");
  EXPECT_EQ(DebugString(Named{}), "named");
}

TEST(TupleTest, PrintsEachItemInItsOwnTextForm) {
  EXPECT_EQ((Tuple<int, std::string>(1, "a").ToString()), "(item1=1, item2=a)");
  EXPECT_EQ((DebugString(Tuple<Panel, double>(Panel{}, 0.25))), "(item1=[Panel], item2=0.25)");
}

}  // namespace
}  // namespace tv::framework
