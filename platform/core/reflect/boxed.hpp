// Boxed: a value of any registered type, as the class library's `object` holds it.
// Value kinds (numbers, bool, strings, enums, value structs) are copied in; objects are
// referenced (non-owning for a raw pointer, shared for a shared_ptr). The numeric kinds
// stay distinct: a boxed int32 is not an int64.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::platform {

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept CharPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <class T>
using BoxedKind = std::conditional_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>,
                                     SizedInt<T>, T>;

template <class T>
concept ImplicitBoxable = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                          std::is_same_v<T, std::string_view> || std::is_same_v<T, Decimal>;

template <class T>
concept ExplicitBoxable = !ImplicitBoxable<T> && !CharPointer<T> && !std::is_same_v<T, Boxed> &&
                          !std::is_same_v<T, std::nullptr_t> && !std::is_array_v<T> && !std::is_function_v<T>;

template <class T>
void DeleteAs(void* p) {
  delete static_cast<T*>(p);
}

[[noreturn]] void ThrowInvalidCast();
[[noreturn]] void ThrowNullUnbox();
// ArgumentException "Object of type 'X' cannot be converted to type 'Y'."
[[noreturn]] void ThrowCannotConvert(const TypeInfo* from, const std::type_info& to);

}  // namespace detail

class Boxed {
 public:
  Boxed() noexcept = default;
  Boxed(std::nullptr_t) noexcept {}
  Boxed(const char* text) : Boxed(From(text)) {}
  // Numbers, bool, char16_t, strings, enums, Decimal.
  template <class T>
    requires detail::ImplicitBoxable<std::remove_cvref_t<T>>
  Boxed(T&& value) : Boxed(From(std::forward<T>(value))) {}
  // Value structs (copied), object pointers (referenced), shared_ptr (shared).
  template <class T>
    requires detail::ExplicitBoxable<std::remove_cvref_t<T>>
  explicit Boxed(T&& value) : Boxed(From(std::forward<T>(value))) {}

  template <class T>
  static Boxed From(T&& value);
  // Non-owning reference to an object; a polymorphic object is boxed as its run-time type.
  template <class T>
  static Boxed Reference(T* object);
  template <class T>
  static Boxed Shared(std::shared_ptr<T> object);
  // `object` must point at an object of exactly `type`.
  static Boxed Raw(const TypeInfo& type, std::shared_ptr<void> object);

  bool IsNull() const noexcept { return type_ == nullptr; }
  const TypeInfo* type() const noexcept { return type_; }
  void* get() const noexcept { return ptr_.get(); }
  const std::shared_ptr<void>& shared() const noexcept { return ptr_; }

  // Value kinds: exactly T. Objects: T is the type, a base class or an interface.
  template <class T>
  bool Is() const;
  // InvalidCastException "Specified cast is not valid." for another type; for null
  // NullReferenceException "Object reference not set to an instance of an object.".
  template <class T>
  T& As() const;
  // nullptr for null; InvalidCastException for another type.
  template <class T>
  T* AsPtr() const;
  template <class T>
  std::shared_ptr<T> AsShared() const {
    T* p = AsPtr<T>();
    return p ? std::shared_ptr<T>(ptr_, p) : nullptr;
  }

  // Signed or unsigned 8- to 64-bit integers; float, double or decimal. Never char or bool.
  bool IsIntegerNumber() const;
  bool IsRealNumber() const;
  bool IsNumber() const { return IsIntegerNumber() || IsRealNumber(); }

  // JSON of the primitive kinds, enums (their number) and types with a value codec.
  // NotSupportedException for other types.
  Json ToJson() const;
  // Untyped: null, bool, string, integers as Int64 (UInt64 above its range), other numbers
  // as Double. JsonException for arrays and objects.
  static Boxed FromJson(const Json& in);
  // A value of `type` read by its codec. NotSupportedException when the type has none.
  static Boxed FromJson(const Json& in, const TypeInfo& type);

  // Same type and equal value for the value kinds; the same object for others.
  friend bool operator==(const Boxed& a, const Boxed& b);

 private:
  template <class U, class T>
  static Boxed FromValue(T&& value) {
    Boxed b;
    b.type_ = &TypeOf<U>();
    // One control-block kind for every value type keeps the shared_ptr machinery out of
    // each boxed type's instantiations.
    b.ptr_ = std::shared_ptr<void>(static_cast<void*>(new U(std::forward<T>(value))), &detail::DeleteAs<U>);
    return b;
  }

