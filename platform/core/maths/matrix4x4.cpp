/*
 * Implements element access, the numerics, the transform builders and the products of the 4x4
 * matrix. Access by index or by row and column goes through one table of member pointers, so the
 * storage order is encoded in a single place. Inverse and determinant work on a double copy and
 * round to float at the end. The builders start from the identity or the zero matrix and fill in
 * only the members that differ.
 */
#include "platform/core/maths/matrix4x4.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {

namespace {

// Elements in the engine's index order (column-major).
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
    &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

// Row and column are tested separately because a bad pair can still form a valid index: row 4,
// column 0 would give 4, which is m01.
void CheckRowColumn(int row, int column) {
  if (row < 0 || row > 3 || column < 0 || column > 3) throw IndexOutOfRangeException("Invalid matrix index!");
}

// Row-major double copy for the numerics.
struct DMat {
  double a[4][4];
};

DMat ToD(const Matrix4x4& m) {
  DMat d;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d.a[r][c] = m(r, c);
  return d;
}

// Expands along the first chosen row. The row and column arguments select the 3x3 block in place,
// without copying it.
double Det3(const DMat& d, int r0, int r1, int r2, int c0, int c1, int c2) {
  return d.a[r0][c0] * (d.a[r1][c1] * d.a[r2][c2] - d.a[r1][c2] * d.a[r2][c1]) -
         d.a[r0][c1] * (d.a[r1][c0] * d.a[r2][c2] - d.a[r1][c2] * d.a[r2][c0]) +
         d.a[r0][c2] * (d.a[r1][c0] * d.a[r2][c1] - d.a[r1][c1] * d.a[r2][c0]);
}

// Signed minor: the cofactor of element (row, column).
double Cofactor(const DMat& d, int row, int column) {
  // Collects the three indices that remain, in ascending order: row 1 leaves 0, 2, 3. The sign
  // rule below depends on that order.
  int rows[3], columns[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != row) rows[k++] = i;
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != column) columns[k++] = i;
  double minor = Det3(d, rows[0], rows[1], rows[2], columns[0], columns[1], columns[2]);
  return ((row + column) % 2 == 0) ? minor : -minor;
}

// Expansion along row 0, sharing Cofactor with inverse() so both use the same signs.
double DeterminantOf(const DMat& d) {
  double det = 0.0;
  for (int c = 0; c < 4; ++c) det += d.a[0][c] * Cofactor(d, 0, c);
  return det;
}

}  // namespace

// The cast only lets the const form share the range check and table lookup below; nothing is
// written through it.
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

float& Matrix4x4::operator[](int index) {
  if (index < 0 || index > 15) throw IndexOutOfRangeException("Invalid matrix index!");
  return this->*kElements[index];
}

float Matrix4x4::operator()(int row, int column) const {
  CheckRowColumn(row, column);
  // Row 1, column 2 gives 1 + 2 * 4 = 9, and entry 9 of the table is m12.
  return this->*kElements[row + column * 4];
}

float& Matrix4x4::operator()(int row, int column) {
  CheckRowColumn(row, column);
  return this->*kElements[row + column * 4];
}

Vector4 Matrix4x4::GetColumn(int index) const {
  // Tested here so that the message names the column; otherwise the element access would report a
  // matrix index.
  if (index < 0 || index > 3) throw IndexOutOfRangeException("Invalid column index!");
  const Matrix4x4& m = *this;
  return Vector4(m(0, index), m(1, index), m(2, index), m(3, index));
}

Vector4 Matrix4x4::GetRow(int index) const {
  if (index < 0 || index > 3) throw IndexOutOfRangeException("Invalid row index!");
  const Matrix4x4& m = *this;
  return Vector4(m(index, 0), m(index, 1), m(index, 2), m(index, 3));
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  if (index < 0 || index > 3) throw IndexOutOfRangeException("Invalid column index!");
  for (int r = 0; r < 4; ++r) (*this)(r, index) = column[r];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
  if (index < 0 || index > 3) throw IndexOutOfRangeException("Invalid row index!");
  for (int c = 0; c < 4; ++c) (*this)(index, c) = row[c];
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23);
  // With a bottom row of 0, 0, 0, 1 this is 1 and the result equals MultiplyPoint3x4. A point
  // whose w comes out as 0 gives non-finite components, not an exception.
  float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
  return r * w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return Vector3(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                 m20 * p.x + m21 * p.y + m22 * p.z + m23);
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                 m20 * v.x + m21 * v.y + m22 * v.z);
}

