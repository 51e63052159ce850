/*
 * Exercises a map and a set that iterate in insertion order, together with KeyText, which turns a
 * key into the text shown in failure messages. A removal leaves a hole that iteration skips, and a
 * later insertion may squeeze the holes out, which moves the entries behind them. The longer tests
 * therefore mix removals, insertions and lookups in that order, since lookups must still find
 * entries that have moved. Own key types bring a hash, an equality and a KeyText specialisation.
 */
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// Copies the keys in iteration order into a vector, so that one comparison checks both content and
// order. It works for maps whose keys convert to std::string.
template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& key : map.Keys()) keys.push_back(key);
  return keys;
}

TEST(OrderedMap, KeepsInsertionOrderThroughRemovalsAndReplacements) {
  OrderedMap<std::string, int> map;
  // Count() is read before the entry goes in, so the values number the keys from 0 (delta) to 4
  // (echo) and show later which entry is which.
  for (const char* key : {"delta", "alpha", "charlie", "bravo", "echo"}) map.Add(key, static_cast<int>(map.Count()));
  EXPECT_TRUE(map.Remove("alpha"));
  EXPECT_FALSE(map.Remove("alpha"));
  EXPECT_TRUE(map.Remove("bravo"));
  map.Set("charlie", 42);  // replaced in place
  map.Set("foxtrot", 5);   // added last
  map.Add("alpha", 9);     // a removed key comes back at the end
  EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"delta", "charlie", "echo", "foxtrot", "alpha"}));
  std::vector<int> values(map.Values().begin(), map.Values().end());
  EXPECT_EQ(values, (std::vector<int>{0, 42, 4, 5, 9}));
  EXPECT_EQ(map.Count(), 5u);

  // Many removals squeeze the holes out on a later insertion; lookups and
  // order must survive that.
  for (int i = 0; i < 100; ++i) map.Add("k" + std::to_string(i), i);
  // The keys with i % 3 == 1 stay, 33 of the 100, so survivors and holes alternate through the
  // whole range.
  for (int i = 0; i < 100; ++i)
    if (i % 3 != 1) map.Remove("k" + std::to_string(i));
  map.Remove("delta");
  // The removals alone leave the holes in place; this insertion gives the map its occasion to
  // close them, so the order and lookup checks must come after it.
  map.Add("last", -1);
  std::vector<std::string> expected{"charlie", "echo", "foxtrot", "alpha"};
  for (int i = 1; i < 100; i += 3) expected.push_back("k" + std::to_string(i));
  expected.push_back("last");
  EXPECT_EQ(KeysOf(map), expected);
  // Looking up each survivor proves that the index follows the entries to their new positions,
  // which the order check alone would not show.
  for (int i = 1; i < 100; i += 3) EXPECT_EQ(map.at("k" + std::to_string(i)), i);
  EXPECT_EQ(map.at("charlie"), 42);
  EXPECT_FALSE(map.ContainsKey("k0"));
  EXPECT_FALSE(map.ContainsKey("k2"));

  map.Clear();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.begin(), map.end());
}

TEST(OrderedMap, FailuresHaveTheDictionaryKindsAndTexts) {
  OrderedMap<std::string, int> names{{"one", 1}};
  EXPECT_THROW_KIND_MSG(names.Add("one", 2), DuplicateKeyException,
                        "An item with the same key has already been added. Key: one");
  EXPECT_EQ(names.at("one"), 1);  // the failed Add changed nothing
  EXPECT_THROW_KIND_MSG(names.at("two"), KeyNotFoundException,
                        "The given key 'two' was not present in the dictionary.");
  // A const map cannot insert a missing key, so operator[] has to fail, with the same text as
  // at().
  const auto& constNames = names;
  EXPECT_THROW_KIND_MSG(constNames["two"], KeyNotFoundException,
                        "The given key 'two' was not present in the dictionary.");

  OrderedMap<int, std::string> numbers;
  numbers.Add(-7, "x");
  // A duplicate key also passes as an ArgumentException, so callers that handle the wider kind
  // keep working.
  EXPECT_THROW_KIND_MSG(numbers.Add(-7, "y"), ArgumentException,
                        "An item with the same key has already been added. Key: -7");
  EXPECT_THROW_KIND_MSG(numbers.at(3), KeyNotFoundException, "The given key '3' was not present in the dictionary.");

  OrderedMap<double, int> doubles{{0.1, 1}};
  EXPECT_THROW_KIND_MSG(doubles.at(2.5), KeyNotFoundException, "The given key '2.5' was not present in the dictionary.");
  EXPECT_THROW_KIND_MSG(doubles.Add(0.1, 1), DuplicateKeyException,
                        "An item with the same key has already been added. Key: 0.1");
  OrderedMap<bool, int> flags{{true, 1}};
  EXPECT_THROW_KIND_MSG(flags.at(false), KeyNotFoundException, "The given key 'False' was not present in the dictionary.");
}

// Slot gets no KeyText of its own, so its failure message shows the underlying number, 3.
enum class Slot { Head = 3 };
struct Named {
  std::string name;
  bool operator==(const Named&) const = default;
};
// The hash and the equality both rest on the name alone. They must stay in agreement, as equal
// keys with different hashes would not find each other.
struct NamedHash {
  std::size_t operator()(const Named& n) const { return std::hash<std::string>{}(n.name); }
};
}  // namespace

// The specialisation stands outside the unnamed namespace because it has to be declared in a
// namespace that encloses the KeyText template. It must also come before the first use of a map
// with Named keys.
template <>
struct KeyText<Named> {
  static std::string Format(const Named& n) { return "Named(" + n.name + ")"; }
};