  const TypeInfo* type_ = nullptr;
  std::shared_ptr<void> ptr_;
};

// A field of type Boxed (an `object` field): untyped JSON, see Boxed::FromJson.
template <>
struct FieldTraits<Boxed> {
  static void Read(const Json& in, Boxed& out, CodecContext&);
  static void Write(const Boxed& value, Json& out, CodecContext&);
  static void Copy(const Boxed& from, Boxed& to, CodecContext&) { to = from; }
};

template <class T>
Boxed Boxed::From(T&& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Boxed>) {
    return value;
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return {};
  } else if constexpr (detail::CharPointer<U>) {
    return value ? FromValue<std::string>(std::string(value)) : Boxed();
  } else if constexpr (std::is_same_v<U, std::string_view>) {
    return FromValue<std::string>(std::string(value));
  } else if constexpr (std::is_pointer_v<U>) {
    return Reference(value);
  } else if constexpr (detail::IsSharedPtr<U>::value) {
    return Shared(value);
  } else if constexpr (!std::is_same_v<detail::BoxedKind<U>, U>) {
    return FromValue<detail::BoxedKind<U>>(static_cast<detail::BoxedKind<U>>(value));
  } else {
    return FromValue<U>(std::forward<T>(value));
  }
}

template <class T>
Boxed Boxed::Reference(T* object) {
  TypedPtr p = TypedPtrOf(object);
  Boxed b;
  if (!p) return b;
  b.type_ = p.type;
  b.ptr_ = std::shared_ptr<void>(std::shared_ptr<void>(), p.ptr);
  return b;
}

template <class T>
Boxed Boxed::Shared(std::shared_ptr<T> object) {
  TypedPtr p = TypedPtrOf(object.get());
  Boxed b;
  if (!p) return b;
  b.type_ = p.type;
  b.ptr_ = std::shared_ptr<void>(std::move(object), p.ptr);
  return b;
}

template <class T>
bool Boxed::Is() const {
  if (type_ == nullptr) return false;
  const TypeInfo* t = FindTypeOf<T>();
  if (t == nullptr) return false;
  return t == type_ || (!t->isValueType && type_->IsAssignableTo(*t));
}

template <class T>
T* Boxed::AsPtr() const {
  if (type_ == nullptr) return nullptr;
  const TypeInfo* t = FindTypeOf<T>();
  if (t == type_) return static_cast<T*>(ptr_.get());
  if (t != nullptr && !t->isValueType) {
    if (void* p = type_->TryCastTo(ptr_.get(), *t)) return static_cast<T*>(p);
  }
  detail::ThrowInvalidCast();
}

template <class T>
T& Boxed::As() const {
  if (type_ == nullptr) detail::ThrowNullUnbox();
  return *AsPtr<T>();
}

namespace detail {

// Widening conversions of the numeric kinds, as reflection's argument binding allows them.
bool CanWiden(PrimitiveKind from, PrimitiveKind to);
// The boxed number converted to `to` (CanWiden or the same kind), written into `out`.
void WidenInto(const Boxed& value, PrimitiveKind to, void* out);

template <class T>
constexpr PrimitiveKind PrimitiveKindOf() {
  if constexpr (std::is_same_v<T, bool>) return PrimitiveKind::Boolean;
  else if constexpr (std::is_same_v<T, char16_t>) return PrimitiveKind::Char;
  else if constexpr (std::is_same_v<T, std::int8_t>) return PrimitiveKind::SByte;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return PrimitiveKind::Byte;
  else if constexpr (std::is_same_v<T, std::int16_t>) return PrimitiveKind::Int16;
  else if constexpr (std::is_same_v<T, std::uint16_t>) return PrimitiveKind::UInt16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveKind::Int32;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return PrimitiveKind::UInt32;
  else if constexpr (std::is_same_v<T, std::int64_t>) return PrimitiveKind::Int64;
  else if constexpr (std::is_same_v<T, std::uint64_t>) return PrimitiveKind::UInt64;
  else if constexpr (std::is_same_v<T, float>) return PrimitiveKind::Single;
  else if constexpr (std::is_same_v<T, double>) return PrimitiveKind::Double;
  else if constexpr (std::is_same_v<T, Decimal>) return PrimitiveKind::Decimal;
  else if constexpr (std::is_same_v<T, std::string>) return PrimitiveKind::String;
  else return PrimitiveKind::None;
}

}  // namespace detail
}  // namespace tv::platform
