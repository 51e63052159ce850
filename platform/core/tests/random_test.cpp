/*
 * Checks the random generator for repeatable sequences and for the limits of its ranges. Its state
 * is four 32-bit words that can be saved and restored, and equal states give equal draws. Integer
 * ranges leave out the upper bound, while float ranges include both ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/core/random.hpp"

namespace tv::platform {
namespace {

TEST(Random, XorShiftSequenceAndSeeding) {
  Random r;
  r.set_state({123456789u, 362436069u, 521288629u, 88675123u});  // the generator's reference state
  EXPECT_EQ(r.NextUInt(), 3701687786u);
  EXPECT_EQ(r.NextUInt(), 458299110u);
  EXPECT_EQ(r.NextUInt(), 2500872618u);

  Random seeded(42);
  // The first state word is the seed itself, and the other three are derived from it.
  EXPECT_EQ(seeded.state(), (Random::State{42u, 3107752595u, 1225807616u, 4076950273u}));
  EXPECT_EQ(seeded.NextUInt(), 4076870683u);
  EXPECT_EQ(seeded.NextUInt(), 2922739962u);
}

TEST(Random, SameSeedSameDrawsAndReseedRestarts) {
  Random a(7), b(7), c(8);
  std::vector<int> first;
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    const int x = a.Range(0, 1000);
    first.push_back(x);
    EXPECT_EQ(x, b.Range(0, 1000));
    EXPECT_EQ(a.value(), b.value());
    differs |= x != c.Range(0, 1000);
    c.value();
  }
  EXPECT_TRUE(differs);
  a.InitState(7);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(a.Range(0, 1000), first[static_cast<size_t>(i)]);
    // The result is dropped but the draw is needed: the first pass drew a value after each Range,
    // and without it the sequences would part.
    a.value();
  }
  const Random::State saved = b.state();
  const uint32_t next = b.NextUInt();
  b.set_state(saved);
  EXPECT_EQ(b.NextUInt(), next);
}

TEST(Random, IntegerRangeExcludesMaxAndReachesEveryValue) {
  Random r(1);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int x = r.Range(-2, 3);
    ASSERT_GE(x, -2);
    ASSERT_LT(x, 3);
    seen.insert(x);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(r.Range(5, 5), 5);
  // A reversed or empty integer range returns its first argument, unlike the float overload, which
  // accepts reversed ends.
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
  for (int i = 0; i < 100; ++i) {
    // This span is 4294967295 wide and does not fit in an int, so it has to be computed unsigned.
    const int wide = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
    EXPECT_EQ(r.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
  }
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random r(3);
  for (int i = 0; i < 2000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float x = r.Range(-2.0f, 1.0f);
    ASSERT_GE(x, -2.0f);
    ASSERT_LE(x, 1.0f);
    const float reversed = r.Range(5.0f, 4.0f);
    ASSERT_GE(reversed, 4.0f);
    ASSERT_LE(reversed, 5.0f);
  }
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);

  // A draw whose 23 low bits are all set is the top of the range, all clear the bottom.
  Random top;
  // The first draw mixes just the first and last words. With the first at 0 it is w ^ (w >> 19) =
  // 0x7FFFF0 ^ 0xF = 0x7FFFFF, which has all 23 low bits set.
  top.set_state({0u, 0u, 0u, 0x7FFFF0u});
  Random topAgain = top;
  EXPECT_EQ(top.value(), 1.0f);
  EXPECT_EQ(topAgain.Range(2.0f, 5.0f), 5.0f);
  Random bottom;
  // The 1 in the second word does not enter the first draw, which is therefore 0.
  bottom.set_state({0u, 1u, 0u, 0u});
  EXPECT_EQ(bottom.Range(2.0f, 5.0f), 2.0f);
}

TEST(Random, NewlySeededNextIsNonNegative31Bit) {
  for (int i = 0; i < 20; ++i) {
    // The seed is new on each call, so the test can check bounds but no particular values.
    const int32_t x = Random::NewlySeededNext();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, INT32_MAX);
  }
}

}  // namespace
}  // namespace tv::platform
