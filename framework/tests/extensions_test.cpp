// The small extension operations and the inspector markers that compute
// something (enumeration names, identifier expressions).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/data/data_storage_export_asset.hpp"
#include "framework/extensions/extensions.hpp"
#include "framework/extensions/inspector_attributes.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::ElementsAre;

// The values run 0, 2, 1 in declaration order, so ordering by value (Light, Mid, dark) differs
// from the order written here. The lower-case "dark" gives the case-sensitive lookup a near miss
// to refuse.
enum class Shade { Light = 0, dark = 2, Mid = 1 };
TV_ENUM(Shade, Light, dark, Mid)
enum class Clash { Red, RED };
// Red and RED are different names until case is ignored; then both become the key "red".
TV_ENUM(Clash, Red, RED)

TEST(ExtensionsUriTest, AppendQueryJoinsPiecesAndEncodesNamesAndValues) {
  // The address starts without a query, so the first piece brings the "?" and later ones are
  // joined with "&".
  platform::UriBuilder builder("http://host/path");
  UriBuilderExtensions::AppendQuery(builder, "a", "1");
  EXPECT_EQ(builder.Query(), "?a=1");
  UriBuilderExtensions::AppendQuery(builder, "b", "2");
  EXPECT_EQ(builder.Query(), "?a=1&b=2");
  // The form with one text argument appends the piece as it stands: its "=" and "&" are not
  // escaped, so "raw=x&y" reads back as two pieces.
  UriBuilderExtensions::AppendQuery(builder, "raw=x&y");
  EXPECT_EQ(builder.Query(), "?a=1&b=2&raw=x&y");
}

// A piece matches when it begins with the prefix followed directly by "=". Empty pieces, as in
// "?&&a=3", are passed over, and of two matches the first one counts.
TEST(ExtensionsUriTest, GetQueryFindsTheFirstPieceWithThePrefixAndSign) {
  struct Case {
    const char* uri;
    const char* prefix;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {"http://h/?ab=1&a=2", "a", true, "2"},  // "ab=1" does not start with "a="
      {"http://h/?a=&b=1", "a", true, ""},
      {"http://h/?b=1", "a", false, ""},
      {"http://h/", "a", false, ""},
      {"http://h/?&&a=3", "a", true, "3"},
      {"http://h/?a=1&a=2", "a", true, "1"},
  };
  for (const Case& c : cases) {
    // The stale text shows that the output is written on failure too: a query without the prefix
    // must leave "", not the caller's old value.
    std::string value = "stale";
    EXPECT_EQ(UriExtensions::GetQuery(platform::Uri(c.uri), c.prefix, value), c.found) << c.uri;
    EXPECT_EQ(value, c.value) << c.uri;
  }
}

TEST(ExtensionsUriTest, AJsonParameterSurvivesTheTripWithPercentAmpersandAndPlus) {
  // The "&", "%", "+" and "=" in these values all mean something in a query, so each could cut or
  // alter the parameter if it went in unescaped.
  const std::string json = R"({"name":"a&b","rate":"5%","sum":"1+2=3"})";
  platform::UriBuilder builder("http://host/service");
  UriBuilderExtensions::AppendQuery(builder, "_p", json);
  UriBuilderExtensions::AppendQuery(builder, "next", "1");
  std::string raw;
  ASSERT_TRUE(UriExtensions::GetQuery(builder.ToUri(), "_p", raw));
  // The query stays escaped; the receiving side unescapes it once.
  EXPECT_EQ(raw.find('&'), std::string::npos);
  EXPECT_EQ(platform::Uri::UnescapeDataString(raw), json);
  std::string next;
  // Finding "next" after the JSON shows that the ampersand in "a&b" did not end the first
  // parameter early.
  ASSERT_TRUE(UriExtensions::GetQuery(builder.ToUri(), "next", next));
  EXPECT_EQ(next, "1");
}

TEST(ExtensionsTextTest, CamelCaseBecomesWords) {
  // Each capital after the first character starts a new word and the first letter is raised, so a
  // run such as "ABC" falls apart into single letters. Digits and underscores start no word:
  // "a1_b" becomes "A1_b".
  EXPECT_EQ(StringExtensions::ConvertCamelCaseToHumanReadable("maxValueInX"), "Max Value In X");
  EXPECT_EQ(StringExtensions::ConvertCamelCaseToHumanReadable("ABCValue"), "A B C Value");
  EXPECT_EQ(StringExtensions::ConvertCamelCaseToHumanReadable(""), "");
  EXPECT_EQ(StringExtensions::ConvertCamelCaseToHumanReadable("x"), "X");
  EXPECT_EQ(StringExtensions::ConvertCamelCaseToHumanReadable("a1_b"), "A1_b");
}

