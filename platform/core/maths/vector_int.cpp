/*
 * Does the parts of the integer vectors that can throw, go through floats or build text. The
 * header's division operators send each component to CheckedDiv, indexing reports bad positions
 * through one shared thrower, and both ToString methods share one formatter.
 */
#include "platform/core/maths/vector_int.hpp"

#include <limits>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace detail {

int CheckedDiv(int a, int b) {
  if (b == 0) throw DivideByZeroException("Attempted to divide by zero.");
  // The negated smallest int does not fit in an int, so this quotient is undefined in C++ and must
  // be caught before dividing. Other quotients truncate toward zero: -7 / 2 gives -3.
  if (b == -1 && a == std::numeric_limits<int>::min())
    throw OverflowException("Arithmetic operation resulted in an overflow.");
  return a / b;
}

}  // namespace detail

namespace {

[[noreturn]] void ThrowBadIndex(const char* type, int index) {
  throw IndexOutOfRangeException(std::string("Invalid ") + type + " index addressed: " + std::to_string(index) + "!");
}

// "(a, b, c)".
std::string JoinInts(std::initializer_list<int> values) {
  std::string out(1, '(');
  for (int v : values) {
    // A length above 1 means a number already follows the bracket, so the first value gets no
    // comma.
    if (out.size() > 1) out += ", ";
    out += std::to_string(v);
  }
  out += ')';
  return out;
}

}  // namespace

// Borrows the writable overload for its index check; the cast is harmless because the element is
// only read and returned by value.
int Vector2Int::operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }
int& Vector2Int::operator[](int index) {
  if (index == 0) return x;
  if (index == 1) return y;
  ThrowBadIndex("Vector2Int", index);
}
float Vector2Int::magnitude() const { return Mathf::Sqrt(float(sqrMagnitude())); }
void Vector2Int::Clamp(Vector2Int min, Vector2Int max) {
  // The upper bound is applied last, so it wins when the bounds are reversed: x = 5, min 8, max 3
  // goes to 8, then ends at 3.
  x = Mathf::Max(min.x, x), x = Mathf::Min(max.x, x);
  y = Mathf::Max(min.y, y), y = Mathf::Min(max.y, y);
}
std::string Vector2Int::ToString() const { return JoinInts({x, y}); }
float Vector2Int::Distance(Vector2Int a, Vector2Int b) {
  // Converting before subtracting keeps a difference beyond the int range from wrapping, as
  // operator- would.
  float dx = float(a.x) - float(b.x), dy = float(a.y) - float(b.y);
  return Mathf::Sqrt(dx * dx + dy * dy);
}
Vector2Int Vector2Int::FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector2Int Vector2Int::CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
Vector2Int Vector2Int::RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

int Vector3Int::operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }
int& Vector3Int::operator[](int index) {
  if (index == 0) return x;
  if (index == 1) return y;
  if (index == 2) return z;
  // The thrower is marked noreturn, so no return value is needed after it.
  ThrowBadIndex("Vector3Int", index);
}
float Vector3Int::magnitude() const { return Mathf::Sqrt(float(sqrMagnitude())); }
void Vector3Int::Clamp(Vector3Int min, Vector3Int max) {
  x = Mathf::Max(min.x, x), x = Mathf::Min(max.x, x);
  y = Mathf::Max(min.y, y), y = Mathf::Min(max.y, y);
  z = Mathf::Max(min.z, z), z = Mathf::Min(max.z, z);
}
std::string Vector3Int::ToString() const { return JoinInts({x, y, z}); }
float Vector3Int::Distance(Vector3Int a, Vector3Int b) {
  float dx = float(a.x) - float(b.x), dy = float(a.y) - float(b.y), dz = float(a.z) - float(b.z);
  return Mathf::Sqrt(dx * dx + dy * dy + dz * dz);
}
Vector3Int Vector3Int::FloorToInt(Vector3 v) {
  return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}
Vector3Int Vector3Int::CeilToInt(Vector3 v) {
  return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
}
Vector3Int Vector3Int::RoundToInt(Vector3 v) {
  return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}

}  // namespace tv::platform
