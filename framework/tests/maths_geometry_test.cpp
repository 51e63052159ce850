// The pure geometry helpers: rectangles by their corners, the larger and
// smaller of two doubles, binary search and the bit field.
#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.hpp"

#include <cmath>
#include <forward_list>
#include <limits>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "framework/maths/binary_search.hpp"
#include "framework/maths/bit_field.hpp"
#include "framework/maths/mathf_helper.hpp"
#include "framework/maths/rect_extensions.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

using platform::Rect;
using platform::Vector2;

::testing::AssertionResult Same(const Rect& actual, const Rect& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // EXPECT_TRUE on a plain bool would report only true or false; this message carries both
  // rectangles.
  return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

// Boxed values need the registry, which the engine fixture sets up.
using MathsBitFieldBoxed = platform::testing::EngineFixture;

// The expected result runs from the larger of the near corners to the smaller of the far ones. For
// the pair 1 apart, x runs from 11 to 10, hence a width of -1. A size of zero still counts as
// meeting; only a negative one does not.
TEST(MathsRect, IntersectionIsAlwaysSetAndTouchingCounts) {
  struct Case {
    Rect a, b;
    bool meets;
    Rect intersection;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 5, 5}, true, {10, 0, 0, 5}},      // shared edge
      {{0, 0, 10, 10}, {11, 0, 5, 5}, false, {11, 0, -1, 5}},    // apart: negative width
      {{0, 0, 10, 10}, {10, 10, 5, 5}, true, {10, 10, 0, 0}},    // shared corner
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},        // inside
      {{0, 0, 10, 10}, {5, -5, 10, 10}, true, {5, 0, 5, 5}},     // overlap
      {{0, 0, 10, 10}, {0, 12, 10, 1}, false, {0, 12, 10, -2}},  // apart: negative height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b.ToString());
    // The odd starting values would show up if the result were left unwritten when the rectangles
    // are apart.
    Rect intersection(99, 99, 99, 99);
    EXPECT_EQ(RectExtensions::Intersect(c.a, c.b, intersection), c.meets);
    EXPECT_TRUE(Same(intersection, c.intersection));
    Rect reversed;
    EXPECT_EQ(RectExtensions::Intersect(c.b, c.a, reversed), c.meets);
    EXPECT_TRUE(Same(reversed, c.intersection));
  }
}

TEST(MathsRect, UnionPointsAndOffsetsWorkOnCorners) {
  // The far corner of the second rectangle is (2 + 1, 3 + 1), so the union spans (0, 0) to (3, 4).
  EXPECT_TRUE(Same(RectExtensions::Union({0, 0, 1, 1}, {2, 3, 1, 1}), {0, 0, 3, 4}));
  EXPECT_TRUE(Same(RectExtensions::Union({2, 3, 1, 1}, {0, 0, 1, 1}), {0, 0, 3, 4}));
  // x now runs from -1 to 1 and y from 0 to 2, so both sizes become 2. A point already inside, as
  // on the next line, changes nothing.
  EXPECT_TRUE(Same(RectExtensions::AddPoint({0, 0, 1, 1}, {-1, 2}), {-1, 0, 2, 2}));
  EXPECT_TRUE(Same(RectExtensions::AddPoint({0, 0, 1, 1}, {0.5f, 0.5f}), {0, 0, 1, 1}));
  EXPECT_TRUE(Same(RectExtensions::Offset({1, 1, 2, 2}, {3, -1}), {4, 0, 2, 2}));
  // A negative size is kept: nothing reorders the corners.
  EXPECT_TRUE(Same(RectExtensions::NonInverted({5, 5, -2, 3}), {5, 5, -2, 3}));
  EXPECT_TRUE(Same(RectExtensions::Offset({5, 5, -2, -3}, {1, 1}), {6, 6, -2, -3}));
}

TEST(MathsRect, LerpInterpolatesTheCornersWithAClampedAlpha) {
  const Rect source(0, 0, 10, 10);
  const Rect destination(10, 10, 20, 20);
  EXPECT_TRUE(Same(RectHelper::Lerp(source, destination, 0.5f), {5, 5, 15, 15}));
  EXPECT_TRUE(Same(RectHelper::Lerp(source, destination, 2), destination));
  EXPECT_TRUE(Same(RectHelper::Lerp(source, destination, -1), source));
  // The far corner moves from (10, 10) to (30, 30) while the near one goes to (10, 10).
  EXPECT_TRUE(Same(RectHelper::Lerp(source, destination, 0.25f), {2.5f, 2.5f, 12.5f, 12.5f}));
}

