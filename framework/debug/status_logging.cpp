#include "framework/debug/status_logging.hpp"

#include "framework/reflection/reflected_value.hpp"
#include "platform/core/key_text.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

TV_TYPE(IStatusLogging, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(DummyStatusLogging, void, "Tarvolin", TV_INTERFACES(IStatusLogging, IDebugLogType))
TV_TYPE_END

namespace {

using platform::PrimitiveKind;

// What the class library's ToString gives for a boxed value.
std::string TextForm(const platform::Boxed& boxed) {
  const ReflectedValue v = Deref(boxed);
  if (v.type->enumInfo != nullptr) return v.type->enumInfo->ToString(EnumRaw(v));
  switch (v.type->primitive) {
    case PrimitiveKind::Boolean: return v.As<bool>() ? "True" : "False";
    case PrimitiveKind::Char: return platform::ToUtf8(std::u16string_view(&v.As<char16_t>(), 1));
    case PrimitiveKind::SByte: return std::to_string(v.As<std::int8_t>());
    case PrimitiveKind::Byte: return std::to_string(v.As<std::uint8_t>());
    case PrimitiveKind::Int16: return std::to_string(v.As<std::int16_t>());
    case PrimitiveKind::UInt16: return std::to_string(v.As<std::uint16_t>());
    case PrimitiveKind::Int32: return std::to_string(v.As<std::int32_t>());
    case PrimitiveKind::UInt32: return std::to_string(v.As<std::uint32_t>());
    case PrimitiveKind::Int64: return std::to_string(v.As<std::int64_t>());
    case PrimitiveKind::UInt64: return std::to_string(v.As<std::uint64_t>());
    case PrimitiveKind::Single: return platform::KeyText<float>::Format(v.As<float>());
    case PrimitiveKind::Double: return platform::KeyText<double>::Format(v.As<double>());
    case PrimitiveKind::Decimal: return platform::KeyText<double>::Format(v.As<platform::Decimal>().value);
    case PrimitiveKind::String: return v.As<std::string>();
    case PrimitiveKind::None: break;
  }
  for (const platform::MethodInfo* m : v.type->FindMethods("ToString")) {
    if (m->isStatic || !m->params.empty() || m->visibility != platform::Visibility::Public) continue;
    const platform::Boxed text = m->invoke(v.type->CastTo(const_cast<void*>(v.ptr), *m->declaringType), {});
    if (text.Is<std::string>()) return text.As<std::string>();
  }
  return "[" + v.type->name + "]";
}

}  // namespace

void DummyStatusLogging::SetKeyValue(const std::string& key, const platform::Boxed& value) {
  if (Deref(value).IsNull()) {
    valuesByKey_.erase(key);
    return;
  }
  valuesByKey_.insert_or_assign(key, TextForm(value));
}

void DummyStatusLogging::Log(const std::string& message) { (void)message; }

void DummyStatusLogging::Dump() const {
  for (const auto& entry : valuesByKey_) (void)entry;
}

}  // namespace tv::framework
