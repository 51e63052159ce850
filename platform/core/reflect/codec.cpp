/*
 * Converts authored data between JSON and C++ values, throwing JsonException when a JSON value has
 * the wrong kind or does not fit. The FieldTraits bodies at the end, and the templates in the
 * header, hand the work to the codec functions, which hold the kind and range checks. Arrays go
 * element by element through an ArrayOps table, enums through EnumInfo, and structs through their
 * registry entry. The CodecContext is only passed along, so nested codecs that need it receive the
 * same one.
 */
#include "platform/core/reflect/codec.hpp"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::platform {

CodecContext::~CodecContext() = default;

// The one instance is built on first use and shared by every caller, so nothing specific to a
// single read or copy belongs in it.
CodecContext& CodecContext::Empty() {
  static CodecContext empty;
  return empty;
}

namespace codec {
namespace {

std::string KindName(const Json& in) {
  if (in.is_number()) return "number";
  return in.type_name();
}

}  // namespace

void ThrowKind(const Json& in, std::string_view what, std::string_view typeName) {
  throw JsonException("Expected " + std::string(what) + " for " + std::string(typeName) + ", found " + KindName(in) +
                      ".");
}

void ThrowRange(const Json& in, std::string_view typeName) {
  throw JsonException("Value " + in.dump() + " is out of range for " + std::string(typeName) + ".");
}

std::int64_t ReadSigned(const Json& in, std::int64_t min, std::int64_t max, std::string_view typeName) {
  // The unsigned test comes first because is_number_integer is also true for unsigned values, and
  // a value above the int64 maximum would turn negative if fetched as signed. For System.SByte,
  // 200 fails here against 127, while -129 fails below against -128. A fraction such as 1.5
  // matches neither branch and is reported as a wrong kind.
  if (in.is_number_unsigned()) {
    const auto v = in.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(max)) ThrowRange(in, typeName);
    return static_cast<std::int64_t>(v);
  }
  if (in.is_number_integer()) {
    const auto v = in.get<std::int64_t>();
    if (v < min || v > max) ThrowRange(in, typeName);
    return v;
  }
  ThrowKind(in, "an integer", typeName);
}

std::uint64_t ReadUnsigned(const Json& in, std::uint64_t max, std::string_view typeName) {
  if (in.is_number_unsigned()) {
    const auto v = in.get<std::uint64_t>();
    if (v > max) ThrowRange(in, typeName);
    return v;
  }
  if (in.is_number_integer()) ThrowRange(in, typeName);  // negative
  ThrowKind(in, "an integer", typeName);
}

double ReadDouble(const Json& in, std::string_view typeName) {
  // Integers pass as well, so 3 reads as 3.0; beyond 2^53 they may be rounded to the nearest
  // double.
  if (!in.is_number()) ThrowKind(in, "a number", typeName);
  return in.get<double>();
}

float ReadSingle(const Json& in) {
  const double d = ReadDouble(in, "System.Single");
  // The check runs before the cast because converting a finite double beyond float's range is
  // undefined: 1e39 throws, the limit being about 3.4e38. Infinity and NaN pass through, since
  // float can hold them.
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ThrowRange(in, "System.Single");
  }
  return static_cast<float>(d);
}

void WriteSingle(float value, Json& out) {
  if (!std::isfinite(value)) {
    out = static_cast<double>(value);
    return;
  }
  char buffer[32];
  // Without a format, to_chars gives the shortest text that identifies the float, and parsing that
  // text as a double gives the tidy value. 0.2f becomes "0.2" and then 0.2, where plain widening
  // would store 0.20000000298023224.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = 0;
  std::from_chars(buffer, end, shortest);
  (void)ec;
  out = shortest;
}

void WriteDouble(double value, Json& out) { out = value; }
void WriteBool(bool value, Json& out) { out = value; }
void WriteString(const std::string& value, Json& out) { out = value; }
bool IsNull(const Json& in) { return in.is_null(); }
void SetNull(Json& out) { out = nullptr; }

