/*
 * Checks that members described by macros can be listed, read and written at run time through
 * boxed values, JSON and accessors. The sample classes are described in type blocks, and the
 * fixture registers them again before each test body runs. A test looks a field up by name on the
 * derived type, takes the address of the subobject that declares it and hands that address to the
 * field for reading or writing. Results are then compared with the real C++ member. The board
 * object is new for each test, while static members keep their value from one test to the next.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

struct HelpText : Attribute {
  explicit HelpText(std::string t) : text(std::move(t)) {}
  std::string text;
};
struct IncludeMarker : Attribute {};
// Derives from IncludeMarker so that a search for the base attribute has to find a derived one.
// The test then casts back to NameMarker to reach the stored name.
struct NameMarker : IncludeMarker {
  explicit NameMarker(std::string n) : Name(std::move(n)) {}
  std::string Name;
};

// A type described from outside its class body (only public members).
namespace ext {
struct Point {
  float x = 0;
  float y = 0;
};
TV_DECLARE_EXTERNAL_TYPE(Point);
TV_EXTERNAL_TYPE(Point, void, "Tarvolin.Maths", TV_STRUCT)
  TV_FIELD(x)
  TV_FIELD(y)
TV_TYPE_END
}  // namespace ext

// A reference kind that boxes as the object it points at.
template <class T>
struct Link {
  T* target = nullptr;
};

class BaseBehaviour;

}  // namespace

// A partial specialization has to sit in a namespace that encloses the primary template, so the
// unnamed namespace is closed before it and reopened after it.
template <class T>
struct FieldTraits<Link<T>> {
  // A link has no JSON form here: reading leaves the target pointer as it was, and writing gives
  // null whatever the link points at.
  static void Read(const Json&, Link<T>&, CodecContext&) {}
  static void Write(const Link<T>&, Json& out, CodecContext&) { out = nullptr; }
  static void Copy(const Link<T>& from, Link<T>& to, CodecContext&) { to = from; }
  // The box refers to the pointed-at object, not to the Link wrapper, so callers see a T and need
  // not know that Link exists. No ownership is taken by Link, which holds a plain pointer.
  static Boxed ToBoxed(const Link<T>& value) { return Boxed::Reference(value.target); }
  static Link<T> FromBoxed(const Boxed& value) { return Link<T>{value.AsPtr<T>()}; }
};

namespace {

class BaseBehaviour {
  TV_REFLECTABLE(BaseBehaviour);

 public:
  virtual ~BaseBehaviour() = default;
  int baseValue = 1;

 protected:
  std::string label = "base";
};

// Carries one member for each case under test: plain, constant, struct, link, private, run-time
// only, property and static.
class Scoreboard : public BaseBehaviour {
  TV_REFLECTABLE(Scoreboard);

 public:
  int points = 3;
  float ratio = 0.5f;
  double total = 0;
  const int fixed = 7;
  ext::Point at;
  Link<BaseBehaviour> owner;

  int Points() const { return points; }
  // Multiplying by ten makes a write through the property differ from a direct write to the field:
  // 4 stored through the setter leaves 40 in points.
  void SetPoints(int p) { points = p * 10; }
  const std::string& Caption() const { return label; }
  static int Level() { return level_; }
  static void SetLevel(int l) { level_ = l; }
  int cachedIdForTest() const { return cachedId; }
  static inline int instances = 0;

 private:
  int cachedId = 42;
  double runtimeOnly = 0;
  static inline int level_ = 1;
};

// The protected label gets two stored names besides its own, and the lookup of "title" below
// depends on them.
TV_TYPE(BaseBehaviour, void, "Tarvolin.Tests")
  TV_FIELD(baseValue)
  TV_PROTECTED_FIELD(label, TV_STORED_NAMES("caption", "title"))
TV_TYPE_END

TV_TYPE(Scoreboard, BaseBehaviour, "Tarvolin.Tests", TV_ATTR(HelpText{"board"}))
  TV_FIELD(points, TV_ATTR(HelpText{"pts"}))
  TV_FIELD(ratio)
  TV_FIELD(total)
  TV_FIELD(fixed, TV_RUNTIME)
  TV_FIELD(at)
  TV_FIELD(owner)
  TV_PRIVATE_FIELD(cachedId, TV_ATTR(NameMarker{"id"}, HelpText{"cached"}))
  TV_PRIVATE_FIELD(runtimeOnly, TV_RUNTIME)
  TV_PROPERTY(Points, &Scoreboard::Points, &Scoreboard::SetPoints)
  TV_PROPERTY(Caption, &Scoreboard::Caption, nullptr)
  TV_STATIC_PROPERTY(Level, &Scoreboard::Level, &Scoreboard::SetLevel)
  TV_STATIC_FIELD(instances)
TV_TYPE_END

class ReflectFields : public ::testing::Test {
 protected:
  // The reset comes first so that types left by another test cannot affect lookups or order. It
  // returns a bool only so that it can run as a member initializer.
  static bool Register() {
    TypeRegistry::Instance().ResetForTests();
    TypeRegistry::Instance().Add<ext::Point>();
    TypeRegistry::Instance().Add<Scoreboard>();  // registers its base first
    return true;
  }
  // Members are initialized in declaration order, so this has to stay above type, whose
  // initializer already looks Scoreboard up in the registry.
  bool registered_ = Register();
  const TypeInfo& type = TypeOf<Scoreboard>();
  Scoreboard board;

  const FieldInfo& Field(std::string_view name) const {
    const FieldInfo* f = TypeOf<Scoreboard>().FindField(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
  }
  // Address of the field's declaring-type subobject of the board.
  void* Owner(const FieldInfo& f) { return TypeOf<Scoreboard>().CastTo(&board, *f.declaringType); }
};

// Reads and writes a private member through its description, using cachedIdForTest as an
// independent view of the stored value.
TEST_F(ReflectFields, PrivateMarkedFieldCarriesItsAttributesAndValue) {
  const FieldInfo& f = Field("cachedId");
  EXPECT_EQ(f.visibility, Visibility::Private);
  EXPECT_TRUE(f.authored);
  EXPECT_EQ(f.declaringType, &type);
  EXPECT_EQ(f.fieldType.get(), &TypeOf<int>());

  const IncludeMarker* include = f.attributes.Find<IncludeMarker>();  // subclass-aware
  ASSERT_NE(include, nullptr);
  EXPECT_EQ(dynamic_cast<const NameMarker*>(include)->Name, "id");
  EXPECT_TRUE(f.attributes.Has<HelpText>());
  // Searching for the common base Attribute counts both attached attributes, NameMarker and
  // HelpText.
  EXPECT_EQ(f.attributes.All<Attribute>().size(), 2u);
  EXPECT_FALSE(Field("points").attributes.Has<IncludeMarker>());

  EXPECT_EQ(f.GetValue(Owner(f)).As<int>(), 42);
  f.SetValue(Owner(f), Boxed(7));
  EXPECT_EQ(board.cachedIdForTest(), 7);

  // TV_RUNTIME keeps a field in the description but clears its authored flag.
  EXPECT_FALSE(Field("runtimeOnly").authored);
  EXPECT_EQ(Field("label").visibility, Visibility::Protected);
}

// The two base fields lead, followed by Scoreboard's own entries in the order of its type block.
// Run-time fields, properties and statics are listed too, so moving a line in that block changes
// the expected list.
TEST_F(ReflectFields, InheritedFieldsComeFirstInDeclarationOrder) {
  std::vector<std::string> names;
  for (const FieldInfo* f : type.AllFields()) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"baseValue", "label", "points", "ratio", "total", "fixed", "at", "owner", "cachedId",
                                             "runtimeOnly", "Points", "Caption", "Level", "instances"}));
  EXPECT_EQ(Field("label").declaringType, &TypeOf<BaseBehaviour>());
  EXPECT_EQ(type.base, &TypeOf<BaseBehaviour>());
  // The authored lookup accepts a stored name as well as the member name, so "title" leads to
  // label. It also skips fields that are not authored, which is why runtimeOnly gives null here
  // although FindField finds it.
  EXPECT_EQ(type.FindAuthoredField("title"), &Field("label"));
  EXPECT_EQ(type.FindAuthoredField("runtimeOnly"), nullptr);
  EXPECT_EQ(type.FindField("nothing"), nullptr);
  EXPECT_TRUE(type.HasAttribute<HelpText>());
}

// Covers which numeric conversions a boxed write accepts. Widening works, as do int to float and
// float to double, while int64 to int is refused even for the value 1, so the type decides and not
// the value.
TEST_F(ReflectFields, GetAndSetThroughBoxed) {
  Field("baseValue").SetValue(Owner(Field("baseValue")), Boxed(std::int16_t{5}));  // widening
  EXPECT_EQ(board.baseValue, 5);
  Field("ratio").SetValue(&board, Boxed(2));
  EXPECT_EQ(board.ratio, 2.0f);
  Field("total").SetValue(&board, Boxed(1.5f));
  EXPECT_EQ(board.total, 1.5);

  EXPECT_THROW_KIND_MSG(Field("points").SetValue(&board, Boxed("x")), ArgumentException,
                        "Object of type 'System.String' cannot be converted to type 'System.Int32'.");
  EXPECT_THROW_KIND_MSG(Field("points").SetValue(&board, Boxed(std::int64_t{1})), ArgumentException,
                        "Object of type 'System.Int64' cannot be converted to type 'System.Int32'.");
  // The boxed int already matches the field type, so this failure comes from the member being
  // const.
  EXPECT_THROW_KIND_MSG(Field("fixed").SetValue(&board, Boxed(1)), InvalidOperationException,
                        "Cannot set a constant field.");
  EXPECT_THROW_KIND_MSG(Field("points").GetValue(nullptr), InvalidOperationException,
                        "Non-static field requires a target.");
  EXPECT_EQ(Field("label").GetValue(Owner(Field("label"))).As<std::string>(), "base");
}

TEST_F(ReflectFields, ExternallyDescribedStructsAndCustomBoxing) {
  EXPECT_EQ(TypeOf<ext::Point>().FullName(), "Tarvolin.Maths.Point");
  // One coordinate is a JSON fraction and the other a JSON integer, to show that both kinds of
  // number can fill a float.
  Json in = {{"at", {{"x", 1.5}, {"y", 2}}}};
  ReadFieldsJson(type, &board, in, CodecContext::Empty(), UnknownKeys::Ignore);
  EXPECT_EQ(board.at.x, 1.5f);
  EXPECT_EQ(board.at.y, 2.0f);
  EXPECT_EQ(Field("at").GetValue(&board).As<ext::Point>().x, 1.5f);

  BaseBehaviour other;
  Field("owner").SetValue(&board, Boxed::Reference(&other));
  EXPECT_EQ(board.owner.target, &other);
  EXPECT_EQ(Field("owner").GetValue(&board).AsPtr<BaseBehaviour>(), &other);
  // An empty box clears the link, and reading it back gives a null box instead of a box around a
  // null Link.
  Field("owner").SetValue(&board, Boxed());
  EXPECT_EQ(board.owner.target, nullptr);
  EXPECT_TRUE(Field("owner").GetValue(&board).IsNull());
}

// Names are case-sensitive: "Points" is the property and "points" is the field behind it. Writing
// 4 to the property runs the setter, so both the field and the getter then give 40.
TEST_F(ReflectFields, PropertiesGoThroughTheirAccessors) {
  const FieldInfo& points = Field("Points");
  EXPECT_TRUE(points.isProperty);
  EXPECT_FALSE(points.authored);
  points.SetValue(&board, Boxed(4));
  EXPECT_EQ(board.points, 40);
  EXPECT_EQ(points.GetValue(&board).As<int>(), 40);

  const FieldInfo& caption = Field("Caption");
  EXPECT_FALSE(caption.canWrite);
  EXPECT_EQ(caption.GetValue(&board).As<std::string>(), "base");
  // The type block passes nullptr as Caption's setter, so the write is refused even though the
  // value is a string.
  EXPECT_THROW_KIND_MSG(caption.SetValue(&board, Boxed("x")), ArgumentException, "Property set method not found.");

  const FieldInfo& level = Field("Level");
  EXPECT_TRUE(level.isStatic);
  // Static members need no object, so a null target is valid here, unlike the instance field read
  // that throws in the test above.
  level.SetValue(nullptr, Boxed(9));
  EXPECT_EQ(Scoreboard::Level(), 9);
  EXPECT_EQ(level.GetValue(nullptr).As<int>(), 9);

  const FieldInfo& instances = Field("instances");
  EXPECT_TRUE(instances.isStatic);
  EXPECT_FALSE(instances.authored);
  instances.SetValue(nullptr, Boxed(3));
  EXPECT_EQ(Scoreboard::instances, 3);
}

}  // namespace
}  // namespace tv::platform
