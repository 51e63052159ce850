/*
 * Checks that a generic type closed by naming its arguments at run time and the matching C++
 * template instance share one registry entry, whichever is asked for first. The fixture registers
 * the plain classes, then a generic definition whose close callback adds a constructor for a
 * non-template carrier class. Closing the definition gives a type that can build that carrier, and
 * the carrier reports the closed type as its own. The remaining tests cover standard containers,
 * registration queries and rejected arguments.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

class FrameworkBehaviour {
  TV_REFLECTABLE(FrameworkBehaviour);

 public:
  virtual ~FrameworkBehaviour() = default;
};
class Fan : public FrameworkBehaviour {
  TV_REFLECTABLE(Fan);
};
class Tile : public FrameworkBehaviour {
  TV_REFLECTABLE(Tile);
};

class BaseNotification {
  TV_REFLECTABLE(BaseNotification);

 public:
  virtual ~BaseNotification() = default;
  // Virtual so that one carrier class can stand for many closed types: the default answers from
  // the object's C++ class, and the carrier overrides it with the type it was built for.
  virtual const TypeInfo& GetType() const { return GetTypeOf(*this); }
};

// What the bus sees for a notification closed over a class known only at run time:
// one non-template class that keeps its closed type.
class TouchDownNotification : public BaseNotification {
  TV_REFLECTABLE(TouchDownNotification);

 public:
  // Keeps the address of the closed type, not a copy, so that type has to outlive the
  // notification. The behaviour pointer is not owned either.
  TouchDownNotification(const TypeInfo& closed, FrameworkBehaviour* b) : behaviour(b), type_(&closed) {}
  const TypeInfo& GetType() const override { return *type_; }
  FrameworkBehaviour* behaviour;

 private:
  const TypeInfo* type_;
};

// The template listeners subscribe with.
template <class B>
class NotificationTouchDown : public BaseNotification {};

TV_TYPE(FrameworkBehaviour, void, "Tarvolin")
TV_TYPE_END
TV_TYPE(Fan, FrameworkBehaviour, "Tarvolin.Game")
TV_TYPE_END
TV_TYPE(Tile, FrameworkBehaviour, "Tarvolin.Game")
TV_TYPE_END
TV_TYPE(BaseNotification, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END
TV_TYPE(TouchDownNotification, BaseNotification, "Tarvolin.Media")
TV_TYPE_END

class ReflectGeneric : public ::testing::Test {
 protected:
  // Runs before each test and starts from a reset registry, so no closed type from an earlier test
  // is present. BaseNotification is added before the generic definition because the definition
  // looks it up as its base.
  static bool Register() {
    auto& r = TypeRegistry::Instance();
    r.ResetForTests();
    r.Add<FrameworkBehaviour>();
    r.Add<Fan>();
    r.Add<Tile>();
    r.Add<BaseNotification>();
    r.Add<TouchDownNotification>();
    // The callback gives a closed type its constructor: it builds a TouchDownNotification from one
    // FrameworkBehaviour pointer. This lets a type be constructed even if no C++ template instance
    // was ever named for it.
    r.AddGenericDefinition<NotificationTouchDown>("NotificationTouchDown`1", "Tarvolin.Media")
        .Base(TypeOf<BaseNotification>())
        .OnClose([](ClosedGeneric& c) { c.CarrierCtor<TouchDownNotification, FrameworkBehaviour*>(); });
    return true;
  }
  // Has to stay above definition, whose initializer dereferences the result of a lookup that
  // succeeds only after registration.
  bool registered_ = Register();
  TypeRegistry& registry = TypeRegistry::Instance();
  const TypeInfo& definition = *registry.FindByFullName("Tarvolin.Media.NotificationTouchDown`1");
};

// Starts from the run-time side. The order of the first checks matters: the closed type has no C++
// type until TypeOf is asked for the template instance, which then fills in the same entry.
TEST_F(ReflectGeneric, ClosedAtRunTimeThenFoundByItsTemplateType) {
  const TypeInfo& closed = registry.CloseGeneric(definition, {&TypeOf<Fan>()});
  EXPECT_FALSE(closed.cppType.has_value());
  EXPECT_EQ(&TypeOf<NotificationTouchDown<Fan>>(), &closed);
  EXPECT_EQ(closed.cppType, std::type_index(typeid(NotificationTouchDown<Fan>)));
  // Closing again with the same argument returns the existing entry, so types can be compared by
  // address.
  EXPECT_EQ(&registry.CloseGeneric(definition, {&TypeOf<Fan>()}), &closed);

  EXPECT_EQ(closed.FullName(), "Tarvolin.Media.NotificationTouchDown`1[Tarvolin.Game.Fan]");
  EXPECT_EQ(closed.name, "NotificationTouchDown`1");
  EXPECT_TRUE(closed.isGeneric);
  EXPECT_TRUE(closed.IsClosedGeneric());
  EXPECT_TRUE(definition.IsGenericDefinition());
  EXPECT_EQ(closed.genericDefinition, &definition);
  EXPECT_EQ(closed.genericArguments, (std::vector<const TypeInfo*>{&TypeOf<Fan>()}));
  EXPECT_TRUE(closed.IsAssignableTo(TypeOf<BaseNotification>()));
  EXPECT_EQ(registry.FindByFullName(closed.FullName()), &closed);
}

// The opposite order: the template instance creates the entry and the run-time call has to find
// it.
TEST_F(ReflectGeneric, TemplateTypeFirstThenClosedAtRunTime) {
  const TypeInfo* fromTemplate = &TypeOf<NotificationTouchDown<Tile>>();
  EXPECT_EQ(&registry.CloseGeneric(definition, {&TypeOf<Tile>()}), fromTemplate);
  EXPECT_NE(&TypeOf<NotificationTouchDown<Fan>>(), fromTemplate);
  // The indices are adjacent only if the CloseGeneric call between the two template lookups added
  // nothing, so this also guards against duplicate entries.
  EXPECT_EQ(fromTemplate->registrationIndex + 1, TypeOf<NotificationTouchDown<Fan>>().registrationIndex);
}

TEST_F(ReflectGeneric, RunTimeClosedTypeBuildsItsCarrier) {
  Fan fan;
  // As the touch manager does: close over a class found while walking ancestors.
  const TypeInfo& behaviourClass = *TypeOf<Fan>().base;
  const TypeInfo& closed = registry.CloseGeneric(definition, {&behaviourClass});
  // The C++ object is a TouchDownNotification, but the box is labelled with the closed type, and
  // the object's own GetType gives that same type.
  Boxed made = closed.Construct({Boxed(static_cast<FrameworkBehaviour*>(&fan))});
  EXPECT_EQ(made.type(), &closed);
  EXPECT_EQ(&made.As<BaseNotification>().GetType(), &TypeOf<NotificationTouchDown<FrameworkBehaviour>>());
  EXPECT_EQ(made.AsPtr<TouchDownNotification>()->behaviour, &fan);

  std::unique_ptr<BaseNotification> owned = NewAs<BaseNotification>(closed, {Boxed(&fan)});  // Fan* is accepted
  EXPECT_EQ(&owned->GetType(), &closed);
  // A boxed int does not fit the single pointer parameter, so the search ends without a
  // constructor and the error names the closed type.
  EXPECT_THROW_KIND_MSG(closed.Construct({1}), MissingMemberException,
                        "Constructor on type 'Tarvolin.Media.NotificationTouchDown`1[Tarvolin.FrameworkBehaviour]' not "
                        "found.");
}

// Closed types appear among all types but not among program types, while the open definition
// counts as a program type. Code that walks program types is therefore unaffected by which
// instances happen to have been used.
TEST_F(ReflectGeneric, OnlyProgramTypesAppearInRegistrationQueries) {
  const TypeInfo& closed = TypeOf<NotificationTouchDown<Fan>>();
  auto all = registry.AllTypes();
  auto program = registry.ProgramTypes();
  EXPECT_NE(std::find(all.begin(), all.end(), &closed), all.end());
  EXPECT_EQ(std::find(program.begin(), program.end(), &closed), program.end());
  EXPECT_NE(std::find(program.begin(), program.end(), &definition), program.end());
}

// Vectors and optionals map to closed forms of built-in definitions. Names nest by argument, so a
// vector of vectors of strings has List`1 inside List`1.
TEST_F(ReflectGeneric, ContainersCloseTheBuiltInDefinitions) {
  const TypeInfo& list = TypeOf<std::vector<int>>();
  EXPECT_EQ(list.FullName(), "System.Collections.Generic.List`1[System.Int32]");
  EXPECT_EQ(&list, &registry.CloseGeneric(*registry.FindByFullName("System.Collections.Generic.List`1"),
                                          {&TypeOf<int>()}));
  EXPECT_EQ(TypeOf<std::optional<float>>().FullName(), "System.Nullable`1[System.Single]");
  EXPECT_TRUE(TypeOf<std::optional<float>>().isValueType);
  EXPECT_EQ(TypeOf<std::vector<std::vector<std::string>>>().FullName(),
            "System.Collections.Generic.List`1[System.Collections.Generic.List`1[System.String]]");

  // The list type directs the parsing, so the box holds a real std::vector<int> and can be written
  // back to the same JSON.
  Boxed numbers = Boxed::FromJson(Json::parse("[1, 2]"), list);
  EXPECT_EQ(numbers.As<std::vector<int>>(), (std::vector<int>{1, 2}));
  EXPECT_EQ(numbers.ToJson().dump(), "[1,2]");

  // A container can be described only if its element type is. The finding form reports that with
  // null and the other form throws.
  struct Unregistered {};
  EXPECT_EQ(FindTypeOf<std::vector<Unregistered>>(), nullptr);
  EXPECT_THROW(TypeOf<std::vector<Unregistered>>(), InvalidOperationException);
}

// Covers a type that is not a definition, then a definition of one parameter given no arguments.
TEST_F(ReflectGeneric, CloseGenericRejectsBadArguments) {
  EXPECT_THROW_KIND_MSG(registry.CloseGeneric(TypeOf<Fan>(), {&TypeOf<Fan>()}), ArgumentException,
                        "'Tarvolin.Game.Fan' is not a generic type definition.");
  EXPECT_THROW_KIND_MSG(registry.CloseGeneric(definition, {}), ArgumentException,
                        "The number of generic arguments provided doesn't equal the arity of the generic type "
                        "definition.");
}

}  // namespace
}  // namespace tv::platform
