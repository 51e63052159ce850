/*
 * Works on containers without knowing their C++ type, through the function table that a
 * container's TypeInfo carries. Walk turns the contents into text by way of forEach, which lets
 * the tests compare order and values in one step. The tests check the kinds and names of closed
 * container types first, then adding, walking and clearing. Containers, keys and items are passed
 * as untyped pointers, so the caller has to supply objects of exactly the described types.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {
namespace {

class Shape {
  TV_REFLECTABLE(Shape);

 public:
  virtual ~Shape() = default;
  int sides = 0;
};

// Adds nothing to Shape; it exists so that the run-time type of a shared reference can differ from
// the declared one.
class Square : public Shape {
  TV_REFLECTABLE(Square);
};

TV_TYPE(Shape, void, "Tarvolin.Tests")
  TV_FIELD(sides)
TV_TYPE_END
TV_TYPE(Square, Shape, "Tarvolin.Tests")
TV_TYPE_END

class ReflectContainer : public ::testing::Test {
 protected:
  // Only Square is added. Shape and the container types are reached by the tests through TypeOf
  // alone.
  static bool Register() {
    TypeRegistry::Instance().ResetForTests();
    TypeRegistry::Instance().Add<Square>();
    return true;
  }
  bool registered_ = Register();

  // Every element as text: "key=item" for dictionaries, "item" otherwise.
  static std::vector<std::string> Walk(const TypeInfo& type, const void* container) {
    std::vector<std::string> out;
    // The lambda captures nothing and gets the output list through the state pointer. A null key
    // marks an element without one. The casts fix what Walk can take: string keys and int items.
    type.container->forEach(container, &out, [](void* state, const void* key, const void* item) {
      auto& texts = *static_cast<std::vector<std::string>*>(state);
      std::string text = key ? *static_cast<const std::string*>(key) + "=" : std::string();
      texts.push_back(text + std::to_string(*static_cast<const int*>(item)));
    });
    return out;
  }
};

TEST_F(ReflectContainer, ClosedContainersCarryTheirKindAndElementTypes) {
  const struct {
    const TypeInfo& type;
    ContainerKind kind;
    const char* fullName;
  } cases[] = {
      {TypeOf<std::vector<int>>(), ContainerKind::Sequence, "System.Collections.Generic.List`1[System.Int32]"},
      {TypeOf<OrderedMap<std::string, int>>(), ContainerKind::Dictionary,
       "System.Collections.Generic.Dictionary`2[System.String,System.Int32]"},
      {TypeOf<std::map<std::string, int>>(), ContainerKind::Dictionary,
       "System.Collections.Generic.SortedDictionary`2[System.String,System.Int32]"},
      {TypeOf<std::optional<int>>(), ContainerKind::Optional, "System.Nullable`1[System.Int32]"},
      {TypeOf<std::shared_ptr<Shape>>(), ContainerKind::Shared, "System.Shared`1[Tarvolin.Tests.Shape]"},
  };
  for (const auto& c : cases) {
    // Stops the test on null, since the next line reads through the pointer.
    ASSERT_NE(c.type.container, nullptr) << c.fullName;
    EXPECT_EQ(c.type.container->kind, c.kind) << c.fullName;
    EXPECT_EQ(c.type.FullName(), c.fullName);
  }
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((&TypeOf<OrderedMap<std::string, int>>().container->Key()), &TypeOf<std::string>());
  EXPECT_EQ(&TypeOf<std::shared_ptr<Shape>>().container->Item(), &TypeOf<Shape>());
  EXPECT_EQ(TypeOf<int>().container, nullptr);
  EXPECT_EQ(TypeOf<Shape>().container, nullptr);
}

TEST_F(ReflectContainer, SequencesAndDictionariesAreWalkedInOrderAndFilledByCopy) {
  std::vector<int> list{3, 1};
  const TypeInfo& listType = TypeOf<std::vector<int>>();
  EXPECT_EQ(listType.container->count(&list), 2u);
  EXPECT_EQ(Walk(listType, &list), (std::vector<std::string>{"3", "1"}));
  const int four = 4;
  // A sequence has no keys, so null is passed for the key.
  listType.container->add(&list, nullptr, &four);
  EXPECT_EQ(list, (std::vector<int>{3, 1, 4}));
  listType.container->clear(&list);
  EXPECT_TRUE(list.empty());

  // The keys are deliberately not in alphabetical order, so the walk can show that insertion order
  // is kept. The sorted map below starts from the same pairs and gives a=2 before b=1.
  OrderedMap<std::string, int> ordered{{"b", 1}, {"a", 2}};
  const TypeInfo& orderedType = TypeOf<OrderedMap<std::string, int>>();
  const std::string b = "b", c = "c";
  const int nine = 9;
  orderedType.container->add(&ordered, &c, &nine);
  orderedType.container->add(&ordered, &b, &nine);  // a present key keeps its place
  EXPECT_EQ(Walk(orderedType, &ordered), (std::vector<std::string>{"b=9", "a=2", "c=9"}));

  std::map<std::string, int> sorted{{"b", 1}, {"a", 2}};
  EXPECT_EQ((Walk(TypeOf<std::map<std::string, int>>(), &sorted)), (std::vector<std::string>{"a=2", "b=1"}));

  // std::vector<bool> packs its elements as bits that have no address, yet the callback must still
  // receive a pointer to a real bool.
  std::vector<bool> flags{true, false};
  std::vector<bool> seen;
  TypeOf<std::vector<bool>>().container->forEach(&flags, &seen, [](void* state, const void*, const void* item) {
    static_cast<std::vector<bool>*>(state)->push_back(*static_cast<const bool*>(item));
  });
  EXPECT_EQ(seen, flags);
}

TEST_F(ReflectContainer, OptionalsAndSharedReferencesHoldOneValue) {
  std::optional<int> maybe;
  const TypeInfo& optionalType = TypeOf<std::optional<int>>();
  EXPECT_EQ(optionalType.container->count(&maybe), 0u);
  const int seven = 7;
  // For an optional, adding means setting its one value.
  optionalType.container->add(&maybe, nullptr, &seven);
  EXPECT_EQ(maybe, 7);
  EXPECT_EQ(Walk(optionalType, &maybe), (std::vector<std::string>{"7"}));

  std::shared_ptr<Shape> shape;
  const TypeInfo& sharedType = TypeOf<std::shared_ptr<Shape>>();
  EXPECT_FALSE(sharedType.container->target(&shape));
  Boxed made = TypeOf<Square>().CreateDefault();
  // Takes the owner and the pointer separately: the owner keeps the Square alive, and the pointer
  // must already be cast to the declared type, Shape.
  sharedType.container->share(&shape, made.shared(), made.type()->CastTo(made.get(), TypeOf<Shape>()));
  ASSERT_NE(dynamic_cast<Square*>(shape.get()), nullptr);
  const TypedPtr target = sharedType.container->target(&shape);
  EXPECT_EQ(target.type, &TypeOf<Square>());  // the run-time type
  sharedType.container->clear(&shape);
  EXPECT_EQ(shape, nullptr);
}

}  // namespace
}  // namespace tv::platform
