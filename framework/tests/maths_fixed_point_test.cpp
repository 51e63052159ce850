// Fixed-point numbers: the per-instantiation scale, truncation toward zero,
// the two widths, the text form and the fraction-bit counts that compile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/maths/fixed_point.hpp"
#include "platform/core/text/culture.hpp"

namespace tv::framework {
namespace {

// Naming a class template's specialization does not instantiate its body. The concept therefore
// becomes false only if a constraint on the template rejects the count; a static_assert inside the
// class would go unnoticed here.
template <int N>
concept Compiles16 = requires { typename FixedPoint16<N>; };
template <int N>
concept Compiles32 = requires { typename FixedPoint32<N>; };

// A scale of 1 << n is only a positive 32-bit integer for n from 0 to 30.
static_assert(Compiles16<0> && Compiles16<30> && Compiles32<0> && Compiles32<30>);
// The upper limit is the same for both widths. With 30 fraction bits the 16-bit form still
// compiles, although its largest stored value, 32767, stands for only about 0.00003.
static_assert(!Compiles16<-1> && !Compiles16<31> && !Compiles32<31> && !Compiles32<32> && !Compiles32<-8>);
// An object is just its stored integer; the scale belongs to the type and takes no room in it.
static_assert(sizeof(FixedPoint16<8>) == 2 && sizeof(FixedPoint32<8>) == 4);

TEST(MathsFixedPoint, EachInstantiationHasItsOwnScale) {
  EXPECT_EQ(FixedPoint16<8>::numBitsFraction, 8);
  EXPECT_EQ(FixedPoint16<8>::fractionScale, 256.0f);
  EXPECT_EQ(FixedPoint16<8>::oneOverFractionScale, 0.00390625f);
  EXPECT_EQ(FixedPoint32<0>::fractionScale, 1.0f);
  EXPECT_EQ(FixedPoint32<30>::fractionScale, 1073741824.0f);
  EXPECT_EQ(FixedPoint32<30>::oneOverFractionScale, 1.0f / 1073741824.0f);
}

TEST(MathsFixedPoint, StoringTruncatesTowardZero) {
  struct Case {
    float input;
    std::int16_t stored;
  };
  // Stored is the input times 256 with the fraction cut off: 1.999 * 256 = 511.744 gives 511.
  // -0.003 * 256 = -0.768 gives 0, where rounding down would give -1.
  for (const Case& c : {Case{1.5f, 384}, Case{-1.5f, -384}, Case{0.003f, 0}, Case{-0.003f, 0}, Case{0.5f, 128},
                        Case{1.999f, 511}, Case{-1.999f, -511}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(FixedPoint16<8>(c.input).value, c.stored);
    EXPECT_EQ(FixedPoint16<8>(static_cast<double>(c.input)).value, c.stored);
    EXPECT_EQ(FixedPoint32<8>(c.input).value, c.stored);
  }
  FixedPoint16<8> read;
  // The raw integer is written directly, past the constructor's scaling: 384 / 256 = 1.5.
  read.value = 384;
  EXPECT_EQ(read.ToFloat(), 1.5f);
  EXPECT_EQ(read.ToDouble(), 1.5);
  const FixedPoint16<8> copy(read);
  EXPECT_EQ(copy.value, 384);
  EXPECT_EQ(copy, read);
}

TEST(MathsFixedPoint, TheDoubleConstructorScalesTheDoubleItself) {
  // 0.1 as a float is slightly above a tenth, and 2^30 shows the difference.
  EXPECT_EQ(FixedPoint32<30>(0.1f).value, 107374184);
  // 0.1 * 2^30 = 107374182.4, cut to 107374182. Narrowing to float first would give the larger
  // number above.
  EXPECT_EQ(FixedPoint32<30>(0.1).value, 107374182);
  EXPECT_DOUBLE_EQ(FixedPoint32<30>(0.1).ToDouble(), 107374182.0 / 1073741824.0);
  EXPECT_EQ(FixedPoint32<16>(-2.75).ToFloat(), -2.75f);
}

TEST(MathsFixedPoint, ValuesBeyondTheWidthSaturateAndNotANumberStoresZero) {
  // 200 * 256 = 51200 is beyond 32767. Limiting has to come before the conversion, since C++
  // leaves an out-of-range float-to-integer conversion undefined.
  EXPECT_EQ(FixedPoint16<8>(200.0f).value, std::numeric_limits<std::int16_t>::max());
  EXPECT_EQ(FixedPoint16<8>(-200.0).value, std::numeric_limits<std::int16_t>::min());
  EXPECT_EQ(FixedPoint32<30>(4.0).value, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(FixedPoint32<30>(-4.0f).value, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(FixedPoint32<8>(std::numeric_limits<float>::infinity()).value, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(FixedPoint16<8>(std::nanf("")).value, 0);
  EXPECT_EQ(FixedPoint32<8>(std::nan("")).value, 0);
  // The same magnitude fits the wider type.
  EXPECT_EQ(FixedPoint32<8>(200.0f).value, 51200);
}

TEST(MathsFixedPoint, TextIsTheFloatWithThreeDecimals) {
  EXPECT_EQ(FixedPoint16<8>(1.5f).ToString(), "1.500");
  EXPECT_EQ(FixedPoint16<8>(-0.25f).ToString(), "-0.250");
  platform::ScopedCurrentCulture culture("en-US");
  EXPECT_EQ(FixedPoint32<4>(12345.5).ToString(), "12,345.500");
}

}  // namespace
}  // namespace tv::framework
