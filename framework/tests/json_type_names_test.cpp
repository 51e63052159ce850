/*
 * Passes object graphs through JsonHelper under the Off, Auto and On type handlings and compares
 * both the exact text written and the objects read back. MakeZoo supplies values whose declared
 * and run-time types agree in some places and differ in others, and Write and Read fix the other
 * options so that the handling alone varies. Further tests feed in hand-written JSON to pin down
 * which type names a declared type admits and the exact message of each refusal.
 */
#include <gtest/gtest.h>

#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_helper.hpp"
#include "framework/tests/json_test_types.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::json_test {
namespace {

constexpr auto kOff = JsonTypeHandling::Off;
constexpr auto kAuto = JsonTypeHandling::Auto;
constexpr auto kOn = JsonTypeHandling::On;

// The On test splices this into its expected text, so it has to match the name written for
// OrderedMap<std::string, Boxed> character for character. The 2 after the backquote is the number
// of type arguments.
constexpr const char* kDictionary = "System.Collections.Generic.Dictionary`2[System.String,System.Object]";

class JsonTypeNames : public JsonTest {
 protected:
  // Each test starts with the count at 0, so the check after the refusals sees only what its own
  // reads have made.
  JsonTypeNames() { Override(Secret::made, 0); }

  static std::shared_ptr<Dog> MakeDog() {
    auto dog = std::make_shared<Dog>();
    dog->name = "rex";
    dog->barks = 3;
    return dog;
  }

  // A zoo with a dog and a plain animal, a list in an `object` member and a dog in a label.
  static Zoo MakeZoo() {
    Zoo zoo;
    auto cat = std::make_shared<Animal>();
    cat->name = "tom";
    // The same cat stands here and in keeper. It is written out in full at both places, with no
    // reference from one to the other.
    zoo.animals = {MakeDog(), cat};
    zoo.keeper = cat;
    zoo.labels.Set("n", Boxed(3));
    zoo.labels.Set("t", Boxed("text"));
    // Boxed through the base pointer type, so the value inside the box is declared as Animal while
    // the object is a Dog. The writer has to look at the object itself to find the name.
    zoo.labels.Set("d", Boxed(std::shared_ptr<Animal>(MakeDog())));
    zoo.anything = Boxed(std::vector<int>{1, 2});
    zoo.numbers = {7};
    return zoo;
  }

