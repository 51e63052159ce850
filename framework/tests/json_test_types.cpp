/*
 * Describes the JSON test types to the reflection system: which members exist, which are private
 * and which markers they carry. The type blocks only define the descriptions; the JsonTest
 * constructor then adds each type to the registry before a test body runs. A new test type
 * therefore needs both a block and an Add line. The order of the fields in a block is the order in
 * which the tests expect their keys.
 */
#include "framework/tests/json_test_types.hpp"

namespace tv::framework::json_test {

namespace {

// A converter that ignores its value, needed only so that a member can have one of its own. Its
// ToString text appears in the error expected for Clash.
class FixedConverter : public JsonConverter {
 public:
  // Accepting every type leaves the second marker on Clash as the only cause of conflict.
  bool CanConvert(const platform::TypeInfo&) const override { return true; }
  Json WriteJson(const ReflectedValue&, JsonSerializer&) const override { return "fixed"; }
  std::string ToString() const override { return "Tarvolin.Tests.FixedConverter"; }
};

// The attribute takes the address of this function, so the converter is made through a call and
// not stored in the marker itself.
std::shared_ptr<const JsonConverter> MakeFixedConverter() { return std::make_shared<FixedConverter>(); }

}  // namespace

// The two private fields differ only in the marker: b is written by default, secret only when
// private members are included. OptInMembers repeats the same fields, so any difference in its
// JSON comes from the marker on the type.
TV_TYPE(Members, void, "Tarvolin.Tests")
  TV_FIELD(a)
  TV_PRIVATE_FIELD(b, TV_ATTR(SerialiseIncludeAttribute{}))
  TV_FIELD(c, TV_ATTR(SerialiseIgnoreAttribute{}))
  TV_PRIVATE_FIELD(secret)
TV_TYPE_END

TV_TYPE(OptInMembers, void, "Tarvolin.Tests", TV_ATTR(SerialiseOptInAttribute{}))
  TV_FIELD(a)
  TV_PRIVATE_FIELD(b, TV_ATTR(SerialiseIncludeAttribute{}))
  TV_FIELD(c, TV_ATTR(SerialiseIgnoreAttribute{}))
  TV_PRIVATE_FIELD(secret)
TV_TYPE_END

TV_TYPE(Renamed, void, "Tarvolin.Tests")
  TV_FIELD(score, TV_ATTR(SerialiseNameAttribute{"x"}))
  TV_FIELD(colour, TV_ATTR(SerialiseEnumerationAsStringAttribute{"", true}))
  TV_FIELD(tint, TV_ATTR(SerialiseEnumerationAsStringAttribute{"shade", false}))
  TV_FIELD(plain)
  TV_FIELD(maybe, TV_ATTR(SerialiseEnumerationAsStringAttribute{"", false}))
TV_TYPE_END

TV_TYPE(BadMarker, void, "Tarvolin.Tests")
  TV_FIELD(count, TV_ATTR(SerialiseEnumerationAsStringAttribute{"", false}))
TV_TYPE_END

TV_TYPE(Clash, void, "Tarvolin.Tests")
  TV_FIELD(colour, TV_ATTR(JsonConverterAttribute{&MakeFixedConverter}, SerialiseEnumerationAsStringAttribute{"", false}))
TV_TYPE_END

TV_TYPE(Animal, void, "Tarvolin.Tests")
  TV_FIELD(name)
TV_TYPE_END

TV_TYPE(Dog, Animal, "Tarvolin.Tests", TV_ATTR(SerialisableTypeAttribute{}))
  TV_FIELD(barks)
TV_TYPE_END

TV_TYPE(Puppy, Dog, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(Secret, void, "Tarvolin.Tests")
  TV_FIELD(value)
TV_TYPE_END

TV_TYPE(Zoo, void, "Tarvolin.Tests")
  TV_RUNTIME_FIELD(animals)
  TV_RUNTIME_FIELD(keeper)
  TV_RUNTIME_FIELD(labels)
  TV_RUNTIME_FIELD(anything)
  TV_FIELD(numbers)
TV_TYPE_END

TV_TYPE(Point, void, "Tarvolin.Tests", TV_STRUCT)
  TV_FIELD(x)
  TV_FIELD(y)
TV_TYPE_END

TV_TYPE(Shapes, void, "Tarvolin.Tests")
  TV_FIELD(origin)
  TV_FIELD(corners)
  TV_RUNTIME_FIELD(names)
  TV_RUNTIME_FIELD(weights)
  TV_FIELD(count)
  TV_FIELD(label)
  TV_FIELD(ratio)
  TV_FIELD(scale)
  TV_FIELD(big)
  TV_FIELD(small)
  TV_FIELD(flag)
TV_TYPE_END

JsonTest::JsonTest() {
  auto& r = platform::TypeRegistry::Instance();
  // The enumeration has its own call because it is described by TV_ENUM and not by a type block.
  r.AddEnum<Colour>("Tarvolin.Tests");
  r.Add<Members>();
  r.Add<OptInMembers>();
  r.Add<Renamed>();
  r.Add<BadMarker>();
  r.Add<Clash>();
  r.Add<Animal>();
  r.Add<Dog>();
  r.Add<Puppy>();
  r.Add<Secret>();
  r.Add<Zoo>();
  r.Add<Point>();
  r.Add<Shapes>();
}

}  // namespace tv::framework::json_test
