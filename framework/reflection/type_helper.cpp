/*
 * Builds text for reflected values, calls methods and constructors on run-time types, and keeps
 * lazily made handler registries. Text requests resolve the value with Deref, then split by kind,
 * with the bracketed type name as the last resort for objects. The handler caches are process-wide
 * statics without locks and empty themselves once the type registry's generation has changed, so a
 * handler reference must be acquired again after a registry reset.
 */
#include "framework/reflection/type_helper.hpp"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>

#include "framework/reflection/type_extensions.hpp"
#include "platform/core/key_text.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

using platform::Boxed;
using platform::ContainerKind;
using platform::FieldInfo;
using platform::PrimitiveKind;
using platform::TypeInfo;
using platform::Visibility;

namespace type_helper_detail {

void ThrowMissingValue() { throw NullReferenceException("Object reference not set to an instance of an object."); }

}  // namespace type_helper_detail

namespace {

// The registries made so far; dropped when the type registry is reset (tests).
template <class Key>
struct HandlerCache {
  std::uint64_t generation = 0;
  std::unordered_map<Key, std::shared_ptr<TypeImplementationHandler>> handlers;

  // Compares generations on each request instead of being told of a reset. Clearing matters
  // because the concrete-class cache is keyed by TypeInfo address, which means nothing once the
  // registry has been rebuilt.
  auto& Current() {
    const std::uint64_t now = platform::TypeRegistry::Instance().generation();
    if (generation != now) {
      handlers.clear();
      generation = now;
    }
    return handlers;
  }
};

HandlerCache<const TypeInfo*>& ConcreteTypeImplementationHandlersByType() {
  static HandlerCache<const TypeInfo*> cache;
  return cache;
}

HandlerCache<std::type_index>& CustomAttributeTypeImplementationHandlersByType() {
  static HandlerCache<std::type_index> cache;
  return cache;
}

// The class library's ToString of a primitive or an enumeration value.
std::string ValueText(const ReflectedValue& v) {
  // Tested before the primitive kind so that an enumeration gives its text through enumInfo and
  // not a bare number.
  if (v.type->enumInfo != nullptr) return v.type->enumInfo->ToString(EnumRaw(v));
  using K = platform::KeyText<double>;
  switch (v.type->primitive) {
    case PrimitiveKind::Boolean: return v.As<bool>() ? "True" : "False";
    // The value is one UTF-16 unit, viewed in place as a text of length 1.
    case PrimitiveKind::Char: return platform::ToUtf8(std::u16string_view(&v.As<char16_t>(), 1));
    case PrimitiveKind::SByte: return std::to_string(v.As<std::int8_t>());
    case PrimitiveKind::Byte: return std::to_string(v.As<std::uint8_t>());
    case PrimitiveKind::Int16: return std::to_string(v.As<std::int16_t>());
    case PrimitiveKind::UInt16: return std::to_string(v.As<std::uint16_t>());
    case PrimitiveKind::Int32: return std::to_string(v.As<std::int32_t>());
    case PrimitiveKind::UInt32: return std::to_string(v.As<std::uint32_t>());
    case PrimitiveKind::Int64: return std::to_string(v.As<std::int64_t>());
    case PrimitiveKind::UInt64: return std::to_string(v.As<std::uint64_t>());
    // Formatted as a float on purpose: widened to double, 0.1f would be 0.10000000149..., with
    // digits the float never meant.
    case PrimitiveKind::Single: return platform::KeyText<float>::Format(v.As<float>());
    case PrimitiveKind::Double: return K::Format(v.As<double>());
    case PrimitiveKind::Decimal: return K::Format(v.As<platform::Decimal>().value);
    case PrimitiveKind::String: return v.As<std::string>();
    case PrimitiveKind::None: break;
  }
  return {};
}

// An object's own text form: what its ToString gives. Objects whose type lists a public
// ToString method use it; other objects give the debug form of framework objects.
std::string OwnText(const ReflectedValue& v) {
  if (v.IsNull()) return {};
  if (IsPlainValue(*v.type)) return ValueText(v);
  if (v.type->container != nullptr) return v.type->FullName();  // collections show their type, as the class library's do
  for (const platform::MethodInfo* m : v.type->FindMethods("ToString")) {
    if (m->isStatic || !m->params.empty() || m->visibility != Visibility::Public) continue;
    // The method may come from a base type, whose part of the object can lie at another address,
    // so the pointer is cast to the declaring type before the call.
    void* self = v.type->CastTo(const_cast<void*>(v.ptr), *m->declaringType);
    const Boxed text = m->invoke(self, {});
    // A result that is not a string is discarded and the search goes on, ending in the bracketed
    // name.
    if (text.Is<std::string>()) return text.As<std::string>();
  }
  return "[" + v.type->name + "]";
}

struct Joiner {
  std::string text;
  bool first = true;
  // The flag, not an empty text, marks the first part, so empty parts keep their place: "" then
  // "b" gives ", b".
  void Add(const std::string& part) {
    if (!first) text += ", ";
    text += part;
    first = false;
  }
};

// "[k: v, ...]" and "[a, b, ...]" with each element's own text form.
std::string CollectionText(const ReflectedValue& v) {
  const platform::ContainerOps& ops = *v.type->container;
  struct State {
    const platform::ContainerOps* ops;
    Joiner joiner;
  } state{&ops, {}};
  // The callback captures nothing, so the joiner and the container operations reach it through the
  // untyped state pointer.
  ops.forEach(v.ptr, &state, [](void* s, const void* key, const void* item) {
    auto& st = *static_cast<State*>(s);
    // Elements use OwnText, not CollectionText, so a collection nested in this one shows its
    // type's full name, and a null element shows as empty text.
    const std::string itemText = OwnText(Deref(st.ops->Item(), item));
    if (st.ops->kind == ContainerKind::Dictionary) {
      st.joiner.Add(OwnText(Deref(st.ops->Key(), key)) + ": " + itemText);
    } else {
      st.joiner.Add(itemText);
    }
  });
  return "[" + state.joiner.text + "]";
}

// Quoting keeps an empty string ('') apart from a null, which leaves nothing after the equals
// sign. Collections are expanded here, one level deep.
std::string MemberValueText(const ReflectedValue& v) {
  if (v.IsNull()) return {};
  if (v.type->primitive == PrimitiveKind::String) return "'" + v.As<std::string>() + "'";
  if (IsCollection(*v.type)) return CollectionText(v);
  return OwnText(v);
}

}  // namespace