TEST(MathsMathfHelper, TheFirstArgumentWinsOnlyWhenItComparesStrictly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MathfHelper::Max(1, 2), 2);
  EXPECT_EQ(MathfHelper::Max(3, 2), 3);
  EXPECT_EQ(MathfHelper::Min(1, 2), 1);
  EXPECT_EQ(MathfHelper::Min(3, 2), 2);
  // Comparisons with not-a-number are false, so the second argument is returned. A NaN is
  // therefore dropped when it comes first and kept when it comes second; swapping arguments
  // changes the result.
  EXPECT_EQ(MathfHelper::Max(nan, 1), 1);
  EXPECT_TRUE(std::isnan(MathfHelper::Max(1, nan)));
  EXPECT_EQ(MathfHelper::Min(nan, 1), 1);
  EXPECT_TRUE(std::isnan(MathfHelper::Min(1, nan)));
  EXPECT_TRUE(std::signbit(MathfHelper::Max(0.0, -0.0)));  // equal: the second
}

// The key is the first argument and the element the second; a negative result means that the key
// belongs before the element.
int Ascending(int key, int element) { return key < element ? -1 : key > element ? 1 : 0; }

// A miss returns the bitwise complement of the position where the key would go, ~i = -i - 1. 25
// belongs at position 2, which gives -3. Even an insertion at 0 is negative, -1, so it cannot be
// mistaken for a hit at 0.
TEST(MathsBinarySearch, FindsTheIndexOrTheComplementOfTheInsertionPoint) {
  const std::vector<int> sorted = {10, 20, 30};
  // A list has no random access, yet has to give the same answers as the vector.
  const std::list<int> walked(sorted.begin(), sorted.end());
  struct Case {
    int key;
    int expected;
  };
  for (const Case& c : {Case{20, 1}, Case{5, -1}, Case{25, -3}, Case{35, -4}, Case{10, 0}, Case{30, 2},
                        Case{15, -2}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(sorted, c.key, Ascending), c.expected);
    EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(walked, c.key, Ascending), c.expected);
  }
  // An empty sequence is an ordinary miss with insertion point 0, not an error, although it has no
  // valid index at all.
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(std::vector<int>{}, 7, Ascending), -1);
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(std::forward_list<int>{}, 7, Ascending), -1);
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(std::vector<int>{4}, 4, Ascending), 0);
}

TEST(MathsBinarySearch, ARangeSearchLooksOnlyBetweenItsBounds) {
  const std::vector<int> sorted = {10, 20, 30, 40, 50};
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(sorted, 45, 1, 3, Ascending), -5);  // after position 3
  // 10 is in the sequence, but at position 0, outside the range. The answer is the complement of
  // the range's start: ~1 = -2.
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(sorted, 10, 1, 3, Ascending), -2);  // before position 1
  // The upper bound is inclusive: the hit lies exactly on position 3.
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(sorted, 40, 1, 3, Ascending), 3);
  // Equal bounds make a range of one element. 50 belongs after the 30 at position 2, so the result
  // is ~3 = -4.
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(sorted, 50, 2, 2, Ascending), -4);
  // The comparer decides the order: a descending sequence with a reversed comparer.
  const std::vector<std::string> names = {"d", "c", "a"};
  // Calling compare on the element instead of the key reverses the sign: for key "c" and element
  // "d" it is positive, so the key is sought further on.
  auto descending = [](const std::string& key, const std::string& element) { return element.compare(key); };
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(names, std::string("c"), descending), 1);
  EXPECT_EQ(IEnumerableBinarySearch::BinarySearch(names, std::string("b"), descending), -3);
}

TEST(MathsBinarySearch, BoundsOutOfOrderOrOutsideTheSequenceAreRefused) {
  const std::vector<int> sorted = {10, 20, 30};
  // Both bounds are valid positions here, so only their order causes the refusal.
  EXPECT_THROW_KIND_MSG(IEnumerableBinarySearch::BinarySearch(sorted, 20, 2, 1, Ascending),
                        ArgumentOutOfRangeException,
                        "Cannot perform a binary-search when maxIndex < minIndex, minIndex=2, maxIndex=1");
  const std::string outside =
      "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')";
  // 3 is one past the last position. 20 sits at (0 + 3) / 2 = 1, where a search could stop without
  // reaching the bad bound, yet the call is refused.
  EXPECT_THROW_KIND_MSG(IEnumerableBinarySearch::BinarySearch(sorted, 20, 0, 3, Ascending),
                        ArgumentOutOfRangeException, outside);
  EXPECT_THROW_KIND_MSG(IEnumerableBinarySearch::BinarySearch(sorted, 20, -1, 2, Ascending),
                        ArgumentOutOfRangeException, outside);
  const std::list<int> walked(sorted.begin(), sorted.end());
  EXPECT_THROW_KIND_MSG(IEnumerableBinarySearch::BinarySearch(walked, 35, 0, 5, Ascending),
                        ArgumentOutOfRangeException, outside);
}