TEST(ExtensionsTextTest, ReplaceMapsEveryCharacter) {
  // There are two forms: a predicate with one replacement character, and a function that maps each
  // character, by which "abc" shifted by one gives "bcd".
  EXPECT_EQ(StringExtensions::Replace("a-b c", [](char c) { return c == '-' || c == ' '; }, '_'), "a_b_c");
  EXPECT_EQ(StringExtensions::Replace("abc", std::function<char(char)>([](char c) { return char(c + 1); })), "bcd");
  EXPECT_EQ(StringExtensions::Replace("", [](char) { return true; }, '_'), "");
}

TEST(ExtensionsTextTest, DictionariesLogInKeyOrder) {
  // The entries are given as b, a; std::map sorts them by key, so the text starts with a.
  EXPECT_EQ(DictionaryExtensions::ToLogString(std::map<std::string, int>{{"b", 2}, {"a", 1}}), "{{a, 1}, {b, 2}}");
  EXPECT_EQ(DictionaryExtensions::ToLogString(std::map<std::string, int>{}), "{}");
}

TEST(ExtensionsNumberTest, BoxedNumberKinds) {
  struct Case {
    platform::Boxed value;
    bool integer;
    bool real;
  };
  // The kind follows the boxed type, not what the value could convert to: bool and char16_t are
  // integral types in C++ yet count as neither kind, and the string "1" is not parsed.
  const Case cases[] = {
      {platform::Boxed(std::int8_t{1}), true, false},   {platform::Boxed(std::uint16_t{1}), true, false},
      {platform::Boxed(std::int32_t{1}), true, false},  {platform::Boxed(std::uint64_t{1}), true, false},
      {platform::Boxed(1.5f), false, true},             {platform::Boxed(2.5), false, true},
      {platform::Boxed(true), false, false},            {platform::Boxed(char16_t{'a'}), false, false},
      {platform::Boxed(std::string("1")), false, false}, {platform::Boxed(nullptr), false, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectExtensions::IsIntegerNumber(c.value), c.integer) << index;
    EXPECT_EQ(ObjectExtensions::IsRealNumber(c.value), c.real) << index;
    // The general test has to agree with the two narrower ones for every row, so a kind added to
    // one of them must be known here as well.
    EXPECT_EQ(ObjectExtensions::IsNumber(c.value), c.integer || c.real) << index;
    ++index;
  }
}

// The ratio is not clamped: 1.5 of 6 gives 0.25, while 3 of 2 gives 1.5. The check for zero
// applies after narrowing to float, whose smallest positive value is about 1.4e-45, so 1e-50
// becomes 0 and is refused too.
TEST(ExtensionsTimeTest, ParametricIsTheRatioAndAZeroMaximumFails) {
  using D = TimeSpanExtensions::Duration;
  EXPECT_FLOAT_EQ(TimeSpanExtensions::CalculateParametric(D(1.5), D(6.0)), 0.25f);
  EXPECT_FLOAT_EQ(TimeSpanExtensions::CalculateParametric(D(3.0), D(2.0)), 1.5f);
  EXPECT_THROW_KIND_MSG(TimeSpanExtensions::CalculateParametric(D(1.0), D(0.0)), DivideByZeroException,
                        "maxDurationInSeconds is zero");
  // A maximum too small for a float is zero as well.
  EXPECT_THROW_KIND_MSG(TimeSpanExtensions::CalculateParametric(D(1.0), D(1e-50)), DivideByZeroException,
                        "maxDurationInSeconds is zero");
}

TEST(ExtensionsListTest, ShuffleDrawsOncePerPositionButTheLast) {
  // Two generators with the same seed: the test replays the expected draws on one and compares
  // states, which also shows how many numbers the shuffle used.
  platform::Random reference(7);
  platform::Random random(7);
  std::vector<int> empty;
  std::vector<int> one{5};
  IListExtensions::Shuffle(empty, random);
  IListExtensions::Shuffle(one, random);
  EXPECT_EQ(random.state(), reference.state()) << "nothing is drawn for fewer than two items";
  EXPECT_THAT(one, ElementsAre(5));

  std::vector<int> list{0, 1, 2, 3, 4};
  std::vector<int> expected = list;
  // Position i swaps with a position drawn from i up to 4, so five items take four draws (i = 0 to
  // 3). The last position could swap only with itself and draws nothing. The bounds and their
  // order must match Shuffle exactly, or the two sequences part.
  for (int i = 0; i < 4; ++i) std::swap(expected[i], expected[reference.Range(i, 5)]);
  IListExtensions::Shuffle(list, random);
  EXPECT_EQ(list, expected);
  // Equal states mean that the shuffle made the same four draws; an extra one would shift every
  // later result of a shared generator.
  EXPECT_EQ(random.state(), reference.state());
}