std::string TypeHelper::GetObjectText(const Boxed& value) { return OwnText(Deref(value)); }

std::string TypeHelper::GetDebugString(const Boxed& value) {
  const ReflectedValue v = Deref(value);
  // Tested after Deref, so a box around a null shared reference throws as well; GetObjectText
  // gives an empty text for the same input.
  if (v.IsNull()) type_helper_detail::ThrowMissingValue();
  // The flag comes first because the debugger test opens and reads a file on each call.
  if (serialisableDebugString && !IsDebuggerAttached()) return GetStringForSerialisableData(value);
  return "[" + v.type->name + "]";
}

std::string TypeHelper::DebugTypeName(const std::type_info& runtimeType) { return SimpleTypeName(runtimeType); }

std::string TypeHelper::GetStringForSerialisableData(const Boxed& value, BindingFlags extraBindingFlags) {
  const ReflectedValue v = Deref(value);
  if (v.IsNull()) type_helper_detail::ThrowMissingValue();
  if (v.type->primitive == PrimitiveKind::String) return "'" + v.As<std::string>() + "'";
  if (IsCollection(*v.type)) return CollectionText(v);

  // Keyed by member name, so a property and a field of the same name share one entry.
  platform::OrderedMap<std::string, std::string> pairs;
  const auto add = [&](const FieldInfo* member) {
    std::string text;
    try {
      // Static members have no owner; for the others the address is adjusted to the type that
      // declares the member.
      const void* owner = member->isStatic ? nullptr : v.type->CastTo(v.ptr, *member->declaringType);
      const Boxed memberValue = member->GetValue(owner);
      text = MemberValueText(Deref(memberValue));
    } catch (...) {
      text = "???";
    }
    pairs.Set(member->name, std::move(text));
  };
  for (const FieldInfo* p : TypeExtensions::GetSerialisableProperties(*v.type, extraBindingFlags)) add(p);
  for (const FieldInfo* f : TypeExtensions::GetSerialisableFields(*v.type, extraBindingFlags)) add(f);

  std::string out = "[" + v.type->name;
  // With no members the colon is left out too, giving "[Type]" instead of "[Type: ]".
  if (pairs.Count() != 0) {
    Joiner joiner;
    for (const auto& [name, text] : pairs) joiner.Add(name + "=" + text);
    out += ": " + joiner.text;
  }
  return out + "]";
}

