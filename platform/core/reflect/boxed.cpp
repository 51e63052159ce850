/*
 * Implements a box that pairs a runtime type with a shared pointer to an object, where a missing
 * type means null. Behaviour is chosen from the type's data: its primitive kind, enum information,
 * JSON codec and equality function. The detail functions convert boxed numbers to wider kinds and
 * raise the cast errors. JSON reading either infers a type from the JSON value or fills a default
 * object of a given type.
 */
#include "platform/core/reflect/boxed.hpp"

#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::platform {
namespace detail {

void ThrowInvalidCast() { throw InvalidCastException("Specified cast is not valid."); }

void ThrowNullUnbox() { throw NullReferenceException("Object reference not set to an instance of an object."); }

void ThrowCannotConvert(const TypeInfo* from, const std::type_info& to) {
  // A C++ type without runtime information still gets a readable name, taken from its demangled
  // type_info; a null source is reported as "null".
  const TypeInfo* target = FindRuntimeTypeOf(to);
  const std::string toName = target ? target->FullName() : DemangledName(to);
  const std::string fromName = from ? from->FullName() : std::string("null");
  throw ArgumentException("Object of type '" + fromName + "' cannot be converted to type '" + toName + "'.");
}

// Tells which numeric conversions may happen implicitly. They follow the range of the kind, not
// its precision: Int32 to Single is allowed although 16777217 becomes 16777216. Kinds without a
// row of their own convert to nothing.
bool CanWiden(PrimitiveKind from, PrimitiveKind to) {
  using K = PrimitiveKind;
  // Equal kinds need no widening, so the answer is false; a caller has to handle an exact match
  // itself.
  if (from == to) return false;
  switch (from) {
    case K::SByte:
      return to == K::Int16 || to == K::Int32 || to == K::Int64 || to == K::Single || to == K::Double;
    case K::Byte:
      return to == K::Int16 || to == K::UInt16 || to == K::Int32 || to == K::UInt32 || to == K::Int64 ||
             to == K::UInt64 || to == K::Single || to == K::Double;
    case K::Int16:
      return to == K::Int32 || to == K::Int64 || to == K::Single || to == K::Double;
    case K::UInt16:
    case K::Char:
      // Char shares the UInt16 row and may also become UInt16. The reverse is refused, and no row
      // offers Char as a target.
      return (from == K::Char && to == K::UInt16) || to == K::Int32 || to == K::UInt32 || to == K::Int64 ||
             to == K::UInt64 || to == K::Single || to == K::Double;
    case K::Int32:
      return to == K::Int64 || to == K::Single || to == K::Double;
    case K::UInt32:
      return to == K::Int64 || to == K::UInt64 || to == K::Single || to == K::Double;
    case K::Int64:
    case K::UInt64:
      return to == K::Single || to == K::Double;
    case K::Single:
      return to == K::Double;
    default:
      return false;
  }
}

namespace {

// Reads the object as the C++ type its primitive kind stands for, then casts it to To. The box
// must not be null, since its type is read unchecked. Nothing here refuses a narrowing cast: an
// Int32 of 70000 stored as Int16 would give 4464, so CanWiden has to be asked first.
template <class To>
void Store(const Boxed& value, void* out) {
  const void* p = value.get();
  To result{};
  switch (value.type()->primitive) {
    case PrimitiveKind::Char: result = static_cast<To>(*static_cast<const char16_t*>(p)); break;
    case PrimitiveKind::SByte: result = static_cast<To>(*static_cast<const std::int8_t*>(p)); break;
    case PrimitiveKind::Byte: result = static_cast<To>(*static_cast<const std::uint8_t*>(p)); break;
    case PrimitiveKind::Int16: result = static_cast<To>(*static_cast<const std::int16_t*>(p)); break;
    case PrimitiveKind::UInt16: result = static_cast<To>(*static_cast<const std::uint16_t*>(p)); break;
    case PrimitiveKind::Int32: result = static_cast<To>(*static_cast<const std::int32_t*>(p)); break;
    case PrimitiveKind::UInt32: result = static_cast<To>(*static_cast<const std::uint32_t*>(p)); break;
    case PrimitiveKind::Int64: result = static_cast<To>(*static_cast<const std::int64_t*>(p)); break;
    case PrimitiveKind::UInt64: result = static_cast<To>(*static_cast<const std::uint64_t*>(p)); break;
    case PrimitiveKind::Single: result = static_cast<To>(*static_cast<const float*>(p)); break;
    case PrimitiveKind::Double: result = static_cast<To>(*static_cast<const double*>(p)); break;
    default: ThrowInvalidCast();
  }
  // The destination is untyped, so the bytes are copied; it must have room for sizeof(To) bytes.
  std::memcpy(out, &result, sizeof result);
}

}  // namespace

// Turns the runtime target kind into a template argument. The cases are exactly the targets
// CanWiden can accept, so a new target there needs a case here as well.
void WidenInto(const Boxed& value, PrimitiveKind to, void* out) {
  switch (to) {
    case PrimitiveKind::Int16: Store<std::int16_t>(value, out); break;
    case PrimitiveKind::UInt16: Store<std::uint16_t>(value, out); break;
    case PrimitiveKind::Int32: Store<std::int32_t>(value, out); break;
    case PrimitiveKind::UInt32: Store<std::uint32_t>(value, out); break;
    case PrimitiveKind::Int64: Store<std::int64_t>(value, out); break;
    case PrimitiveKind::UInt64: Store<std::uint64_t>(value, out); break;
    case PrimitiveKind::Single: Store<float>(value, out); break;
    case PrimitiveKind::Double: Store<double>(value, out); break;
    default: ThrowInvalidCast();
  }
}

}  // namespace detail