namespace {

// A wrong length is reported like a wrong kind: two numbers for a Vector3 give "Expected an array
// of 3 numbers for Platform.Vector3, found array."
void CheckArray(const Json& in, std::size_t count, std::string_view typeName) {
  if (!in.is_array() || in.size() != count) {
    ThrowKind(in, "an array of " + std::to_string(count) + " numbers", typeName);
  }
}

}  // namespace

void ReadFloats(const Json& in, float* out, std::size_t count, std::string_view typeName) {
  CheckArray(in, count, typeName);
  for (std::size_t i = 0; i < count; ++i) {
    // ReadSingle would also reject this, but its message would name System.Single instead of the
    // caller's type. Range errors still name System.Single.
    if (!in[i].is_number()) ThrowKind(in[i], "a number", typeName);
    out[i] = ReadSingle(in[i]);
  }
}

void ReadInts(const Json& in, std::int32_t* out, std::size_t count, std::string_view typeName) {
  CheckArray(in, count, typeName);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<std::int32_t>(ReadSigned(in[i], std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max(), typeName));
  }
}

void ReadBytes(const Json& in, std::uint8_t* out, std::size_t count, std::string_view typeName) {
  CheckArray(in, count, typeName);
  // The limit of 255 keeps the cast lossless: 256 throws instead of wrapping to 0.
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(ReadUnsigned(in[i], 255, typeName));
}

void ReadArray(const Json& in, void* array, const ArrayOps& ops, CodecContext& ctx) {
  if (!in.is_array()) ThrowKind(in, "an array", "System.Collections.Generic.List`1");
  // Resizing comes first because readAt fills an element that must already exist. If an element
  // throws, the array stays partly filled; the vector codec therefore reads into a local and moves
  // it out only on success.
  ops.resize(array, in.size());
  for (std::size_t i = 0; i < in.size(); ++i) ops.readAt(in[i], array, i, ctx);
}

void WriteArray(const void* array, std::size_t count, const ArrayOps& ops, Json& out, CodecContext& ctx) {
  // Set before the loop so that an empty array is written as [] and not as null.
  out = Json::array();
  for (std::size_t i = 0; i < count; ++i) {
    Json item;
    ops.writeAt(array, i, item, ctx);
    out.push_back(std::move(item));
  }
}

void WriteSigned(std::int64_t value, Json& out) { out = value; }
void WriteUnsigned(std::uint64_t value, Json& out) { out = value; }

void WriteFloats(const float* values, std::size_t count, Json& out) {
  out = Json::array();
  for (std::size_t i = 0; i < count; ++i) {
    Json item;
    // Going through WriteSingle gives each element the same short form as a lone float field.
    WriteSingle(values[i], item);
    out.push_back(std::move(item));
  }
}

void WriteInts(const std::int32_t* values, std::size_t count, Json& out) {
  out = Json::array();
  for (std::size_t i = 0; i < count; ++i) out.push_back(values[i]);
}

// Strings are looked up as names, and integers must fit the enum before Normalise is applied. As
// in ReadSigned, unsigned values are tested first. A negative number is carried as its two's
// complement bits, so -1 enters Normalise as 18446744073709551615.
void ReadEnum(const Json& in, const EnumInfo& info, std::uint64_t& raw) {
  if (in.is_string()) {
    if (!info.TryParse(in.get_ref<const std::string&>(), false, raw)) {
      throw JsonException("Requested value '" + in.get<std::string>() + "' was not found in " + info.Name() + ".");
    }
    return;
  }
  if (in.is_number_unsigned()) {
    const auto v = in.get<std::uint64_t>();
    if (!info.FitsUnsigned(v)) ThrowRange(in, info.Name());
    raw = info.Normalise(v);
    return;
  }
  if (in.is_number_integer()) {
    const auto v = in.get<std::int64_t>();
    if (!info.FitsSigned(v)) ThrowRange(in, info.Name());
    raw = info.Normalise(static_cast<std::uint64_t>(v));
    return;
  }
  ThrowKind(in, "a member name or an integer", info.Name());
}