void TypeHelper::InvokeMethod(const Boxed& target, std::string_view methodName, std::span<const Boxed> arguments) {
  if (target.IsNull()) type_helper_detail::ThrowMissingValue();
  const TypeInfo& type = *target.type();
  for (const platform::MethodInfo* m : type.FindMethods(methodName)) {
    // The first public overload that accepts the arguments wins, in the order FindMethods gives
    // them; no closer match is looked for.
    if (m->visibility != Visibility::Public || !m->Accepts(arguments)) continue;
    m->Invoke(m->isStatic ? nullptr : type.CastTo(target.get(), *m->declaringType), arguments);
    return;
  }
  throw MissingMemberException("Method '" + type.FullName() + "." + std::string(methodName) + "' not found.");
}

Boxed TypeHelper::InvokeConstructor(const TypeInfo& dataType, std::span<const Boxed> arguments,
                                    BindingFlags bindingFlags) {
  // Tested before the binding flags, so for these types the flags play no part in the outcome.
  if (dataType.kind == platform::TypeKind::Interface || dataType.isAbstract || dataType.IsGenericDefinition()) {
    return dataType.Construct(arguments);  // the registry's error for a type that cannot be made
  }
  // Without the Instance bit no constructor is considered and the call ends in
  // MissingMemberException.
  if (Has(bindingFlags, BindingFlags::Instance)) {
    for (const platform::ConstructorInfo& c : dataType.ctors) {
      const bool isPublic = c.visibility == Visibility::Public;
      if (!Has(bindingFlags, isPublic ? BindingFlags::Public : BindingFlags::NonPublic) || !c.Accepts(arguments)) {
        continue;
      }
      platform::OwnedPtr made = c.create(arguments);
      // Copied before release gives up ownership, so the shared_ptr destroys the object with the
      // same deleter that create supplied.
      auto deleter = made.get_deleter();
      return Boxed::Raw(dataType, std::shared_ptr<void>(made.release(), deleter));
    }
  }
  throw MissingMemberException("Constructor on type '" + dataType.FullName() + "' not found.");
}

Boxed TypeHelper::InvokeConstructor(std::string_view classNameWithNamespace, std::span<const Boxed> arguments) {
  const TypeInfo* type = platform::TypeRegistry::Instance().FindByFullName(classNameWithNamespace);
  if (type == nullptr) throw ArgumentNullException("type");
  return InvokeConstructor(*type, arguments);
}

TypeImplementationHandler& TypeHelper::AcquireConcreteClassHandler(const TypeInfo& typeToImplement) {
  auto& handlers = ConcreteTypeImplementationHandlersByType().Current();
  // Indexing inserts an empty slot on the first request. If creation throws, the slot stays empty
  // and the next request tries again. The map may grow meanwhile without moving this slot, and the
  // reference returned lasts until the cache is cleared.
  auto& handler = handlers[&typeToImplement];
  if (!handler) handler = TypeImplementationHandler::CreateForConcreteImplementations(typeToImplement, false);
  return *handler;
}

TypeImplementationHandler& TypeHelper::AcquireCustomAttributeClassHandler(
    std::type_index attributeType, std::shared_ptr<TypeImplementationHandler> (*create)()) {
  auto& handlers = CustomAttributeTypeImplementationHandlersByType().Current();
  auto& handler = handlers[attributeType];
  // The factory runs only on a miss; the marker's type is the whole key, so one marker must go
  // with one factory.
  if (!handler) handler = create();
  return *handler;
}

bool TypeHelper::IsDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // "TracerPid:" is 10 characters long, and strtol skips the blank after it: "TracerPid: 0"
    // gives 0, no tracer, and any other process id gives true. Where the file cannot be opened the
    // loop does not run and the answer is false.
    if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  }
  return false;
}

}  // namespace tv::framework