namespace {

// UTF-8 of one UTF-16 code unit (a lone surrogate has no UTF-8 form).
std::string CharToUtf8(char16_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The two-byte form holds the top five and low six bits: 0xE9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    throw NotSupportedException("A lone surrogate has no JSON form.");
  } else {
    // The three-byte form splits the unit into 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

Boxed Boxed::Raw(const TypeInfo& type, std::shared_ptr<void> object) {
  Boxed b;
  // A null object gives a box without a type, so type and pointer are set together or not at all.
  // The other methods rely on this and test only the type before reading the object.
  if (!object) return b;
  // Only the address is kept, so the type information must outlive the box.
  b.type_ = &type;
  b.ptr_ = std::move(object);
  return b;
}

bool Boxed::IsIntegerNumber() const {
  if (type_ == nullptr) return false;
  switch (type_->primitive) {
    case PrimitiveKind::SByte:
    case PrimitiveKind::Byte:
    case PrimitiveKind::Int16:
    case PrimitiveKind::UInt16:
    case PrimitiveKind::Int32:
    case PrimitiveKind::UInt32:
    case PrimitiveKind::Int64:
    case PrimitiveKind::UInt64:
      return true;
    default:
      return false;
  }
}

bool Boxed::IsRealNumber() const {
  if (type_ == nullptr) return false;
  const auto k = type_->primitive;
  return k == PrimitiveKind::Single || k == PrimitiveKind::Double || k == PrimitiveKind::Decimal;
}

Json Boxed::ToJson() const {
  if (type_ == nullptr) return nullptr;
  // Char is handled before the codec lookup and becomes a one-character string, not a number.
  if (type_->primitive == PrimitiveKind::Char) return CharToUtf8(*static_cast<const char16_t*>(ptr_.get()));
  if (type_->enumInfo != nullptr) {
    std::uint64_t raw = 0;
    // An enum may be narrower than 64 bits, so only its own bytes are read; the rest of raw stays
    // zero until Normalise.
    std::memcpy(&raw, ptr_.get(), static_cast<std::size_t>(type_->enumInfo->ByteSize()));
    raw = type_->enumInfo->Normalise(raw);
    // The signed cast makes a raw value with all bits set come out as -1 and not as
    // 18446744073709551615.
    if (type_->enumInfo->IsSigned()) return static_cast<std::int64_t>(raw);
    return raw;
  }
  if (type_->valueCodec != nullptr) {
    Json out;
    type_->valueCodec->write(ptr_.get(), out, CodecContext::Empty());
    return out;
  }
  throw NotSupportedException("Type '" + type_->FullName() + "' has no JSON form.");
}

Boxed Boxed::FromJson(const Json& in) {
  switch (in.type()) {
    case Json::value_t::null: return {};
    case Json::value_t::boolean: return Boxed(in.get<bool>());
    case Json::value_t::string: return Boxed(in.get<std::string>());
    case Json::value_t::number_integer: return Boxed(in.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      const auto v = in.get<std::uint64_t>();
      // The JSON parser marks non-negative integers as unsigned. Moving those that fit to Int64
      // gives 5 and -5 the same boxed type; only values from 9223372036854775808 upwards stay
      // UInt64.
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Boxed(static_cast<std::int64_t>(v));
      }
      return Boxed(v);
    }
    case Json::value_t::number_float: return Boxed(in.get<double>());
    default: throw JsonException(std::string("A JSON ") + in.type_name() + " is not a single value.");
  }
}

Boxed Boxed::FromJson(const Json& in, const TypeInfo& type) {
  // Null is a valid value for a reference type and gives a null box. For a value type it goes on
  // to the codec, which decides what to do with it.
  if (in.is_null() && !type.isValueType) return {};
  if (type.valueCodec == nullptr) throw NotSupportedException("Type '" + type.FullName() + "' has no JSON form.");
  // The codec fills an existing object in place, so a default one is created first.
  Boxed b = type.CreateDefault();
  type.valueCodec->read(in, b.get(), CodecContext::Empty());
  return b;
}

// The type is not stored in the JSON, so reading infers it again: a boxed Char is written as a
// string and comes back as a string box.
void FieldTraits<Boxed>::Read(const Json& in, Boxed& out, CodecContext&) { out = Boxed::FromJson(in); }
void FieldTraits<Boxed>::Write(const Boxed& value, Json& out, CodecContext&) { out = value.ToJson(); }

bool operator==(const Boxed& a, const Boxed& b) {
  // Types are compared by address and numbers are not widened, so an Int32 of 5 differs from an
  // Int64 of 5.
  if (a.type_ != b.type_) return false;
  if (a.type_ == nullptr) return true;
  // Boxes sharing one object are equal without asking the type, even if it holds a NaN. For a type
  // with no equality function this is the only way to be equal, apart from both being null.
  if (a.ptr_.get() == b.ptr_.get()) return true;
  if (a.type_->equals != nullptr) return a.type_->equals(a.ptr_.get(), b.ptr_.get());
  return false;
}

}  // namespace tv::platform