Matrix4x4 Matrix4x4::inverse() const {
  DMat d = ToD(*this);
  double det = DeterminantOf(d);
  // Only an exact zero, an infinity or a NaN is refused. A uniform scale of 1e-16 has determinant
  // 1e-48, which is non-zero in double and so is inverted, although determinant() rounds it to 0
  // as a float.
  if (det == 0.0 || !std::isfinite(det)) return zero;
  Matrix4x4 result;
  // The inverse is the adjugate (transposed cofactors) over the determinant.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result(c, r) = float(Cofactor(d, r, c) / det);
  return result;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result(c, r) = (*this)(r, c);
  return result;
}

float Matrix4x4::determinant() const { return float(DeterminantOf(ToD(*this))); }

// Compares each element exactly, whereas operator== goes through the equality of Vector4. A NaN
// element makes the result false.
bool Matrix4x4::isIdentity() const {
  for (int i = 0; i < 16; ++i)
    if ((*this)[i] != identity[i]) return false;
  return true;
}

Quaternion Matrix4x4::rotation() const {
  Vector3 x = Vector3(m00, m10, m20).normalized();
  Vector3 y = Vector3(m01, m11, m21).normalized();
  Vector3 z = Vector3(m02, m12, m22).normalized();
  // A column without a direction cannot serve as an axis. Only the lengths have been divided out
  // by now: sheared columns are not made perpendicular, though QuaternionFromAxes expects them to
  // be.
  if (x == Vector3::zero || y == Vector3::zero || z == Vector3::zero) return Quaternion::identity;
  return detail::QuaternionFromAxes(x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z);
}

std::string Matrix4x4::ToString() const {
  std::string out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out += detail::FormatFixed((*this)(r, c), 5);
      out += c < 3 ? '\t' : '\n';
    }
  }
  return out;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion q, Vector3 scale) {
  Matrix4x4 m = Rotate(q);
  // Scaling whole columns of the rotation means that a point is scaled first, then rotated, then
  // moved. With no rotation, scale 2 and position (1, 0, 0), the point (1, 1, 1) lands on (3, 2,
  // 2).
  m.m00 *= scale.x, m.m10 *= scale.x, m.m20 *= scale.x;
  m.m01 *= scale.y, m.m11 *= scale.y, m.m21 *= scale.y;
  m.m02 *= scale.z, m.m12 *= scale.z, m.m22 *= scale.z;
  m.m03 = position.x, m.m13 = position.y, m.m23 = position.z;
  return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 m = identity;
  m.m03 = v.x, m.m13 = v.y, m.m23 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  // Columns are the rotated axes; the same single-precision terms as q * v.
  Matrix4x4 m = identity;
  Vector3 x = q * Vector3::right, y = q * Vector3::up, z = q * Vector3::forward;
  m.m00 = x.x, m.m10 = x.y, m.m20 = x.z;
  m.m01 = y.x, m.m11 = y.y, m.m21 = y.z;
  m.m02 = z.x, m.m12 = z.y, m.m22 = z.z;
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 m = identity;
  m.m00 = v.x, m.m11 = v.y, m.m22 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // A field of view of 90 degrees gives tan(45) = 1 and so a cotangent of 1. The aspect ratio
  // narrows x only.
  float cotangent = 1.0f / Mathf::Tan(fov * Mathf::Deg2Rad * 0.5f);
  float deltaZ = zNear - zFar;
  Matrix4x4 m;
  m.m00 = cotangent / aspect;
  m.m11 = cotangent;
  // With near 1 and far 3 this is -2 and m23 is -3. A point at z = -1 gives -1 over w = 1, and one
  // at z = -3 gives 3 over w = 3, so depth runs from -1 to 1.
  m.m22 = (zFar + zNear) / deltaZ;
  m.m23 = 2.0f * zNear * zFar / deltaZ;
  // Copies -z into w. It relies on m33 still being 0 from the default constructor.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m = identity;
  // Each axis is scaled and shifted onto -1..1: left 0 and right 10 give 0.2 and an offset of -1.
  // Equal bounds on an axis divide by zero.
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m;
  m.m00 = 2.0f * zNear / (right - left);
  m.m11 = 2.0f * zNear / (top - bottom);
  // The off-centre shift sits in the z column, not the translation column, because the later
  // division by w = -z must turn it into a constant. Symmetric bounds make it 0.
  m.m02 = (right + left) / (right - left);
  m.m12 = (top + bottom) / (top - bottom);
  m.m22 = -(zFar + zNear) / (zFar - zNear);
  m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // When to equals from, LookRotation returns the identity, so the result is a plain translation.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// In a * b, b acts on a column vector first.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      result(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c) + a(r, 3) * b(3, c);
  return result;
}

// Keeps the resulting w as it is; the division is left to the caller, unlike in MultiplyPoint.
Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return Vector4(m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                 m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                 m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                 m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w);
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    if (!(a.GetColumn(c) == b.GetColumn(c))) return false;
  return true;
}

}  // namespace tv::platform
