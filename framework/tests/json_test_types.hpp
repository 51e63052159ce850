// Types the JSON tests serialise, and the fixture that registers them on each
// test's fresh registry.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/json/json_helper.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::json_test {

using platform::Boxed;
using platform::OrderedMap;

enum class Colour { Red = 0, Green = 1, Blue = 2 };
TV_ENUM(Colour, Red, Green, Blue)

// Public `a`, private `b` marked for inclusion, public `c` ignored, private `secret` unmarked.
class Members {
  TV_REFLECTABLE(Members);

 public:
  int a = 1;
  int c = 3;
  int B() const { return b; }
  int Secret() const { return secret; }

 private:
  int b = 2;
  int secret = 4;
};

// The same members in a type marked SerialiseOptInAttribute.
class OptInMembers {
  TV_REFLECTABLE(OptInMembers);

 public:
  int a = 1;
  int c = 3;

 private:
  int b = 2;
  int secret = 4;
};

class Renamed {
  TV_REFLECTABLE(Renamed);

 public:
  int score = 5;                     // SerialiseName("x")
  Colour colour = Colour::Blue;      // as string, lower case
  Colour tint = Colour::Green;       // as string under "shade"
  Colour plain = Colour::Blue;       // a number
  std::optional<Colour> maybe;       // as string when set
};

class BadMarker {
  TV_REFLECTABLE(BadMarker);

 public:
  int count = 0;  // marked as an enumeration written as a string
};

class Clash {
  TV_REFLECTABLE(Clash);

 public:
  Colour colour = Colour::Red;  // a converter of its own and the string marker
};

class Animal {
  TV_REFLECTABLE(Animal);

 public:
  virtual ~Animal() = default;
  std::string name;
};

class Dog : public Animal {  // marked SerialisableTypeAttribute
  TV_REFLECTABLE(Dog);

 public:
  int barks = 0;
};

class Puppy : public Dog {  // not marked
  TV_REFLECTABLE(Puppy);
};

// Registered, unmarked, and counting how often it is made.
class Secret {
  TV_REFLECTABLE(Secret);

 public:
  Secret() { ++made; }
  static inline int made = 0;
  int value = 0;
};

class Zoo {
  TV_REFLECTABLE(Zoo);

 public:
  std::vector<std::shared_ptr<Animal>> animals;
  std::shared_ptr<Animal> keeper;
  OrderedMap<std::string, Boxed> labels;
  Boxed anything;
  std::vector<int> numbers;
};

class Point {
  TV_REFLECTABLE(Point);

 public:
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

class Shapes {
  TV_REFLECTABLE(Shapes);

 public:
  Point origin;
  std::vector<Point> corners;
  std::map<int, std::string> names;
  OrderedMap<Colour, double> weights;
  std::optional<int> count;
  std::string label = "none";
  double ratio = 0;
  float scale = 0;
  std::int64_t big = 0;
  std::uint8_t small = 0;
  bool flag = false;
};

class JsonTest : public platform::testing::EngineFixture {
 protected:
  JsonTest();
};

}  // namespace tv::framework::json_test