  template <class T>
  static std::string Write(const T& value, JsonTypeHandling handling) {
    return JsonHelper::SerialiseObject(value, false, handling, false);
  }
  template <class T>
  static T Read(std::string_view json, JsonTypeHandling handling) {
    return JsonHelper::DeserialiseObject<T>(json, false, handling);
  }
};

TEST_F(JsonTypeNames, AutoNamesTypesOnlyWhereTheRunTimeTypeDiffersFromTheDeclaredOne) {
  // The dog is named because its list is declared to hold Animal; the cat is exactly an Animal and
  // is not. The 3 and the text in labels stay bare although they are boxed. An array has no room
  // for a type name, so the boxed list becomes an object with $type and $values, while numbers,
  // declared as a list of int, stays a plain array.
  const std::string text = Write(MakeZoo(), kAuto);
  EXPECT_EQ(text,
            R"({"animals":[{"$type":"Tarvolin.Tests.Dog","name":"rex","barks":3},{"name":"tom"}],)"
            R"("keeper":{"name":"tom"},)"
            R"("labels":{"n":3,"t":"text","d":{"$type":"Tarvolin.Tests.Dog","name":"rex","barks":3}},)"
            R"("anything":{"$type":"System.Collections.Generic.List`1[System.Int32]","$values":[1,2]},)"
            R"("numbers":[7]})");

  const Zoo back = Read<Zoo>(text, kAuto);
  ASSERT_EQ(back.animals.size(), 2u);
  const auto* dog = dynamic_cast<const Dog*>(back.animals[0].get());
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->barks, 3);
  // The exact type is compared because a dynamic_cast to Animal would accept a Dog as well.
  const Animal& second = *back.animals[1];
  EXPECT_EQ(typeid(second), typeid(Animal));
  EXPECT_EQ(back.keeper->name, "tom");
  EXPECT_EQ(back.labels.at("n").As<std::int64_t>(), 3);  // untyped numbers read back as 64-bit integers
  EXPECT_EQ(back.labels.at("t").As<std::string>(), "text");
  EXPECT_EQ(back.labels.at("d").As<Dog>().name, "rex");
  EXPECT_EQ(back.anything.As<std::vector<int>>(), (std::vector<int>{1, 2}));
  EXPECT_EQ(back.numbers, (std::vector<int>{7}));
}

TEST_F(JsonTypeNames, OnNamesEveryObjectAndWrapsEveryArray) {
  OrderedMap<std::string, Boxed> labels;
  labels.Set("n", Boxed(3));
  labels.Set("d", Boxed(std::shared_ptr<Animal>(MakeDog())));
  labels.Set("l", Boxed(std::vector<int>{1}));
  // The map is the root and has just the type it is declared with, yet On names it. The number n
  // still has no wrapper.
  const std::string text = Write(labels, kOn);
  EXPECT_EQ(text, std::string(R"({"$type":")") + kDictionary +
                      R"(","n":3,"d":{"$type":"Tarvolin.Tests.Dog","name":"rex","barks":3},)"
                      R"("l":{"$type":"System.Collections.Generic.List`1[System.Int32]","$values":[1]}})");
  const auto back = Read<OrderedMap<std::string, Boxed>>(text, kOn);
  EXPECT_EQ(back.Count(), 3u);
  EXPECT_EQ(back.at("d").As<Dog>().barks, 3);
  EXPECT_EQ(back.at("l").As<std::vector<int>>(), (std::vector<int>{1}));

  // Under On the wrapped form stands for a declared list too, and the declared type may be named.
  const Zoo zoo = Read<Zoo>(Write(MakeZoo(), kOn), kOn);
  EXPECT_EQ(zoo.numbers, (std::vector<int>{7}));
  EXPECT_EQ(zoo.animals.size(), 2u);
}

TEST_F(JsonTypeNames, OffWritesNoTypeNamesAndHonoursNone) {
  const std::string text = Write(MakeZoo(), kOff);
  EXPECT_EQ(text.find("$type"), std::string::npos);
  EXPECT_NE(text.find(R"("anything":[1,2])"), std::string::npos);

  // Written under Auto and read under Off, so the input does hold type names that the reader must
  // pass over.
  const Zoo back = Read<Zoo>(Write(MakeZoo(), kAuto), kOff);
  const Animal& first = *back.animals[0];
  EXPECT_EQ(typeid(first), typeid(Animal));  // the dog's type name is not honoured
  EXPECT_EQ(back.animals[0]->name, "rex");
  // Untyped JSON in an `object` member: objects as dictionaries, arrays unwrapped as lists of objects.
  EXPECT_EQ((back.labels.at("d").As<OrderedMap<std::string, Boxed>>().at("barks").As<std::int64_t>()), 3);
  // Without type names the wrapper is ordinary data: a dictionary whose $values entry holds the
  // two elements.
  const auto& list = back.anything.As<OrderedMap<std::string, Boxed>>();
  EXPECT_EQ(list.at("$values").As<std::vector<Boxed>>().size(), 2u);
}

TEST_F(JsonTypeNames, TheTypeNameIsReadWhereverItStandsInTheObject) {
  // The type name comes last, after barks, which Animal does not have. A reader that settled on
  // the declared type at the first member would lose the 4.
  const auto animal = Read<std::shared_ptr<Animal>>(R"({"name":"rex","barks":4,"$type":"Tarvolin.Tests.Dog"})", kAuto);
  ASSERT_NE(dynamic_cast<Dog*>(animal.get()), nullptr);
  EXPECT_EQ(static_cast<Dog&>(*animal).barks, 4);
  EXPECT_EQ(Read<std::shared_ptr<Animal>>("null", kAuto), nullptr);

  // A type name on a value held by value must name exactly its type.
  EXPECT_THROW_KIND_MSG(Read<Animal>(R"({"$type":"Tarvolin.Tests.Dog"})", kAuto), JsonException,
                        "Type specified in JSON 'Tarvolin.Tests.Dog' cannot be read into a value of type "
                        "'Tarvolin.Tests.Animal'.");
  EXPECT_EQ(Read<Animal>(R"({"$type":"Tarvolin.Tests.Animal","name":"a"})", kAuto).name, "a");
}

TEST_F(JsonTypeNames, TypeNamesChooseOnlyAllowedTypesForTheDeclaredType) {
  // The rows fail at different steps. Cat does not resolve at all; SystemPath and Secret resolve
  // but do not fit Animal; Puppy gets the separate "may not be read" message; the number 7 is
  // refused before any name is looked up.
  const struct {
    const char* json;
    const char* message;
  } refused[] = {
      {R"({"$type":"Tarvolin.Tests.Cat"})", "Error resolving type specified in JSON 'Tarvolin.Tests.Cat'."},
      {R"({"$type":"Tarvolin.SystemPath","pathString":"/x"})",
       "Type specified in JSON 'Tarvolin.SystemPath' is not compatible with 'Tarvolin.Tests.Animal'."},
      {R"({"$type":"Tarvolin.Tests.Secret"})",
       "Type specified in JSON 'Tarvolin.Tests.Secret' is not compatible with 'Tarvolin.Tests.Animal'."},
      {R"({"$type":"Tarvolin.Tests.Puppy"})",
       "Type specified in JSON 'Tarvolin.Tests.Puppy' may not be read where 'Tarvolin.Tests.Animal' is expected."},
      {R"({"$type":7})", "A type name in JSON must be a string, found number."},
  };
  for (const auto& c : refused) {
    EXPECT_THROW_KIND_MSG(Read<std::shared_ptr<Animal>>(c.json, kAuto), JsonException, c.message);
  }

  // Where anything may stand, only serialisable types (and containers of them) may be named.
  EXPECT_THROW_KIND_MSG(Read<Boxed>(R"({"$type":"Tarvolin.Tests.Secret","value":1})", kAuto), JsonException,
                        "Type specified in JSON 'Tarvolin.Tests.Secret' may not be read where 'System.Object' is "
                        "expected.");
  // The same rule reaches the values inside a map member, not just the root of the document.
  EXPECT_THROW_KIND_MSG(Read<Zoo>(R"({"labels":{"k":{"$type":"Tarvolin.Tests.Secret"}}})", kAuto), JsonException,
                        "Type specified in JSON 'Tarvolin.Tests.Secret' may not be read where 'System.Object' is "
                        "expected.");
  // Checked after the refusals that name Secret: the name is turned down before an object is made.
  EXPECT_EQ(Secret::made, 0);
  // The same name was refused above where an Animal was declared. What may be named depends on the
  // place, not on the name alone.
  EXPECT_EQ(Read<Boxed>(R"({"$type":"Tarvolin.SystemPath","pathString":"/x"})", kAuto).As<SystemPath>().pathString(),
            "/x");
}

}  // namespace
}  // namespace tv::framework::json_test
