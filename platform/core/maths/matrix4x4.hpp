// 4x4 float matrix, column-major as the engine stores it (element mRC is row
// R, column C; index = row + column * 4). Points are column vectors: M * p.
#pragma once

#include <string>

#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::platform {

struct Matrix4x4 {
  // Declared column by column, so the memory order is the engine's.
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  static const Matrix4x4 zero, identity;

  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
      : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
        m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
        m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
        m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

  // IndexOutOfRangeException "Invalid matrix index!" outside 0..15 (or a row
  // or column outside 0..3).
  float operator[](int index) const;
  float& operator[](int index);
  float operator()(int row, int column) const;
  float& operator()(int row, int column);

  // IndexOutOfRangeException "Invalid column index!" / "Invalid row index!".
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, Vector4 column);
  void SetRow(int index, Vector4 row);

  // Full projective transform: divides by the resulting w.
  Vector3 MultiplyPoint(Vector3 point) const;
  // Affine transform: ignores the bottom row.
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  // Direction: ignores translation and the bottom row.
  Vector3 MultiplyVector(Vector3 vector) const;

  // The zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  // The rotation part of a TRS matrix (scale divided out of the columns).
  Quaternion rotation() const;
  void SetTRS(Vector3 position, Quaternion q, Vector3 scale) { *this = TRS(position, q, scale); }
  // Four rows, each "a\tb\tc\td\n" with five decimals.
  std::string ToString() const;

  static Matrix4x4 TRS(Vector3 position, Quaternion q, Vector3 scale);
  static Matrix4x4 Translate(Vector3 vector);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 vector);
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  static float Determinant(const Matrix4x4& m) { return m.determinant(); }
  // Projection into clip space with depth -1 (near) to 1 (far); the view looks
  // down -z of its own space, as in the usual graphics convention. fov is
  // the vertical field of view in degrees.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);
  // Placement (not a view matrix) of an object at from whose z axis points
  // at to, with its y axis as close to up as possible.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& m, Vector4 v);
  // Column by column with vector equality.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0),
                                               Vector4(0, 0, 0, 1)};

}  // namespace tv::platform