namespace {

TEST(OrderedMap, KeyTextCustomisation) {
  OrderedMap<Named, int, NamedHash> map;
  map.Add(Named{"a"}, 1);
  EXPECT_THROW_KIND_MSG(map.Add(Named{"a"}, 1), DuplicateKeyException,
                        "An item with the same key has already been added. Key: Named(a)");
  OrderedMap<Slot, int> slots;
  EXPECT_THROW_KIND_MSG(slots.at(Slot::Head), KeyNotFoundException, "The given key '3' was not present in the dictionary.");
}

TEST(KeyText, RealNumbersAsTheClassLibraryWritesThem) {
  // The rows sit on both sides of the change in notation: fifteen digits are still written out and
  // 1e15 is not, 0.0001 is plain and 0.00001 is not. The exponent carries a sign and at least two
  // digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},       {2.0, "2"},           {1000000.0, "1000000"},   {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},    {0.0001, "0.0001"},   {0.00001, "1E-05"},       {-2.5e-7, "-2.5E-07"},
      {0.0, "0"},         {1e300, "1E+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyText<double>::Format(c.value), c.text) << c.text;
  // A float must be formatted at float precision; widened to double first, 0.3f would read
  // 0.30000001192092896.
  EXPECT_EQ(KeyText<float>::Format(0.3f), "0.3");
  EXPECT_EQ(KeyText<double>::Format(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(OrderedMap, LookupsAndInPlaceChanges) {
  OrderedMap<std::string, std::vector<int>> map;
  // The arguments after the key go to the constructor of the vector, so 2 and 7 make two sevens.
  // The returned list refers to the stored vector, which is why the 8 pushed below shows up in the
  // map.
  auto [list, added] = map.TryEmplace("a", 2, 7);
  EXPECT_TRUE(added);
  list.push_back(8);
  EXPECT_FALSE(map.TryEmplace("a").second);
  EXPECT_EQ(map.at("a"), (std::vector<int>{7, 7, 8}));
  EXPECT_FALSE(map.TryAdd("a", {}));
  EXPECT_TRUE(map.TryAdd("b", {1}));

  std::vector<int> out{99};
  EXPECT_FALSE(map.TryGetValue("zz", out));
  EXPECT_EQ(out, std::vector<int>{99});  // untouched on a miss
  EXPECT_TRUE(map.TryGetValue("b", out));
  EXPECT_EQ(out, std::vector<int>{1});
  EXPECT_EQ(map.Find("zz"), nullptr);
  // Find returns a pointer into the map, or null on a miss, so this push changes the stored
  // vector.
  map.Find("b")->push_back(2);
  for (auto& [key, value] : map)
    if (key == "b") value.push_back(3);
  // Removal can hand out the value, here with both changes made in place, through Find and through
  // the loop.
  EXPECT_TRUE(map.Remove("b", out));
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(map.ContainsKey("b"));

  // Copies are independent, and a copy keeps the order.
  map.Set("c", {});
  auto copy = map;
  copy.Remove("a");
  copy.Set("d", {});
  EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(KeysOf(copy), (std::vector<std::string>{"c", "d"}));
  // Assignment replaces the former content, so the d added to the copy is gone.
  copy = map;
  EXPECT_EQ(KeysOf(copy), (std::vector<std::string>{"a", "c"}));
}

TEST(OrderedMap, RemovingWhileIteratingSkipsTheRemoved) {
  OrderedMap<int, int> map;
  for (int i = 0; i < 6; ++i) map.Add(i, i * 10);
  std::vector<int> seen;
  // Removing is allowed inside the loop because it leaves the entries where they are; the iterator
  // passes over the hole left by 3. The body reads key before the removal, since key refers to the
  // entry that then goes.
  for (const auto& [key, value] : map) {
    seen.push_back(key);
    if (key == 1) {
      map.Remove(1);  // the current entry
      map.Remove(3);  // one not yet reached
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(map.Count(), 4u);
}

TEST(OrderedSet, KeepsInsertionOrderAndAnswersAddLikeAHashSet) {
  OrderedSet<std::string> set{"c", "a", "b"};
  EXPECT_FALSE(set.Add("a"));  // present: no error, no change of place
  EXPECT_TRUE(set.Remove("c"));
  EXPECT_FALSE(set.Remove("c"));
  EXPECT_TRUE(set.Add("c"));
  EXPECT_TRUE(set.Add("d"));
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(set.Contains("b"));
  EXPECT_FALSE(set.Contains("z"));
  EXPECT_EQ(set.Count(), 4u);

  for (int i = 0; i < 50; ++i) set.Add(std::to_string(i));
  for (int i = 0; i < 50; i += 2) set.Remove(std::to_string(i));
  set.Remove("a");
  set.Remove("b");
  set.Add("z");     // squeezes out the holes
  set.Remove("1");  // must find its new place
  std::vector<std::string> expected{"c", "d"};
  // The even numbers and 1 have been removed, so the numbers left start at 3; with c, d and z the
  // set holds 27 items.
  for (int i = 3; i < 50; i += 2) expected.push_back(std::to_string(i));
  expected.push_back("z");
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), expected);
  for (int i = 3; i < 50; i += 2) EXPECT_TRUE(set.Contains(std::to_string(i)));
  OrderedSet<std::string> copy;
  // Clearing the source after the assignment shows that the copy owns its items.
  copy = set;
  set.Clear();
  EXPECT_EQ(copy.Count(), expected.size());
  EXPECT_TRUE(set.IsEmpty());
}

}  // namespace
}  // namespace tv::platform