// The byte count rounds up, so 9 bits take 2 bytes and 17 take 3. A zero or negative size gives no
// bytes and does not throw.
TEST(MathsBitField, BytesHoldEightBitsEach) {
  EXPECT_TRUE(BitField(0).bytesArray().empty());
  EXPECT_EQ(BitField(0).ToString(), "");
  EXPECT_TRUE(BitField(-3).bytesArray().empty());
  EXPECT_EQ(BitField(8).bytesArray().size(), 1u);
  EXPECT_EQ(BitField(9).bytesArray().size(), 2u);
  EXPECT_EQ(BitField(17).bytesArray().size(), 3u);

  BitField field(9);
  EXPECT_EQ(field.maxBits(), 9);
  // The text shows whole bytes, so 9 bits print as 16 digits, with the highest bit on the left.
  EXPECT_EQ(field.ToString(), "0000000000000000");
  field[8] = true;
  EXPECT_EQ(field.ToString(), "0000000100000000");
  EXPECT_TRUE(field[8]);
  EXPECT_EQ(field.ToInt(), 256);
  field[0] = true;
  // This copies the bit's value and does not tie the two bits together: after bit 0 is cleared,
  // bit 3 is still set and the number is 256 + 8 = 264.
  field[3] = field[0];
  EXPECT_EQ(field.ToString(), "0000000100001001");
  field[0] = false;
  EXPECT_FALSE(field[0]);
  EXPECT_EQ(field.ToInt(), 264);
}

TEST(MathsBitField, IntegersConvertLittleEndian) {
  EXPECT_EQ(BitField::FromInt(-1).ToInt(), -1);
  EXPECT_EQ(BitField::FromInt(-1).ToString(), std::string(32, '1'));
  const BitField five = BitField::FromInt(5);
  EXPECT_EQ(five.maxBits(), 32);
  EXPECT_TRUE(five[0]);
  EXPECT_FALSE(five[1]);
  EXPECT_TRUE(five[2]);
  EXPECT_EQ(BitField::FromInt(std::numeric_limits<std::int32_t>::min()).ToInt(), std::numeric_limits<std::int32_t>::min());
  BitField top(32);
  top[31] = true;
  // Bit 31 is the sign bit of a 32-bit integer.
  EXPECT_LT(top.ToInt(), 0);
  EXPECT_EQ(BitField::FromInt(0x01020304).bytesArray(), (std::vector<std::uint8_t>{4, 3, 2, 1}));
}

TEST(MathsBitField, OutOfRangeUseIsRefusedAndChangesNothing) {
  // The size alone decides: no bit is set in this field, but 33 bits are still refused.
  EXPECT_THROW_KIND_MSG(BitField(33).ToInt(), InvalidOperationException,
                        "By doing this you will lose the precision! Int is 32bit, and your bitfield mask is: 33");
  BitField field(32);
  field[5] = true;
  // The number in the message is the size, so the highest usable index is one less, 31.
  EXPECT_THROW_KIND_MSG(field[32] = true, ArgumentOutOfRangeException, "The bit [32] is out of range. Max bit: 32");
  // as_const picks the const index operator, so that reading is shown to check its range just as
  // writing does.
  EXPECT_THROW_KIND_MSG(static_cast<void>(std::as_const(field)[40]), ArgumentOutOfRangeException,
                        "The bit [40] is out of range. Max bit: 32");
  EXPECT_THROW_KIND_MSG(field[-1] = true, ArgumentOutOfRangeException, "The bit [-1] is out of range. Max bit: 32");
  // Only bit 5 is set, 1 << 5 = 32, so the refused writes left no trace.
  EXPECT_EQ(field.ToInt(), 32);
}

TEST_F(MathsBitFieldBoxed, EqualityCoversTheSizeAndTheBits) {
  BitField a(16);
  BitField b(16);
  BitField wider(17);
  // All three fields get the same bits, so only the size can make the third one differ.
  for (BitField* f : {&a, &b, &wider}) (*f)[3] = (*f)[12] = true;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == wider);
  EXPECT_TRUE(a != wider);
  b[4] = true;
  EXPECT_FALSE(a == b);

  BitField copy = a.Clone();
  EXPECT_TRUE(copy == a);
  copy[0] = true;
  EXPECT_FALSE(a[0]);  // the clone has bytes of its own

  EXPECT_TRUE(a.Equals(platform::Boxed(a.Clone())));
  EXPECT_FALSE(a.Equals(platform::Boxed(wider)));
  // The boxed integer holds the same bits, 4096 + 8 = 4104, but is of another type and so is not
  // equal.
  EXPECT_FALSE(a.Equals(platform::Boxed(a.ToInt())));
}

}  // namespace
}  // namespace tv::framework
