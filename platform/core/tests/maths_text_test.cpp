/*
 * Pins the text form of the maths types. The fixed-point formatter is tested first on chosen
 * values, then on random ones by reading the text back, and last come the ToString results of the
 * composite types. Those show different numbers of decimals: one for vectors, two for rectangles,
 * three for colours and five for matrices.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <limits>

#include "platform/core/maths.hpp"
#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {
namespace {

TEST(MathsText, FixedFormatRoundsSevenDigitsThenHalfAwayFromZero) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  // The two roundings run one after the other: 9.95f is stored as about 9.9499998, becomes
  // 9.950000 at seven digits, and only then is a half that goes up to 10.0. Rounding the stored
  // value once would give 9.9.
  const Case cases[] = {
      {1.0f, 1, "1.0"},
      {0.0f, 1, "0.0"},
      {-0.0f, 1, "0.0"},
      {0.25f, 1, "0.3"},        // exact half: away from zero
      {-0.25f, 1, "-0.3"},
      {1.05f, 1, "1.1"},        // 1.04999995 in binary, 1.050000 at seven digits
      {0.35f, 1, "0.4"},
      {9.95f, 1, "10.0"},
      {0.05f, 1, "0.1"},
      {0.04f, 1, "0.0"},
      {-0.04f, 1, "-0.0"},      // a small negative keeps its sign
      {123456789.0f, 1, "123456800.0"},  // seven significant digits
      {1e-45f, 1, "0.0"},
      {0.125f, 2, "0.13"},
      {0.005f, 2, "0.01"},
      {12.5f, 0, "13"},
      {1.0f, 5, "1.00000"},
      {-1234.5678f, 3, "-1234.568"},
      {std::numeric_limits<float>::max(), 1, "340282300000000000000000000000000000000.0"},
      {std::nanf(""), 1, "NaN"},
      {Mathf::Infinity, 1, "Infinity"},
      {Mathf::NegativeInfinity, 2, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::FormatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(MathsText, FixedFormatReadsBackWithinHalfAStep) {
  // The fixed seed brings a failing value back on the next run.
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    // Random bits rather than random magnitudes spread the values over the float exponents and
    // both signs, denormals included; NaN, infinities and huge values are skipped below.
    float value = std::bit_cast<float>(bits(random));
    if (!std::isfinite(value) || std::fabs(value) > 1e12f) continue;
    int decimals = int(bits(random) % 6);
    std::string text = detail::FormatFixed(value, decimals);
    double back = std::stod(text);
    // The error bound adds up both roundings. For 1000 at two decimals it is 0.005 for the step
    // plus 0.0005 for the seventh digit, which is off by at most 5e-7 of the value.
    double step = std::pow(10.0, -decimals);
    // Seven significant digits, then rounding to the step.
    double tolerance = 0.5 * step + std::fabs(double(value)) * 5e-7 + 1e-300;
    ASSERT_LE(std::fabs(back - double(value)), tolerance) << value << " -> " << text;
    ASSERT_EQ(text.find('.') == std::string::npos, decimals == 0) << text;
  }
}

TEST(MathsText, TypesPrintAsTheEngineDoes) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  // Some arguments are not printed as passed: Bounds takes a full size of one and prints extents
  // of 0.5, and Ray normalises its direction from (0, 0, 2) to (0, 0, 1). Each matrix row, the
  // last included, ends in a newline.
  const Case cases[] = {
      {Vector2(1, 2).ToString(), "(1.0, 2.0)"},
      {Vector3(1, 2, 3).ToString(), "(1.0, 2.0, 3.0)"},
      {Vector3(-0.04f, 1.05f, 0.25f).ToString(), "(-0.0, 1.1, 0.3)"},
      {Vector4(1, 2, 3, 4).ToString(), "(1.0, 2.0, 3.0, 4.0)"},
      {Vector2Int(1, -2).ToString(), "(1, -2)"},
      {Vector3Int(1, 2, 3).ToString(), "(1, 2, 3)"},
      {Quaternion::identity.ToString(), "(0.0, 0.0, 0.0, 1.0)"},
      {Quaternion::Euler(0, 90, 0).ToString(), "(0.0, 0.7, 0.0, 0.7)"},
      {Rect(0, 0, 1, 1).ToString(), "(x:0.00, y:0.00, width:1.00, height:1.00)"},
      {Rect(-1.5f, 2.125f, 10, -3).ToString(), "(x:-1.50, y:2.13, width:10.00, height:-3.00)"},
      {Color::red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)"},
      {Color32(255, 0, 128, 255).ToString(), "RGBA(255, 0, 128, 255)"},
      {Bounds(Vector3::zero, Vector3::one).ToString(), "Center: (0.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)"},
      {Ray(Vector3::zero, Vector3(0, 0, 2)).ToString(), "Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)"},
      {Plane(Vector3::up, 2.5f).ToString(), "(normal:(0.0, 1.0, 0.0), distance:2.5)"},
      {Matrix4x4::identity.ToString(),
       "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
       "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
}  // namespace tv::platform
