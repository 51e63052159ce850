/*
 * Checks the 4x4 matrix from its memory layout up to the transforms built on it: placement from
 * translation, rotation and scale, inversion, projections and facing a target. Most tests push
 * known points or vectors through a matrix and compare the result with hand-worked positions.
 * Vectors are columns, so in a product the rightmost matrix acts first.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/core/errors.hpp"
#include "platform/core/maths/matrix4x4.hpp"
#include "platform/core/tests/maths_expect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

TEST(MathsMatrix, StorageIsColumnMajor) {
  Matrix4x4 m;
  m.m10 = 5;  // row 1, column 0
  m.m03 = 7;  // row 0, column 3
  // The flat index is row + 4 * column: row 1, column 0 gives 1, and row 0, column 3 gives 12. The
  // offsets below pin the same order in memory.
  EXPECT_EQ(m[1], 5.0f);
  EXPECT_EQ(m[12], 7.0f);
  EXPECT_EQ(m(1, 0), 5.0f);
  EXPECT_EQ(m.GetColumn(0), Vector4(0, 5, 0, 0));
  EXPECT_EQ(m.GetRow(0), Vector4(0, 0, 0, 7));
  EXPECT_EQ(offsetof(Matrix4x4, m10), sizeof(float));
  EXPECT_EQ(offsetof(Matrix4x4, m01), 4 * sizeof(float));
  m.SetRow(2, Vector4(1, 2, 3, 4));
  EXPECT_EQ(m.m23, 4.0f);
  m.SetColumn(1, Vector4(9, 9, 9, 9));
  EXPECT_EQ(m.m31, 9.0f);
  // SetColumn has just made m01 9, so the 5 can only have come across from m10.
  EXPECT_EQ(m.transpose().m01, 5.0f);
  EXPECT_THROW_KIND_MSG(m[16], IndexOutOfRangeException, "Invalid matrix index!");
  EXPECT_THROW_KIND_MSG(m(4, 0), IndexOutOfRangeException, "Invalid matrix index!");
  EXPECT_THROW_KIND_MSG(m.GetColumn(4), IndexOutOfRangeException, "Invalid column index!");
  EXPECT_THROW_KIND_MSG(m.GetRow(-1), IndexOutOfRangeException, "Invalid row index!");
}

TEST(MathsMatrix, TrsMapsScaleThenRotationThenTranslation) {
  Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
  // Forward (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved to (3, 2,
  // 3). MultiplyVector leaves out the move and stops at (2, 0, 0).
  ExpectNear(m.MultiplyPoint3x4(Vector3::forward), Vector3(3, 2, 3));
  ExpectNear(m.MultiplyPoint(Vector3::forward), Vector3(3, 2, 3));
  ExpectNear(m.MultiplyVector(Vector3::forward), Vector3(2, 0, 0));
  EXPECT_EQ(m.rotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(Matrix4x4::Translate(Vector3(1, 2, 3)) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                Matrix4x4::Scale(Vector3(2, 2, 2)),
            m);
  Vector4 homogeneous = m * Vector4(0, 0, 1, 1);
  EXPECT_EQ(homogeneous, Vector4(3, 2, 3, 1));
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(m.isIdentity());
}

TEST(MathsMatrix, InverseRoundTrip) {
  // An uneven scale, a mirroring with negative x scale, and a projection whose last row is not 0,
  // 0, 0, 1, so a shortcut that holds only for plain placements would fail.
  const Matrix4x4 matrices[] = {
      Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(2, 0.5f, 3)),
      Matrix4x4::TRS(Vector3(-7, 0, 4), Quaternion::Euler(0, 270, 45), Vector3(-1, 1, 1)),
      Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000.0f),
  };
  for (const Matrix4x4& m : matrices) {
    Matrix4x4 inverse = m.inverse();
    EXPECT_EQ(m * inverse, Matrix4x4::identity) << (m * inverse).ToString();
    EXPECT_EQ(inverse * m, Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::Inverse(inverse), m);
  }
  Matrix4x4 m = matrices[0];
  ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(Vector3(4, 5, 6))), Vector3(4, 5, 6));
  EXPECT_NEAR(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f, 1e-5f);
  // A singular matrix has no inverse: the zero matrix stands for it.
  Matrix4x4 singular = Matrix4x4::Scale(Vector3(1, 0, 1)).inverse();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(singular[i], 0.0f);
}

TEST(MathsMatrix, ProjectionsMapTheViewVolumeToClipSpace) {
  // The view looks down -z; near maps to depth -1 and far to +1.
  Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 3);
  // A 90 degree view gives 1 / tan(45) = 1. With near 1 and far 3, m22 is -(3 + 1) / (3 - 1) = -2
  // and m23 is -2 * 3 * 1 / (3 - 1) = -3.
  EXPECT_NEAR(p.m00, 1.0f, 1e-6f);
  EXPECT_NEAR(p.m11, 1.0f, 1e-6f);
  EXPECT_EQ(p.m22, -2.0f);
  EXPECT_EQ(p.m23, -3.0f);
  // This entry makes w equal to -z, which MultiplyPoint divides by. At z = -3 the depth is (6 - 3)
  // / 3 = 1.
  EXPECT_EQ(p.m32, -1.0f);
  EXPECT_EQ(p.m33, 0.0f);
  ExpectNear(p.MultiplyPoint(Vector3(1, 1, -1)), Vector3(1, 1, -1));
  ExpectNear(p.MultiplyPoint(Vector3(0, 0, -3)), Vector3(0, 0, 1));
  ExpectNear(Matrix4x4::Perspective(90, 2, 1, 3).MultiplyPoint(Vector3(2, 1, -1)), Vector3(1, 1, -1));

  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.5f, 10);
  // Near and far are distances in front of the view, so the points that meet them have negative z.
  ExpectNear(o.MultiplyPoint(Vector3(2, 1, -0.5f)), Vector3(1, 1, -1));
  ExpectNear(o.MultiplyPoint(Vector3(-2, -1, -10)), Vector3(-1, -1, 1));

  // Edges at 1 on a near plane at distance 1 make the same 45 degree half angle.
  Matrix4x4 f = Matrix4x4::Frustum(-1, 1, -1, 1, 1, 3);
  EXPECT_EQ(f, p);
}

TEST(MathsMatrix, LookAtPlacesAnObjectFacingTheTarget) {
  // The result places an object at the first point, facing the second; it is not the inverse, a
  // view matrix. Looking along +z needs no turn, so only the translation is left.
  Matrix4x4 m = Matrix4x4::LookAt(Vector3(0, 0, -10), Vector3::zero, Vector3::up);
  EXPECT_EQ(m, Matrix4x4::Translate(Vector3(0, 0, -10)));
  ExpectNear(m.MultiplyPoint3x4(Vector3(0, 0, 10)), Vector3::zero);
  Matrix4x4 side = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(5, 0, 0), Vector3::up);
  ExpectNear(side.MultiplyVector(Vector3::forward), Vector3::right);
  ExpectNear(side.MultiplyVector(Vector3::up), Vector3::up);
}

}  // namespace
}  // namespace tv::platform