TEST(ExtensionsInspectorTest, EnumerationNamesAndIndexes) {
  // The second argument turns on ignoring case. Names come out in value order, not in declaration
  // order.
  EnumerationStringAttribute exact(platform::EnumInfoOf<Shade>(), false, "Shade");
  EXPECT_THAT(exact.Names, ElementsAre("Light", "Mid", "dark"));
  int index = -1;
  EXPECT_TRUE(exact.TryGetIndex("dark", index));
  // The index is a position in Names. For Shade it equals the enumeration value, so this case
  // cannot tell the two apart.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(exact.TryGetIndex("Dark", index));
  EnumerationStringAttribute loose(platform::EnumInfoOf<Shade>(), true, "Shade");
  EXPECT_TRUE(loose.TryGetIndex("MID", index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(loose.label, "Shade");
  // With case ignored the keys are lower-cased, so Red and RED collide while the attribute is
  // being constructed, and the message shows the folded key.
  EXPECT_THROW_KIND_MSG(EnumerationStringAttribute(platform::EnumInfoOf<Clash>(), true, ""), DuplicateKeyException,
                        "An item with the same key has already been added. Key: red");
}

TEST(ExtensionsInspectorTest, IdentifierExpressionsMatchWhatIsNotAllowed) {
  // The expression is a negated set: a match means that the text holds a character which is not
  // allowed.
  EXPECT_EQ(IdentifierStringAttribute(true, true, false, false, false, false, "").Pattern(), "[^a-zA-Z0-9]");
  IdentifierStringAttribute all(true, true, true, true, true, true, "Id");
  // The "-" has to stay last in the set, where it stands for itself; between two characters it
  // would form a range.
  EXPECT_EQ(all.Pattern(), "[^a-zA-Z0-9 _~-]");
  EXPECT_FALSE(std::regex_search("a-b_c ~9", all.Regex));
  EXPECT_TRUE(std::regex_search("a.b", all.Regex));
  DisabledInInspectorAttribute disabled("flag", true);
  EXPECT_TRUE(disabled.Value.Is<bool>());
  EXPECT_FALSE(disabled.Inverted);
}

class ExtensionsComponentTest : public platform::testing::EngineFixture {
 protected:
  // The engine is booted before the test body runs, since the body creates scene objects straight
  // away.
  ExtensionsComponentTest() { Boot(); }
};

TEST_F(ExtensionsComponentTest, ParentSearchWithAndWithoutItself) {
  platform::SceneObject* top = platform::SceneObject::Create("Top");
  platform::SceneObject* middle = platform::SceneObject::Create("Middle");
  platform::SceneObject* leaf = platform::SceneObject::Create("Leaf");
  middle->transform().SetParent(&top->transform());
  leaf->transform().SetParent(&middle->transform());
  platform::Transform& leafTransform = leaf->transform();
  EXPECT_TRUE(ComponentExtensions::HasComponent<platform::Transform>(leafTransform));
  // The flag decides whether the search may return the starting component. With false it begins at
  // the parent, so the leaf yields the middle transform and the top, which has no parent, yields
  // null.
  EXPECT_EQ(ComponentExtensions::GetComponentInParent<platform::Transform>(leafTransform, true), &leafTransform);
  EXPECT_EQ(ComponentExtensions::GetComponentInParent<platform::Transform>(leafTransform, false), &middle->transform());
  EXPECT_EQ(ComponentExtensions::GetComponentInParent<platform::Transform>(top->transform(), false), nullptr);
}

TEST(DataExportTest, ThePathAndTheActionTakeTheAuthoredSettings) {
  auto exporter = FrameworkDataObject::CreateOwned<DataStorageExportAsset>();
  // The path has no value until tempExportPath is filled in.
  EXPECT_FALSE(exporter->exportPath().has_value());
  exporter->Export();  // no action: nothing happens
  exporter->tempExportPath = "/tmp/tables/meta.json";
  exporter->indented = true;
  ASSERT_TRUE(exporter->exportPath().has_value());
  EXPECT_EQ(exporter->exportPath()->pathString(), "/tmp/tables/meta.json");
  std::vector<bool> calls;
  exporter->SetExportAction([&](bool indented) { calls.push_back(indented); });
  exporter->Export();
  // Changed after the action was set, yet the second call receives false: the setting is read at
  // each Export, not when the action is stored.
  exporter->indented = false;
  exporter->Export();
  EXPECT_THAT(calls, ElementsAre(true, false));
}

}  // namespace
}  // namespace tv::framework::testing
