/*
 * Checks that the type registry moves pointers correctly between a derived object, its base class
 * and its interfaces, where a reinterpretation of the same address would be wrong. The fixture
 * registers the class family afresh and holds one FancyButton, which the first two tests view
 * through its bases. They compare the results with the compiler's own conversions, first by
 * TypeInfo casts, then by typed pointers, boxes, field writes and method calls. The last test
 * creates objects from a TypeInfo and receives them as a base or interface.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

class Component {
  TV_REFLECTABLE(Component);

 public:
  virtual ~Component() = default;
  int id = 1;
};

class ITouchable {
  TV_REFLECTABLE(ITouchable);

 public:
  virtual ~ITouchable() = default;
  virtual int Touch() = 0;
};

class ILogCategory {
  TV_REFLECTABLE(ILogCategory);

 public:
  virtual ~ILogCategory() = default;
  virtual std::string Category() const = 0;
};

// An interface that extends another.
class IPressable : public ITouchable {
  TV_REFLECTABLE(IPressable);

 public:
  virtual int Press() = 0;
};

// Component comes first, so both interface subobjects lie at a different address from the Button
// itself. ITouchable is not listed here; it is reached only through IPressable, which makes casts
// to it a two-step path.
class Button : public Component, public ILogCategory, public IPressable {
  TV_REFLECTABLE(Button);

 public:
  // Touch adds 1 and Press adds 10 to the same counter, so a result shows which method ran and on
  // which object.
  int Touch() override { return ++touches; }
  int Press() override { return touches += 10; }
  std::string Category() const override { return "ui"; }
  int touches = 0;
  double padding[3] = {};
};

class FancyButton : public Button {
  TV_REFLECTABLE(FancyButton);

 public:
  int sparkle = 2;
};

class Unrelated {
  TV_REFLECTABLE(Unrelated);

 public:
  virtual ~Unrelated() = default;
};

TV_TYPE(Component, void, "Tarvolin.Tests")
  TV_FIELD(id)
TV_TYPE_END
TV_TYPE(ITouchable, void, "Tarvolin.Tests", TV_INTERFACE)
  TV_METHOD(Touch)
TV_TYPE_END
TV_TYPE(ILogCategory, void, "Tarvolin.Tests", TV_INTERFACE)
  TV_METHOD(Category)
TV_TYPE_END
TV_TYPE(IPressable, void, "Tarvolin.Tests", TV_INTERFACE, TV_INTERFACES(ITouchable))
  TV_METHOD(Press)
TV_TYPE_END
TV_TYPE(Button, Component, "Tarvolin.Tests", TV_INTERFACES(ILogCategory, IPressable))
  TV_FIELD(touches)
TV_TYPE_END
TV_TYPE(FancyButton, Button, "Tarvolin.Tests")
  TV_FIELD(sparkle)
TV_TYPE_END
TV_TYPE(Unrelated, void, "Tarvolin.Tests")
TV_TYPE_END

class ReflectCast : public ::testing::Test {
 protected:
  // Returns a value so that it can initialise a member. The reset comes first so that types left
  // by another test don't remain.
  static bool Register() {
    auto& r = TypeRegistry::Instance();
    r.ResetForTests();
    r.Add<Component>();
    r.Add<ITouchable>();
    r.Add<ILogCategory>();
    r.Add<IPressable>();
    r.Add<Button>();
    r.Add<FancyButton>();
    r.Add<Unrelated>();
    return true;
  }
  // Runs while the fixture is constructed, which GoogleTest does anew for each test, so no test
  // body sees an unfilled registry.
  bool registered_ = Register();
  FancyButton fancy;
};

TEST_F(ReflectCast, InterfacesAtNonZeroOffsetsCastBothWays) {
  const TypeInfo& type = TypeOf<FancyButton>();
  ITouchable* touchable = &fancy;
  ILogCategory* category = &fancy;
  // Without a real offset, a cast that returned its input unchanged would pass the checks below,
  // so the test stops here if the addresses coincide.
  ASSERT_NE(static_cast<void*>(touchable), static_cast<void*>(&fancy));
  ASSERT_NE(static_cast<void*>(category), static_cast<void*>(&fancy));

  EXPECT_EQ(type.CastTo(&fancy, TypeOf<ITouchable>()), touchable);
  EXPECT_EQ(type.CastTo(&fancy, TypeOf<ILogCategory>()), category);
  EXPECT_EQ(type.CastTo(&fancy, TypeOf<IPressable>()), static_cast<IPressable*>(&fancy));
  EXPECT_EQ(type.CastTo(&fancy, TypeOf<Component>()), static_cast<Component*>(&fancy));
  // The reverse direction must subtract the offset again and give the start of the FancyButton.
  EXPECT_EQ(type.CastFrom(touchable, TypeOf<ITouchable>()), &fancy);
  EXPECT_EQ(type.CastFrom(category, TypeOf<ILogCategory>()), &fancy);

  EXPECT_TRUE(type.IsAssignableTo(TypeOf<ITouchable>()));  // through IPressable, through Button
  EXPECT_TRUE(type.IsSubclassOf(TypeOf<Component>()));
  // An interface counts for assignability but not for subclassing, which follows the class chain
  // alone.
  EXPECT_FALSE(type.IsSubclassOf(TypeOf<ITouchable>()));
  EXPECT_FALSE(TypeOf<Button>().IsAssignableTo(TypeOf<FancyButton>()));
  EXPECT_TRUE(type.IsAssignableTo(TypeRegistry::Instance().ObjectType()));

  // The same impossible cast has two outcomes: null from TryCastTo, an exception from CastTo.
  EXPECT_EQ(type.TryCastTo(&fancy, TypeOf<Unrelated>()), nullptr);
  EXPECT_THROW_KIND_MSG(type.CastTo(&fancy, TypeOf<Unrelated>()), InvalidCastException, "Specified cast is not valid.");
}

TEST_F(ReflectCast, RunTimeTypeAndBoxedReferencesFollowTheObject) {
  ITouchable* touchable = &fancy;
  EXPECT_EQ(&GetTypeOf(*touchable), &TypeOf<FancyButton>());
  TypedPtr typed = TypedPtrOf(touchable);
  EXPECT_EQ(typed.type, &TypeOf<FancyButton>());
  // The pointer is that of the whole object, not of the ITouchable part it was made from.
  EXPECT_EQ(typed.ptr, &fancy);

  Boxed boxed = Boxed::Reference(touchable);
  EXPECT_EQ(boxed.type(), &TypeOf<FancyButton>());
  EXPECT_TRUE(boxed.Is<ILogCategory>());
  EXPECT_FALSE(boxed.Is<Unrelated>());
  EXPECT_EQ(boxed.AsPtr<ILogCategory>(), static_cast<ILogCategory*>(&fancy));
  EXPECT_EQ(&boxed.As<Component>(), static_cast<Component*>(&fancy));
  EXPECT_THROW_KIND_MSG(boxed.As<Unrelated>(), InvalidCastException, "Specified cast is not valid.");

  // Fields of a base reached from the most derived object.
  const FieldInfo* touches = TypeOf<FancyButton>().FindField("touches");
  // The field belongs to Button, so the object pointer is first cast to the declaring type.
  touches->SetValue(TypeOf<FancyButton>().CastTo(&fancy, *touches->declaringType), Boxed(4));
  EXPECT_EQ(fancy.touches, 4);
  // Interface methods are found from the class and called on the right subobject.
  EXPECT_EQ(TypeOf<FancyButton>().Invoke(&fancy, "Touch").As<int>(), 5);
  // The counter was set to 4, Touch made it 5, and Press now adds 10.
  EXPECT_EQ(TypeOf<FancyButton>().Invoke(&fancy, "Press").As<int>(), 15);
  EXPECT_EQ(TypeOf<FancyButton>().Invoke(&fancy, "Category").As<std::string>(), "ui");
}

TEST_F(ReflectCast, ConstructionThroughABaseOrAnInterface) {
  // The pointer owns the object through the interface, so deletion relies on ITouchable's virtual
  // destructor.
  std::unique_ptr<ITouchable> t = NewAs<ITouchable>(TypeOf<FancyButton>());
  EXPECT_EQ(t->Touch(), 1);
  EXPECT_EQ(&GetTypeOf(*t), &TypeOf<FancyButton>());
  std::unique_ptr<Component> c = NewDefaultAs<Component>(TypeOf<Button>());
  EXPECT_EQ(dynamic_cast<Button*>(c.get())->Category(), "ui");
  EXPECT_THROW_KIND_MSG(NewAs<ITouchable>(TypeOf<Unrelated>()), InvalidCastException, "Specified cast is not valid.");

  Boxed shared = TypeOf<Button>().Construct();
  // The shared pointer refers to the boxed object itself: Press through it raises touches to 10,
  // and the box shows the same 10.
  std::shared_ptr<IPressable> pressable = shared.AsShared<IPressable>();
  EXPECT_EQ(pressable->Press(), 10);
  EXPECT_EQ(shared.As<Button>().touches, 10);
}

}  // namespace
}  // namespace tv::platform
