/*
 * Checks how the type registry orders, finds and classifies registered types. The fixture resets
 * the registry and registers a small class hierarchy before each test, leaving bases and
 * interfaces to be pulled in by the types that use them. Tests then query by implementation,
 * attribute, C++ type and name, and compare the results in registration order. Others cover
 * repeated registration, inherited flags, built-in types, concurrent first lookups and what a
 * reset keeps. Types are compared by address, which relies on there being one entry per type.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

struct DebugMarker : Attribute {};
// Derived from DebugMarker so that a query for the base attribute also has to return types marked
// with this one.
struct CategoryMarker : DebugMarker {};

class IAnalyticsController {
  TV_REFLECTABLE(IAnalyticsController);

 public:
  virtual ~IAnalyticsController() = default;
};

// The C++ base is an interface, so the type block below gives void as the base and lists it under
// interfaces. The pure virtual Log keeps this class out of concrete results without an explicit
// abstract flag.
class ControllerBase : public IAnalyticsController {
  TV_REFLECTABLE(ControllerBase);

 public:
  virtual void Log() = 0;
};

// Declares neither an interface nor an attribute in its type block. Whatever the tests find on it
// comes through ControllerBase.
class ServiceController : public ControllerBase {
  TV_REFLECTABLE(ServiceController);

 public:
  void Log() override {}
};

class Unrelated {
  TV_REFLECTABLE(Unrelated);
};

class AttributionController : public IAnalyticsController {
  TV_REFLECTABLE(AttributionController);
};

// A value type that implements an interface, to show that such queries are not limited to classes.
struct ValueController : IAnalyticsController {
  TV_REFLECTABLE(ValueController);
};

class TickingBehaviour {
  TV_REFLECTABLE(TickingBehaviour);

 public:
  virtual ~TickingBehaviour() = default;
};
class LateBehaviour : public TickingBehaviour {
  TV_REFLECTABLE(LateBehaviour);
};

// Same simple name in another namespace.
namespace other {
// Shares its simple name with the class above and is registered under another namespace, so only
// the full name tells the two apart.
class Unrelated {
  TV_REFLECTABLE(Unrelated);
};
}  // namespace other

// Has no type block. It is registered as a generic definition, and IntHandler reaches it through
// the closed base Handler<int>.
template <class T>
class Handler {
 public:
  virtual ~Handler() = default;
};
class IntHandler : public Handler<int> {
  TV_REFLECTABLE(IntHandler);
};

// Left out of registration on purpose. It stays at namespace scope because the expected error
// messages contain its qualified name.
struct Unregistered {};

TV_TYPE(IAnalyticsController, void, "Tarvolin.Online", TV_INTERFACE)
TV_TYPE_END
TV_TYPE(ControllerBase, void, "Tarvolin.Online", TV_INTERFACES(IAnalyticsController), TV_ATTR(CategoryMarker{}))
TV_TYPE_END
TV_TYPE(ServiceController, ControllerBase, "Tarvolin.Online")
TV_TYPE_END
TV_TYPE(Unrelated, void, "Tarvolin.Tests", TV_ATTR(DebugMarker{}))
TV_TYPE_END
TV_TYPE(AttributionController, void, "Tarvolin.Template", TV_INTERFACES(IAnalyticsController))
TV_TYPE_END
TV_TYPE(ValueController, void, "Tarvolin.Tests", TV_STRUCT, TV_INTERFACES(IAnalyticsController))
TV_TYPE_END
TV_TYPE(TickingBehaviour, void, "Tarvolin.Tests", TV_CALLBACKS(Tick | FixedTick), TV_EXECUTION_ORDER(-5))
TV_TYPE_END
TV_TYPE(LateBehaviour, TickingBehaviour, "Tarvolin.Tests", TV_CALLBACKS(LateTick))
TV_TYPE_END
TV_TYPE(other::Unrelated, void, "Tarvolin.Other")
TV_TYPE_END
TV_TYPE(IntHandler, Handler<int>, "Tarvolin.Tests")
TV_TYPE_END

class ReflectRegistry : public ::testing::Test {
 protected:
  // The order of these calls is part of the expected results, since queries list types in the
  // order they were registered. The Handler definition goes in before IntHandler, whose base is a
  // closed form of it.
  static bool Register() {
    auto& r = TypeRegistry::Instance();
    r.ResetForTests();
    // Listed out of order: a derived type registers its base first.
    r.Add<ServiceController>();
    r.Add<Unrelated>();
    r.Add<AttributionController>();
    r.Add<ValueController>();
    r.Add<LateBehaviour>();
    r.Add<other::Unrelated>();
    r.AddGenericDefinition<Handler>("Handler`1", "Tarvolin.Tests");
    r.Add<IntHandler>();
    return true;
  }
  bool registered_ = Register();
  TypeRegistry& registry = TypeRegistry::Instance();

  // Turns type pointers into full names but keeps their order, so a failed comparison prints
  // readable names and still checks the sequence.
  static std::vector<std::string> Names(const std::vector<const TypeInfo*>& types) {
    std::vector<std::string> out;
    for (const TypeInfo* t : types) out.push_back(t->FullName());
    return out;
  }
};

TEST_F(ReflectRegistry, RegistrationOrderQueries) {
  // ControllerBase implements the interface too but is abstract, so it is missing here, as is the
  // interface itself.
  EXPECT_EQ(Names(registry.ConcreteImplementationsOf(TypeOf<IAnalyticsController>())),
            (std::vector<std::string>{"Tarvolin.Online.ServiceController", "Tarvolin.Template.AttributionController",
                                      "Tarvolin.Tests.ValueController"}));
  // A concrete type counts as an implementation of itself.
  EXPECT_EQ(Names(registry.ConcreteImplementationsOf(TypeOf<ServiceController>())),
            (std::vector<std::string>{"Tarvolin.Online.ServiceController"}));
  const TypeInfo& handler = *registry.FindByFullName("Tarvolin.Tests.Handler`1");
  // Passing the open definition matches a type whose base is any closed form of it, here
  // Handler<int>.
  EXPECT_EQ(Names(registry.ConcreteImplementationsOf(handler)), (std::vector<std::string>{"Tarvolin.Tests.IntHandler"}));
  EXPECT_EQ(TypeOf<IntHandler>().base, &TypeOf<Handler<int>>());

  // ServiceController is listed without a marker of its own, because the attribute on
  // ControllerBase is inherited. ControllerBase matches through CategoryMarker, which derives from
  // DebugMarker. The narrower query below drops Unrelated, whose marker is only a DebugMarker.
  EXPECT_EQ(Names(registry.TypesWithAttribute<DebugMarker>()),
            (std::vector<std::string>{"Tarvolin.Online.ControllerBase", "Tarvolin.Online.ServiceController",
                                      "Tarvolin.Tests.Unrelated"}));
  EXPECT_EQ(Names(registry.TypesWithAttribute<CategoryMarker>()),
            (std::vector<std::string>{"Tarvolin.Online.ControllerBase", "Tarvolin.Online.ServiceController"}));

  auto program = registry.ProgramTypes();
  EXPECT_EQ(program.front()->FullName(), "System.Object");
  // Starts at 1 because each entry is compared with the one before it. The strict comparison rules
  // out duplicate indices as well as wrong order.
  for (std::size_t i = 1; i < program.size(); ++i) {
    EXPECT_LT(program[i - 1]->registrationIndex, program[i]->registrationIndex);
  }
  // Only ServiceController was added by hand, so these two checks show that its base, and the
  // interface of that base, were registered ahead of it.
  EXPECT_LT(TypeOf<IAnalyticsController>().registrationIndex, TypeOf<ControllerBase>().registrationIndex);
  EXPECT_LT(TypeOf<ControllerBase>().registrationIndex, TypeOf<ServiceController>().registrationIndex);
}

// Adding a known type returns the existing entry and leaves the count unchanged, so libraries that
// share a type may each register it.
TEST_F(ReflectRegistry, AddIsIdempotent) {
  const std::size_t count = registry.AllTypes().size();
  EXPECT_EQ(&registry.Add<Unrelated>(), &TypeOf<Unrelated>());
  EXPECT_EQ(registry.AllTypes().size(), count);
}

TEST_F(ReflectRegistry, LookupsByCppTypeAndNames) {
  EXPECT_EQ(registry.Find(typeid(Unrelated)), &TypeOf<Unrelated>());
  EXPECT_EQ(registry.FindByFullName("Tarvolin.Tests.Unrelated"), &TypeOf<Unrelated>());
  // The full-name lookup does not fall back to simple names. The simple-name lookup returns a list
  // because several types can match, and gives an empty one when none does.
  EXPECT_EQ(registry.FindByFullName("Unrelated"), nullptr);
  EXPECT_EQ(Names(registry.FindBySimpleName("Unrelated")),
            (std::vector<std::string>{"Tarvolin.Tests.Unrelated", "Tarvolin.Other.Unrelated"}));
  EXPECT_TRUE(registry.FindBySimpleName("Nothing").empty());
  EXPECT_EQ(TypeOf<other::Unrelated>().name, "Unrelated");
  EXPECT_EQ(&RuntimeTypeOf(typeid(ServiceController)), &TypeOf<ServiceController>());

  // The finding forms report a missing type with null, while TypeOf and RuntimeTypeOf throw. The
  // message uses the C++ name, as there is no registered name to show.
  EXPECT_EQ(registry.Find(typeid(Unregistered)), nullptr);
  EXPECT_EQ(FindTypeOf<Unregistered>(), nullptr);
  EXPECT_THROW_KIND_MSG(TypeOf<Unregistered>(), InvalidOperationException,
                        "Type 'tv::platform::(anonymous namespace)::Unregistered' is not registered.");
  EXPECT_THROW_KIND_MSG(RuntimeTypeOf(typeid(Unregistered)), InvalidOperationException,
                        "Type 'tv::platform::(anonymous namespace)::Unregistered' is not registered.");
}

// Callbacks add up from base to derived: LateBehaviour has Tick from its base and its own
// LateTick, but the base does not gain LateTick.
TEST_F(ReflectRegistry, FlagsAndCallbacks) {
  const TypeInfo& late = TypeOf<LateBehaviour>();
  EXPECT_TRUE(late.HasCallback(EngineCallback::Tick));  // from its base
  EXPECT_TRUE(late.HasCallback(EngineCallback::LateTick));
  EXPECT_FALSE(late.HasCallback(EngineCallback::ImmediateGui));
  EXPECT_FALSE(TypeOf<TickingBehaviour>().HasCallback(EngineCallback::LateTick));
  EXPECT_EQ(TypeOf<TickingBehaviour>().executionOrder, -5);

  EXPECT_TRUE(TypeOf<ControllerBase>().isAbstract);  // a pure virtual makes it abstract
  EXPECT_EQ(TypeOf<IAnalyticsController>().kind, TypeKind::Interface);
  EXPECT_TRUE(TypeOf<ValueController>().isValueType);
  EXPECT_EQ(TypeOf<ValueController>().kind, TypeKind::Struct);
  // The list holds only interfaces declared on the type itself, so it is empty here. The
  // assignability check still succeeds because it follows the base type.
  EXPECT_EQ(TypeOf<ServiceController>().interfaces.size(), 0u);
  EXPECT_TRUE(TypeOf<ServiceController>().IsAssignableTo(TypeOf<IAnalyticsController>()));
  EXPECT_TRUE(IsConcreteImplementation(TypeOf<ValueController>(), TypeOf<IAnalyticsController>()));
  // Being assignable is not enough: an abstract type is no concrete implementation.
  EXPECT_FALSE(IsConcreteImplementation(TypeOf<ControllerBase>(), TypeOf<IAnalyticsController>()));
}

TEST_F(ReflectRegistry, BuiltInKindsUnderClassLibraryNames) {
  // Holds a reference to the registry entry, so the last check in the loop can compare addresses
  // and prove that the C++ type and the name lead to the same object.
  struct Case {
    const TypeInfo& type;
    const char* name;
    PrimitiveKind kind;
  };
  const Case cases[] = {
      {TypeOf<bool>(), "System.Boolean", PrimitiveKind::Boolean},
      {TypeOf<char16_t>(), "System.Char", PrimitiveKind::Char},
      {TypeOf<std::int8_t>(), "System.SByte", PrimitiveKind::SByte},
      {TypeOf<std::uint8_t>(), "System.Byte", PrimitiveKind::Byte},
      {TypeOf<std::int16_t>(), "System.Int16", PrimitiveKind::Int16},
      {TypeOf<std::uint16_t>(), "System.UInt16", PrimitiveKind::UInt16},
      {TypeOf<std::int32_t>(), "System.Int32", PrimitiveKind::Int32},
      {TypeOf<std::uint32_t>(), "System.UInt32", PrimitiveKind::UInt32},
      {TypeOf<std::int64_t>(), "System.Int64", PrimitiveKind::Int64},
      {TypeOf<std::uint64_t>(), "System.UInt64", PrimitiveKind::UInt64},
      {TypeOf<float>(), "System.Single", PrimitiveKind::Single},
      {TypeOf<double>(), "System.Double", PrimitiveKind::Double},
      {TypeOf<Decimal>(), "System.Decimal", PrimitiveKind::Decimal},
      {TypeOf<std::string>(), "System.String", PrimitiveKind::String},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.type.FullName(), c.name);
    EXPECT_EQ(c.type.primitive, c.kind) << c.name;
    EXPECT_EQ(registry.FindByFullName(c.name), &c.type);
  }
  // A string is marked primitive but is not a value type, unlike the numeric kinds around it.
  EXPECT_FALSE(TypeOf<std::string>().isValueType);
  // A box can hold a value of any described type, so its own type is the root object type.
  EXPECT_EQ(&TypeOf<Boxed>(), &registry.ObjectType());
}

// The fixture has just reset the registry, so the nested container type is still unknown and the
// eight threads compete to create it. All of them have to end up with the same address.
TEST_F(ReflectRegistry, FirstLookupsFromSeveralThreadsMeetOnOneEntry) {
  // Worker threads (file operations, JSON) look types up while the main thread does.
  std::vector<const TypeInfo*> seen(8, nullptr);
  // The result vector is sized before any thread starts and each thread writes only its own slot,
  // so the slots need no lock. Resizing it while threads run would break that.
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop changes it while earlier threads may still
    // be running.
    threads.emplace_back([&seen, i] {
      seen[i] = &TypeOf<std::vector<std::optional<double>>>();
      EXPECT_EQ(&GetTypeOf(ServiceController()), &TypeOf<ServiceController>());
    });
  }
  // Joining comes before the comparison, so the slots are complete and visible to this thread when
  // read.
  for (auto& t : threads) t.join();
  for (const TypeInfo* t : seen) EXPECT_EQ(t, seen.front());
  EXPECT_EQ(seen.front()->FullName(), "System.Collections.Generic.List`1[System.Nullable`1[System.Double]]");
}

// After a reset, types added by the fixture are gone by C++ type and by name, while the built-in
// ones are still found. The next test is unaffected because its fixture registers everything
// again.
TEST_F(ReflectRegistry, ResetDropsLibraryTypesAndKeepsCore) {
  registry.ResetForTests();
  EXPECT_EQ(FindTypeOf<Unrelated>(), nullptr);
  EXPECT_EQ(registry.FindByFullName("Tarvolin.Tests.Unrelated"), nullptr);
  EXPECT_EQ(TypeOf<int>().FullName(), "System.Int32");
  EXPECT_EQ(&TypeOf<int>(), registry.FindByFullName("System.Int32"));  // the cached entry was refreshed
}

}  // namespace
}  // namespace tv::platform
