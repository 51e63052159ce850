/*
 * Creates objects and calls methods by run-time description, with boxed arguments matched against
 * the registered signatures. Machine offers several constructors and overloads whose effects
 * reveal which one was chosen. One group of tests covers the choice itself, including widening of
 * numbers. The others separate two sorts of failure: a call that cannot be matched is reported
 * directly, while an exception thrown inside the called code arrives wrapped in a
 * TargetInvocationException.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

class Machine {
  TV_REFLECTABLE(Machine);

 public:
  Machine() = default;
  explicit Machine(std::string n) : name(std::move(n)) {}
  Machine(std::string n, double s) : name(std::move(n)), speed(s) {}
  // Stores the number in speed, so a test can tell that this constructor ran. A negative value
  // makes the constructor itself fail after it has been matched.
  explicit Machine(int x) : speed(x) {
    if (x < 0) throw InvalidOperationException("negative");
  }
  virtual ~Machine() = default;

  int Add(int a, int b) const { return a + b; }
  void Fail() { throw ArgumentException("bad state"); }
  // Throws an int, which no handler for std::exception would catch.
  void ThrowOther() { throw 7; }
  static int Twice(int v) { return 2 * v; }
  std::string Describe(const std::string& prefix) const { return prefix + name; }
  Machine* Self() { return this; }
  void Rename(std::string_view n) { name = std::string(n); }
  // A Boxed parameter takes an argument of whatever type, and a null argument arrives as a null
  // box, giving -1.
  int Count(Boxed value) { return value.IsNull() ? -1 : 1; }
  // The overloads name their own parameter type, so the result tells which was called.
  std::string Scale(int) const { return "int"; }
  std::string Scale(double) const { return "double"; }

  std::string name;
  double speed = 0;
};

class AbstractState {
  TV_REFLECTABLE(AbstractState);

 public:
  virtual ~AbstractState() = default;
  virtual void Run() = 0;
};

// Has no parameterless constructor, which lets the tests compare how Construct and CreateDefault
// report that.
class NoDefault {
  TV_REFLECTABLE(NoDefault);

 public:
  explicit NoDefault(int v) : value(v) {}
  int value;
};

class IState {
  TV_REFLECTABLE(IState);

 public:
  virtual ~IState() = default;
};

// The constructors keep this order in the ctors list, and a test relies on index 2 being the
// string and double pair. Scale needs the explicit casts because the address of an overloaded
// method is ambiguous on its own.
TV_TYPE(Machine, void, "Tarvolin.Tests")
  TV_CTOR()
  TV_CTOR(std::string)
  TV_CTOR(std::string, double)
  TV_CTOR(int)
  TV_METHOD(Add)
  TV_METHOD(Fail)
  TV_METHOD(ThrowOther)
  TV_METHOD(Twice)
  TV_METHOD(Describe)
  TV_METHOD(Self)
  TV_METHOD(Rename)
  TV_METHOD(Count)
  TV_METHOD_AS(Scale, static_cast<std::string (Machine::*)(int) const>(&Machine::Scale))
  TV_METHOD_AS(Scale, static_cast<std::string (Machine::*)(double) const>(&Machine::Scale))
TV_TYPE_END
TV_TYPE(AbstractState, void, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(NoDefault, void, "Tarvolin.Tests")
  TV_CTOR(int)
TV_TYPE_END
TV_TYPE(IState, void, "Tarvolin.Tests", TV_INTERFACE)
TV_TYPE_END

class ReflectConstruct : public ::testing::Test {
 protected:
  static bool Register() {
    auto& r = TypeRegistry::Instance();
    r.ResetForTests();
    r.Add<Machine>();
    r.Add<AbstractState>();
    r.Add<NoDefault>();
    r.Add<IState>();
    // An open generic with one type parameter and no C++ class behind it: it can be looked up by
    // name but not constructed.
    r.AddGenericDefinition("Pool`1", "Tarvolin.Tests", 1);
    return true;
  }
  bool registered_ = Register();
  const TypeInfo& machine = TypeOf<Machine>();

  // Rethrows the stored exception so that its kind can be tested by an ordinary catch. Another
  // kind is turned into a test failure here instead of escaping.
  template <class Inner>
  static void ExpectInner(const TargetInvocationException& e, const char* message) {
    try {
      std::rethrow_exception(e.InnerException());
    } catch (const Inner& inner) {
      EXPECT_STREQ(inner.what(), message);
    } catch (...) {
      ADD_FAILURE() << "inner exception of another kind";
    }
  }
};

TEST_F(ReflectConstruct, PicksTheConstructorThatAcceptsTheArguments) {
  EXPECT_EQ(machine.Construct().As<Machine>().name, "");
  EXPECT_EQ(machine.Construct({"m"}).As<Machine>().name, "m");
  EXPECT_EQ(machine.Construct({"m", 2.5}).As<Machine>().speed, 2.5);
  EXPECT_EQ(machine.Construct({"m", 2}).As<Machine>().speed, 2.0);  // Int32 widened to Double
  // An Int16 fits no constructor exactly and is widened to the int one, which stores 3 in speed.
  EXPECT_EQ(machine.Construct({std::int16_t{3}}).As<Machine>().speed, 3.0);
  EXPECT_EQ(NewAs<Machine>(machine, {"z"})->name, "z");
  // The same construction, starting from nothing but the type's name.
  EXPECT_EQ(TypeRegistry::Instance().GetByFullName("Tarvolin.Tests.Machine").Construct({"n"}).As<Machine>().name, "n");
  EXPECT_EQ(machine.ctors.size(), 4u);
  EXPECT_EQ(machine.ctors[2].params[1].type.get(), &TypeOf<double>());
}

TEST_F(ReflectConstruct, ConstructionErrorsAreClear) {
  const TypeInfo& pool = *TypeRegistry::Instance().FindByFullName("Tarvolin.Tests.Pool`1");
  EXPECT_THROW_KIND_MSG(TypeOf<AbstractState>().Construct(), MissingMemberException, "Cannot create an abstract class.");
  EXPECT_THROW_KIND_MSG(TypeOf<IState>().Construct(), MissingMemberException,
                        "Cannot create an instance of an interface.");
  EXPECT_THROW_KIND_MSG(pool.Construct(), ArgumentException,
                        "Cannot create an instance of Tarvolin.Tests.Pool`1 because Type.ContainsGenericParameters is "
                        "true.");
  // C++ would turn true into 1, but the matcher does not treat a Boolean as a number.
  EXPECT_THROW_KIND_MSG(machine.Construct({true}), MissingMemberException,
                        "Constructor on type 'Tarvolin.Tests.Machine' not found.");
  EXPECT_THROW_KIND_MSG(machine.Construct({"a", "b", "c"}), MissingMemberException,
                        "Constructor on type 'Tarvolin.Tests.Machine' not found.");
  EXPECT_THROW_KIND_MSG(machine.Construct({std::int64_t{1}}), MissingMemberException,  // no narrowing
                        "Constructor on type 'Tarvolin.Tests.Machine' not found.");
  // Both calls fail for want of a parameterless constructor, yet the texts differ: Construct
  // reports that nothing matched its empty argument list, CreateDefault names the missing
  // constructor.
  EXPECT_THROW_KIND_MSG(TypeOf<NoDefault>().Construct(), MissingMemberException,
                        "Constructor on type 'Tarvolin.Tests.NoDefault' not found.");
  EXPECT_THROW_KIND_MSG(TypeOf<NoDefault>().CreateDefault(), MissingMemberException,
                        "No parameterless constructor defined for type 'Tarvolin.Tests.NoDefault'.");
  EXPECT_THROW_KIND_MSG(TypeRegistry::Instance().GetByFullName("Tarvolin.Tests.Nope"), ArgumentException,
                        "Type 'Tarvolin.Tests.Nope' is not registered.");
  EXPECT_EQ(TypeOf<NoDefault>().Construct({5}).As<NoDefault>().value, 5);
}

TEST_F(ReflectConstruct, ExceptionsFromConstructorsAndMethodsAreWrapped) {
  try {
    // The int constructor matches, so the error comes from its body and is wrapped rather than
    // reported as a missing member.
    machine.Construct({-1});
    // Without this line the test would pass silently if nothing were thrown.
    FAIL() << "no exception";
  } catch (const TargetInvocationException& e) {
    EXPECT_STREQ(e.what(), "Exception has been thrown by the target of an invocation.");
    ExpectInner<InvalidOperationException>(e, "negative");
  }
  Machine m;
  try {
    machine.Invoke(&m, "Fail");
    FAIL() << "no exception";
  } catch (const TargetInvocationException& e) {
    ExpectInner<ArgumentException>(e, "bad state");
  }
  // Wrapping must also cover thrown values that are not exception classes.
  EXPECT_THROW(machine.Invoke(&m, "ThrowOther"), TargetInvocationException);
}

TEST_F(ReflectConstruct, InvokesMethodsByName) {
  Machine m("m");
  EXPECT_EQ(machine.Invoke(&m, "Add", {2, 3}).As<int>(), 5);
  // Arguments are widened one by one, so two different small integer types may be mixed.
  EXPECT_EQ(machine.Invoke(&m, "Add", {std::uint8_t{2}, std::int16_t{3}}).As<int>(), 5);
  // A static method needs no target, so null is accepted here, unlike for Add.
  EXPECT_EQ(machine.Invoke(nullptr, "Twice", {4}).As<int>(), 8);
  EXPECT_EQ(machine.Invoke(&m, "Describe", {"a "}).As<std::string>(), "a m");
  // The returned pointer is boxed as a reference; a copy would have another address.
  EXPECT_EQ(machine.Invoke(&m, "Self").AsPtr<Machine>(), &m);
  // A method that returns void gives a null box.
  EXPECT_TRUE(machine.Invoke(&m, "Rename", {"r"}).IsNull());
  EXPECT_EQ(m.name, "r");
  EXPECT_EQ(machine.Invoke(&m, "Count", {nullptr}).As<int>(), -1);
  EXPECT_EQ(machine.Invoke(&m, "Count", {Boxed(1.5)}).As<int>(), 1);
  // Overloads: an exact match first, then a widening one.
  EXPECT_EQ(machine.Invoke(&m, "Scale", {2}).As<std::string>(), "int");
  EXPECT_EQ(machine.Invoke(&m, "Scale", {2.5}).As<std::string>(), "double");
  // A Single can be widened to Double but not turned into an int, which leaves one candidate.
  EXPECT_EQ(machine.Invoke(&m, "Scale", {2.5f}).As<std::string>(), "double");
  // An Int16 could be widened to either parameter type; the int overload has to win.
  EXPECT_EQ(machine.Invoke(&m, "Scale", {std::int16_t{2}}).As<std::string>(), "int");
  EXPECT_EQ(machine.FindMethods("Scale").size(), 2u);
}

TEST_F(ReflectConstruct, InvocationErrorsAreClear) {
  Machine m;
  EXPECT_THROW_KIND_MSG(machine.Invoke(&m, "Missing"), MissingMemberException,
                        "Method 'Tarvolin.Tests.Machine.Missing' not found.");
  // A call by name searches for an overload that fits, so a bad argument looks like a missing
  // method. The direct call through MethodInfo further down has one signature and names the
  // conversion that failed.
  EXPECT_THROW_KIND_MSG(machine.Invoke(&m, "Add", {"x", 1}), MissingMemberException,
                        "Method 'Tarvolin.Tests.Machine.Add' not found.");
  EXPECT_THROW_KIND_MSG(machine.Invoke(nullptr, "Add", {1, 1}), InvalidOperationException,
                        "Non-static method requires a target.");
  const MethodInfo* add = machine.FindMethod("Add");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->returnType.get(), &TypeOf<int>());
  EXPECT_THROW_KIND_MSG(add->Invoke(&m, {"x", 1}), ArgumentException,
                        "Object of type 'System.String' cannot be converted to type 'System.Int32'.");
  EXPECT_THROW_KIND_MSG(add->Invoke(&m, {1}), ArgumentException, "Parameter count mismatch.");
  EXPECT_EQ(add->Invoke(&m, {nullptr, 2}).As<int>(), 2);  // null for a value parameter is its default
}

}  // namespace
}  // namespace tv::platform