void WriteEnum(const EnumInfo& info, std::uint64_t raw, Json& out) {
  // Member names (and flag lists) read back through Parse; other values stay numbers.
  std::string text = info.ToString(raw);
  // Text equal to the plain number means that no name was found, so the value is stored as a JSON
  // number, not as a string of digits. The signed branch makes a normalised value with its top bit
  // set come out negative.
  if (text != info.FormatNumber(raw)) {
    out = std::move(text);
  } else if (info.IsSigned()) {
    out = static_cast<std::int64_t>(info.Normalise(raw));
  } else {
    out = info.Normalise(raw);
  }
}

// The type is looked up at run time, so the header's template needs only typeid(T) and an address.
// `value` must point at an object of exactly `type`.
void ReadStruct(const std::type_info& type, const Json& in, void* value, CodecContext& ctx) {
  ReadFieldsJson(RuntimeTypeOf(type), value, in, ctx);
}

void WriteStruct(const std::type_info& type, const void* value, Json& out, CodecContext& ctx) {
  out = WriteFieldsJson(RuntimeTypeOf(type), value, ctx);
}

void CopyStruct(const std::type_info& type, const void* from, void* to, CodecContext& ctx) {
  CopyFields(RuntimeTypeOf(type), from, to, ctx);
}

}  // namespace codec

void FieldTraits<bool>::Read(const Json& in, bool& out, CodecContext&) {
  // Numbers are not converted: 0 and 1 throw here.
  if (!in.is_boolean()) codec::ThrowKind(in, "a boolean", "System.Boolean");
  out = in.get<bool>();
}
void FieldTraits<bool>::Write(const bool& value, Json& out, CodecContext&) { out = value; }

void FieldTraits<float>::Read(const Json& in, float& out, CodecContext&) { out = codec::ReadSingle(in); }
void FieldTraits<float>::Write(const float& value, Json& out, CodecContext&) { codec::WriteSingle(value, out); }

void FieldTraits<double>::Read(const Json& in, double& out, CodecContext&) {
  out = codec::ReadDouble(in, "System.Double");
}
void FieldTraits<double>::Write(const double& value, Json& out, CodecContext&) { out = value; }

void FieldTraits<Decimal>::Read(const Json& in, Decimal& out, CodecContext&) {
  // The number travels as a double, so digits beyond a double's precision are not kept.
  out.value = codec::ReadDouble(in, "System.Decimal");
}
void FieldTraits<Decimal>::Write(const Decimal& value, Json& out, CodecContext&) { out = value.value; }

void FieldTraits<std::string>::Read(const Json& in, std::string& out, CodecContext&) {
  if (!in.is_string()) codec::ThrowKind(in, "a string", "System.String");
  out = in.get_ref<const std::string&>();
}
void FieldTraits<std::string>::Write(const std::string& value, Json& out, CodecContext&) { out = value; }

// Keys may come in any order and may be absent: {"center": [1, 2, 3]} leaves extents as it was,
// and {} changes nothing. Members are assigned as they are met, so an unknown key after a good
// center throws with center already replaced.
void FieldTraits<Bounds>::Read(const Json& in, Bounds& out, CodecContext& ctx) {
  if (!in.is_object()) codec::ThrowKind(in, "an object", "Platform.Bounds");
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (it.key() == "center") {
      FieldTraits<Vector3>::Read(*it, out.center, ctx);
    } else if (it.key() == "extents") {
      FieldTraits<Vector3>::Read(*it, out.extents, ctx);
    } else {
      throw JsonException("Unknown field '" + it.key() + "' in Platform.Bounds.");
    }
  }
}

void FieldTraits<Bounds>::Write(const Bounds& value, Json& out, CodecContext& ctx) {
  // Starting from a new object drops whatever `out` held; indexing an array or a number by key
  // would throw.
  out = Json::object();
  FieldTraits<Vector3>::Write(value.center, out["center"], ctx);
  FieldTraits<Vector3>::Write(value.extents, out["extents"], ctx);
}

}  // namespace tv::platform
