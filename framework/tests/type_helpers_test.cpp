/*
 * Describes a small family of types to the reflection system and checks what can be read and done
 * through those descriptions. The macro blocks list each type's members and markers, and the
 * fixture's constructor adds the types to the shared registry before each test body runs. The
 * tests then turn objects into text, query members by visibility and marker, list concrete
 * implementations of a base, and construct or call by name. Declaration order of members,
 * registration order of types and the default field values all reappear in the expected results,
 * so changing one means changing the other.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/reflection/debug_string.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "framework/reflection/attribute_helper.hpp"
#include "framework/reflection/type_extensions.hpp"
#include "framework/reflection/type_helper.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::Boxed;
using platform::TypeOf;

// Carries no data; its presence is what the queries test. It sits on one field, one property and
// one type, so each kind of query has something to find.
struct HelpMarker : platform::Attribute {};

class Score {
  TV_REFLECTABLE(Score);

 public:
  int points = 3;
  std::string name = "x";
};

// Each member covers a different case of visibility, marker or collection, and the initial values
// are spelled out in the expected texts.
class Record {
  TV_REFLECTABLE(Record);

 public:
  virtual ~Record() = default;
  int shown = 1;
  // Two markers with separate effects: the ignore marker keeps it out of the serialisable text,
  // while HelpMarker makes it the one public field that the marker query returns.
  int hidden = 2;                        // ignored
  std::vector<int> list{1, 2};
  std::map<std::string, int> table{{"k", 5}};
  int Broken() const { throw InvalidOperationException("no"); }
  std::string Label() const { return "lbl"; }

 private:
  int marked = 7;    // included
  // A non-public field query finds it, but without an include marker it stays out of the
  // serialisable text and the serialisable walk.
  int unmarked = 8;
};

class OptInRecord : public Record {  // opt-in: its unmarked public members are left out
  TV_REFLECTABLE(OptInRecord);

 public:
  int extra = 9;
  // Its name marker also counts as an include marker, which is what lets it through the opt-in
  // rule. The debug text still uses the member name, giving kept=10 and not k=10.
  int kept = 10;  // included
};

class Shape {
  TV_REFLECTABLE(Shape);

 public:
  virtual ~Shape() = default;
  // Derived types need no override, since the name comes from the run-time type: a Circle gives
  // "[Circle]". GetDebugString must not call ToString back on the same object, or the two would
  // recurse without end.
  virtual std::string ToString() const { return TypeHelper::GetDebugString(*this); }
};

class Circle : public Shape {
  TV_REFLECTABLE(Circle);

 public:
  Circle() = default;
  explicit Circle(int r) : radius(r) {
    // Gives the construction test a constructor that fails by itself, as opposed to one that
    // cannot be found.
    if (r < 0) throw ArgumentOutOfRangeException("radius");
  }
  int radius = 1;
  void Grow(int by) { radius += by; }

 private:
  // Truncates, so 2.5 becomes 2. Being private, it is reachable only when the caller asks for
  // non-public constructors.
  explicit Circle(double r) : radius(static_cast<int>(r)) {}
};

// The pure virtual member keeps it out of the lists of concrete types, yet it still links Square
// to Shape, so the implementation check has to follow more than one base.
class AbstractShape : public Shape {
  TV_REFLECTABLE(AbstractShape);

 public:
  virtual int Corners() const = 0;
};

class Square final : public AbstractShape {
  TV_REFLECTABLE(Square);

 public:
  int Corners() const override { return 4; }
};

struct Token {
  TV_REFLECTABLE(Token);
  int id = 0;
};

enum class Mood { Calm = 0, Angry = 1 };
TV_ENUM(Mood, Calm, Angry)

struct Unregistered {
  // Has no reflection data, so its text is the bare type name even when member output is switched
  // on.
  int x = 0;
};

struct Named {
  // Replaces the type name in debug text: the result is "[Panel]", not "[Named]".
  std::string_view SimpleTypeName() const { return "Panel"; }
};

TV_TYPE(Score, void, "Tarvolin.Tests")
  TV_FIELD(points)
  TV_FIELD(name)
TV_TYPE_END

TV_TYPE(Record, void, "Tarvolin.Tests")
  TV_FIELD(shown)
  TV_FIELD(hidden, TV_ATTR(SerialiseIgnoreAttribute{}, HelpMarker{}))
  TV_FIELD(list)
  TV_RUNTIME_FIELD(table)
  TV_PRIVATE_FIELD(marked, TV_ATTR(SerialiseIncludeAttribute{}))
  TV_PRIVATE_FIELD(unmarked)
  TV_PROPERTY(Broken, &Record::Broken, nullptr)
  TV_PROPERTY(Label, &Record::Label, nullptr, TV_ATTR(HelpMarker{}))
TV_TYPE_END

TV_TYPE(OptInRecord, Record, "Tarvolin.Tests", TV_ATTR(SerialiseOptInAttribute{}, HelpMarker{}))
  TV_FIELD(extra)
  TV_FIELD(kept, TV_ATTR(SerialiseNameAttribute{"k"}))
TV_TYPE_END

TV_TYPE(Shape, void, "Tarvolin.Tests")
  TV_METHOD(ToString)
TV_TYPE_END

TV_TYPE(Circle, Shape, "Tarvolin.Tests")
  TV_FIELD(radius)
  TV_CTOR()
  TV_CTOR(int)
  TV_PRIVATE_CTOR(double)
  TV_METHOD(Grow)
TV_TYPE_END

TV_TYPE(AbstractShape, Shape, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(Square, AbstractShape, "Tarvolin.Tests")
TV_TYPE_END

TV_TYPE(Token, void, "Tarvolin.Tests", TV_STRUCT)
  TV_FIELD(id)
TV_TYPE_END

class TypeHelpers : public platform::testing::EngineFixture {
 protected:
  // The order of these calls sets the handler ids. For Shape, the concrete types get Shape 0,
  // Circle 1 and Square 2; AbstractShape is registered between the last two but takes no id.
  TypeHelpers() {
    auto& r = platform::TypeRegistry::Instance();
    r.AddEnum<Mood>("Tarvolin.Tests");
    r.Add<Score>();
    r.Add<Record>();
    r.Add<OptInRecord>();
    r.Add<Shape>();
    r.Add<Circle>();
    r.Add<AbstractShape>();
    r.Add<Square>();
    r.Add<Token>();
  }
  // Keeps the input order, so comparisons against these lists check order as well as content.
  // Properties are also FieldInfo, so this overload serves both.
  static std::vector<std::string> Names(const std::vector<const platform::FieldInfo*>& members) {
    std::vector<std::string> out;
    for (const auto* m : members) out.push_back(m->name);
    return out;
  }
  static std::vector<std::string> Names(const std::vector<const platform::TypeInfo*>& types) {
    std::vector<std::string> out;
    for (const auto* t : types) out.push_back(t->name);
    return out;
  }
};

TEST_F(TypeHelpers, DebugStringsNameTheRunTimeType) {
  const Circle circle;
  // The static type is now Shape while the object is a Circle, so the checks below fail if the
  // name is taken from the declared type.
  const Shape& shape = circle;
  EXPECT_EQ(TypeHelper::GetDebugString(shape), "[Circle]");
  EXPECT_EQ(TypeHelper::GetDebugString(&shape), "[Circle]");
  EXPECT_EQ(TypeHelper::GetDebugString(Boxed::Reference(&circle)), "[Circle]");
  EXPECT_EQ(TypeHelper::GetDebugString(Unregistered{}), "[Unregistered]");
  EXPECT_EQ(TypeHelper::GetDebugString(Named{}), "[Panel]");
  // The cast gives the null a type, so this exercises a null object pointer. An empty box is
  // expected to fail with the same kind of exception.
  EXPECT_THROW_KIND_MSG(TypeHelper::GetDebugString(static_cast<const Shape*>(nullptr)), NullReferenceException,
                        "Object reference not set to an instance of an object.");
  EXPECT_THROW(TypeHelper::GetDebugString(Boxed()), NullReferenceException);

  // The collection messages' text form goes through it, and enumerations show their names.
  EXPECT_EQ(DebugString(circle), "[Circle]");  // through its ToString
  // Score has no ToString of its own, so the text falls back to the bracketed type name.
  EXPECT_EQ(DebugString(Score{}), "[Score]");
  EXPECT_EQ(DebugString(Mood::Angry), "Angry");

  Override(TypeHelper::serialisableDebugString, true);
  // The text with members is expected only when no debugger is attached, so these checks are
  // skipped under one.
  if (!TypeHelper::IsDebuggerAttached()) {
    EXPECT_EQ(TypeHelper::GetDebugString(Score{}), "[Score: points=3, name='x']");
    EXPECT_EQ(TypeHelper::GetDebugString(Unregistered{}), "[Unregistered]");
  }
}

TEST_F(TypeHelpers, SerialisableDataShowsTextsCollectionsAndMembers) {
  // Text is quoted when passed directly or held by a member, but a boxed string inside a
  // collection appears bare. In that list the empty box adds nothing after its separator, hence
  // the trailing comma and space in "[t, Calm, ]".
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(std::string("a")), "'a'");
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(std::vector<int>{}), "[]");
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(platform::OrderedMap<int, int>{{1, 2}}), "[1: 2]");
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(std::vector<Boxed>{Boxed("t"), Boxed(Mood::Calm), Boxed()}),
            "[t, Calm, ]");
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(Score{}), "[Score: points=3, name='x']");
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(Token{}), "[Token: id=0]");
  // A number passed directly yields its type name; its value appears only as a member, as in
  // points=3, or as a collection element.
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(5), "[Int32]");
  // Properties first; a getter that throws shows ???; a private included member shows, an ignored one does not.
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(Record{}),
            "[Record: Broken=???, Label='lbl', shown=1, list=[1, 2], table=[k: 5], marked=7]");
  // In an opt-in type only marked members show; a base type's private members are not the derived type's.
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(OptInRecord{}), "[OptInRecord: kept=10]");
  // Objects inside collections show their own text.
  std::vector<std::shared_ptr<Shape>> shapes{std::make_shared<Circle>()};
  // The outer brackets belong to the list and the inner ones to the element, whose shared pointer
  // is followed to the Circle it holds.
  EXPECT_EQ(TypeHelper::GetStringForSerialisableData(shapes), "[[Circle]]");
  EXPECT_THROW(TypeHelper::GetStringForSerialisableData(Boxed()), NullReferenceException);
}

TEST_F(TypeHelpers, MemberQueriesFollowVisibilityAndMarkers) {
  const auto& record = TypeOf<Record>();
  const auto& optIn = TypeOf<OptInRecord>();
  EXPECT_EQ(Names(TypeExtensions::GetFields(record, BindingFlags::Instance | BindingFlags::NonPublic)),
            (std::vector<std::string>{"marked", "unmarked"}));
  // A base type's private members are not among a derived type's.
  EXPECT_EQ(Names(TypeExtensions::GetFields(optIn, BindingFlags::Instance | BindingFlags::NonPublic)),
            std::vector<std::string>{});
  // DeclaredOnly drops the public fields that come from Record, leaving the two declared here.
  EXPECT_EQ(Names(TypeExtensions::GetFields(optIn, BindingFlags::Instance | BindingFlags::Public | BindingFlags::DeclaredOnly)),
            (std::vector<std::string>{"extra", "kept"}));
  EXPECT_EQ(Names(TypeExtensions::GetFieldsWithAttribute<HelpMarker>(record, BindingFlags::Instance | BindingFlags::Public)),
            (std::vector<std::string>{"hidden"}));
  // Label carries the marker, which leaves Broken. Its throwing getter does no harm here because
  // the query describes members without needing their values.
  EXPECT_EQ(Names(TypeExtensions::GetPropertiesWithoutAttribute<HelpMarker>(record, BindingFlags::Instance |
                                                                                        BindingFlags::Public)),
            (std::vector<std::string>{"Broken"}));
  EXPECT_TRUE(TypeExtensions::WithAttribute<HelpMarker>(optIn));
  EXPECT_TRUE(TypeExtensions::WithAttribute<SerialiseIncludeAttribute>(*optIn.FindField("kept")));  // subclass markers count
  EXPECT_TRUE(TypeExtensions::WithoutAttribute<HelpMarker>(record));

  // Cached per query object.
  std::shared_ptr<IReflectionTypeQuery> query =
      AttributeBindingTypeQuery::Create<HelpMarker>(record, BindingFlags::Instance | BindingFlags::Public);
  const IReflectionTypeResult& result = AttributeHelper::GetReflectionTypeResult(query);
  // The same query object must yield the same result object, not just an equal one, hence the
  // address comparison.
  EXPECT_EQ(&AttributeHelper::GetReflectionTypeResult(query), &result);
  EXPECT_EQ(Names(result.fields()), (std::vector<std::string>{"hidden"}));
  EXPECT_EQ(Names(result.properties()), (std::vector<std::string>{"Label"}));
  std::shared_ptr<IReflectionTypeQuery> same =
      AttributeBindingTypeQuery::Create<HelpMarker>(record, BindingFlags::Instance | BindingFlags::Public);
  // An equal query held in another object gets its own result, so callers gain from the cache only
  // by keeping and reusing one query object.
  EXPECT_NE(&AttributeHelper::GetReflectionTypeResult(same), &result);
  std::vector<std::string> walked;
  // The temporary query lives until the end of the full expression, so the result is walked within
  // that same statement. The walk leaves out properties, the ignored field and the unmarked
  // private one.
  AttributeHelper::GetReflectionTypeResult(std::make_shared<SerialisableTypeQuery>(record))
      .ForeachField([&](const platform::FieldInfo& f) { walked.push_back(f.name); });
  EXPECT_EQ(walked, (std::vector<std::string>{"shown", "list", "table", "marked"}));
}

TEST_F(TypeHelpers, ConcreteImplementationsAndMarkedTypesInRegistrationOrder) {
  // The four cases in turn: an abstract type does not count, an indirect descendant does, a type
  // implements itself, and an unrelated type does not.
  EXPECT_FALSE(TypeExtensions::IsConcreteImplementation(TypeOf<AbstractShape>(), TypeOf<Shape>(), false));
  EXPECT_TRUE(TypeExtensions::IsConcreteImplementation(TypeOf<Square>(), TypeOf<Shape>(), false));
  EXPECT_TRUE(TypeExtensions::IsConcreteImplementation(TypeOf<Token>(), TypeOf<Token>(), false));
  EXPECT_FALSE(TypeExtensions::IsConcreteImplementation(TypeOf<Score>(), TypeOf<Shape>(), false));

  TypeImplementationHandler& shapes = TypeHelper::AcquireConcreteClassHandler<Shape>();
  EXPECT_EQ(&TypeHelper::AcquireConcreteClassHandler(TypeOf<Shape>()), &shapes);
  EXPECT_EQ(Names(shapes.allTypes()), (std::vector<std::string>{"Shape", "Circle", "Square"}));
  // Sorting by name is a separate view and leaves ids alone: Circle comes first here but keeps id
  // 1.
  EXPECT_EQ(Names(shapes.allTypesSortedByName()), (std::vector<std::string>{"Circle", "Shape", "Square"}));
  EXPECT_EQ(shapes.GetId(TypeOf<Square>()), 2u);
  EXPECT_EQ(&shapes.GetType(1), &TypeOf<Circle>());
  // Ids run from 0 to 2, so 3 is the first one past the end.
  EXPECT_THROW_KIND_MSG(shapes.GetType(3), KeyNotFoundException, "The given key '3' was not present in the dictionary.");
  EXPECT_THROW_KIND_MSG(shapes.GetId(TypeOf<Score>()), KeyNotFoundException,
                        "The given key 'Tarvolin.Tests.Score' was not present in the dictionary.");
  std::vector<std::string> filtered;
  // Six letters match Circle and Square; Shape has five. The filtered list keeps id order.
  for (const auto* t : shapes.FilterTypes([](const platform::TypeInfo& t) { return t.name.size() == 6; })) {
    filtered.push_back(t->name);
  }
  EXPECT_EQ(filtered, (std::vector<std::string>{"Circle", "Square"}));

  TypeImplementationHandler& marked = TypeHelper::AcquireCustomAttributeClassHandler<SerialiseOptInAttribute>();
  EXPECT_EQ(&TypeHelper::AcquireCustomAttributeClassHandler<SerialiseOptInAttribute>(), &marked);
  // This handler covers the whole registry, so path types registered outside this fixture come
  // first. Registering another type with the opt-in marker changes this list.
  EXPECT_EQ(Names(marked.allTypes()),
            (std::vector<std::string>{"BasePath", "SystemPath", "RelativePath", "ProjectRelativePath", "ResourcesPath",
                                      "OptInRecord"}));
}

TEST_F(TypeHelpers, ConstructionAndInvocationByName) {
  // Lookup uses the full name with its namespace, and the argument's type selects the constructor:
  // an int picks the public one that sets the radius.
  Boxed circle = TypeHelper::InvokeConstructor("Tarvolin.Tests.Circle", {Boxed(5)});
  EXPECT_EQ(circle.As<Circle>().radius, 5);
  EXPECT_EQ(TypeHelper::InvokeConstructor<Circle>()->radius, 1);
  EXPECT_EQ(TypeHelper::InvokeConstructor<Shape>("Tarvolin.Tests.Circle", {Boxed(2)})->ToString(), "[Circle]");
  // Non-public constructors only when asked for.
  EXPECT_THROW_KIND_MSG(TypeHelper::InvokeConstructor(TypeOf<Circle>(), std::vector<Boxed>{Boxed(2.5)}),
                        MissingMemberException, "Constructor on type 'Tarvolin.Tests.Circle' not found.");
  Boxed privateMade = TypeHelper::InvokeConstructor(TypeOf<Circle>(), std::vector<Boxed>{Boxed(2.5)},
                                                    TypeHelper::BindingFlagConstants::nonPublicConstructor);
  EXPECT_EQ(privateMade.As<Circle>().radius, 2);

  // An unknown name resolves to no type, so the error concerns a null type argument, not a missing
  // constructor.
  EXPECT_THROW_KIND_MSG(TypeHelper::InvokeConstructor("Tarvolin.Tests.Nothing"), ArgumentNullException,
                        "Value cannot be null. (Parameter 'type')");
  EXPECT_THROW_KIND_MSG(TypeHelper::InvokeConstructor<Score>("Tarvolin.Tests.Circle"), InvalidCastException,
                        "Specified cast is not valid.");
  EXPECT_THROW_KIND_MSG(TypeHelper::InvokeConstructor("Tarvolin.Tests.AbstractShape"), MissingMemberException,
                        "Cannot create an abstract class.");
  // A constructor's own exception arrives wrapped. A try block is used because the wrapper must be
  // caught before the original can be rethrown from it and checked.
  try {
    TypeHelper::InvokeConstructor("Tarvolin.Tests.Circle", {Boxed(-1)});
    ADD_FAILURE() << "no error";
  } catch (const TargetInvocationException& e) {
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), ArgumentOutOfRangeException);
  }

  // The call changes the object held in the box: radius 5 from the construction above plus 3 gives
  // 8.
  TypeHelper::InvokeMethod(circle, "Grow", {Boxed(3)});
  EXPECT_EQ(circle.As<Circle>().radius, 8);
  EXPECT_THROW_KIND_MSG(TypeHelper::InvokeMethod(circle, "Shrink"), MissingMemberException,
                        "Method 'Tarvolin.Tests.Circle.Shrink' not found.");
}

}  // namespace
}  // namespace tv::framework
