// Run-time type helpers: the text form of framework objects, construction and invocation by
// type or by name (registered types only), and the registries of concrete implementations
// and of marked types. Main thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "framework/reflection/binding_flags.hpp"
#include "framework/reflection/reflected_value.hpp"
#include "framework/reflection/type_implementation_handler.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

namespace type_helper_detail {

template <class T>
concept HasSimpleTypeName = requires(const T& value) {
  { value.SimpleTypeName() } -> std::convertible_to<std::string_view>;
};

// Raw and smart pointers: testable, dereferenceable (smart ones with get()).
template <class T>
concept PointerLike = std::is_pointer_v<T> || requires(const T& value) {
  value.get();
  *value;
  static_cast<bool>(value);
};

[[noreturn]] void ThrowMissingValue();

}  // namespace type_helper_detail

class TypeHelper {
 public:
  using TypeInfo = platform::TypeInfo;
  using Boxed = platform::Boxed;

  struct BindingFlagConstants {
    static constexpr BindingFlags constructor = BindingFlags::Instance;
    static constexpr BindingFlags publicConstructor = BindingFlags::Instance | BindingFlags::Public;
    static constexpr BindingFlags nonPublicConstructor = BindingFlags::Instance | BindingFlags::NonPublic;
    static constexpr BindingFlags allConstructors =
        BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;
  };

  // Off by default; on, GetDebugString dumps the serialisable members while no debugger is
  // attached to the process.
  static inline bool serialisableDebugString = false;

  // "[" + the simple name of the value's run-time type + "]". Types that are not registered
  // give their C++ name, or their SimpleTypeName() when they have one.
  template <class T>
  static std::string GetDebugString(const T& value);
  static std::string GetDebugString(const Boxed& value);

  // The value's serialisable data: a text in single quotes, a dictionary as "[k: v, ...]",
  // another sequence as "[a, b]", any other value as "[Type: name=value, ...]" over its
  // serialisable properties, then fields (a member whose value cannot be read shows "???").
  // What the class library's ToString gives for a boxed value: plain values their text,
  // enumerations their member name, objects their public ToString, else "[Type]".
  static std::string GetObjectText(const Boxed& value);

  static std::string GetStringForSerialisableData(const Boxed& value,
                                                  BindingFlags extraBindingFlags = BindingFlags::Default);
  template <class T>
  static std::string GetStringForSerialisableData(const T& value,
                                                  BindingFlags extraBindingFlags = BindingFlags::Default) {
    return GetStringForSerialisableData(BoxOf(value), extraBindingFlags);
  }

  // Calls the public method of that name on the target's run-time type whose parameters
  // accept the arguments; the result is dropped. MissingMemberException when there is none.
  static void InvokeMethod(const Boxed& target, std::string_view methodName, std::span<const Boxed> arguments);
  static void InvokeMethod(const Boxed& target, std::string_view methodName, std::initializer_list<Boxed> arguments = {}) {
    InvokeMethod(target, methodName, std::span<const Boxed>(arguments.begin(), arguments.size()));
  }

  // A new object of the type by the constructor (among those the flags select) whose
  // parameters accept the arguments. MissingMemberException when none does; what the
  // constructor throws comes out wrapped in TargetInvocationException.
  static Boxed InvokeConstructor(const TypeInfo& dataType, std::span<const Boxed> arguments,
                                 BindingFlags bindingFlags = BindingFlagConstants::publicConstructor);
  // By full name ("Tarvolin.Ns.Type") among the registered types; a name that names none is
  // an ArgumentNullException for the missing type.
  static Boxed InvokeConstructor(std::string_view classNameWithNamespace, std::span<const Boxed> arguments = {});
  static Boxed InvokeConstructor(std::string_view classNameWithNamespace, std::initializer_list<Boxed> arguments) {
    return InvokeConstructor(classNameWithNamespace, std::span<const Boxed>(arguments.begin(), arguments.size()));
  }

  // Typed forms: the new object as a TData (InvalidCastException for another type).
  template <class TData>
  static std::shared_ptr<TData> InvokeConstructor(std::span<const Boxed> arguments = {}) {
    return As<TData>(InvokeConstructor(platform::TypeOf<TData>(), arguments));
  }
  template <class TData>
  static std::shared_ptr<TData> InvokeConstructor(std::initializer_list<Boxed> arguments) {
    return InvokeConstructor<TData>(std::span<const Boxed>(arguments.begin(), arguments.size()));
  }
  template <class TData>
  static std::shared_ptr<TData> InvokeConstructor(std::string_view classNameWithNamespace,
                                                  std::span<const Boxed> arguments = {}) {
    return As<TData>(InvokeConstructor(classNameWithNamespace, arguments));
  }
  template <class TData>
  static std::shared_ptr<TData> InvokeConstructor(std::string_view classNameWithNamespace,
                                                  std::initializer_list<Boxed> arguments) {
    return InvokeConstructor<TData>(classNameWithNamespace, std::span<const Boxed>(arguments.begin(), arguments.size()));
  }

  // The registry of concrete implementations of the type (generic types excluded), made on
  // first request and kept.
  static TypeImplementationHandler& AcquireConcreteClassHandler(const TypeInfo& typeToImplement);
  template <class T>
  static TypeImplementationHandler& AcquireConcreteClassHandler() {
    return AcquireConcreteClassHandler(platform::TypeOf<T>());
  }
  // The registry of the types that carry the marker A (inherited markers count), made on
  // first request and kept.
  template <class A>
  static TypeImplementationHandler& AcquireCustomAttributeClassHandler() {
    return AcquireCustomAttributeClassHandler(std::type_index(typeid(A)),
                                              &TypeImplementationHandler::CreateForCustomAttribute<A>);
  }

  static bool IsDebuggerAttached();

  // A non-owning Boxed of any registered value (the value must outlive it).
  template <class T>
  static Boxed BoxOf(const T& value) {
    if constexpr (std::is_same_v<T, Boxed>) {
      return value;
    } else if constexpr (std::is_pointer_v<T>) {
      return Boxed::Reference(value);
    } else if constexpr (platform::detail::IsSharedPtr<T>::value) {
      return Boxed::Shared(value);
    } else {
      return Boxed::Reference(&value);
    }
  }

 private:
  template <class TData>
  static std::shared_ptr<TData> As(const Boxed& made) {
    if (!made.Is<TData>()) throw InvalidCastException("Specified cast is not valid.");
    return made.AsShared<TData>();
  }

  static TypeImplementationHandler& AcquireCustomAttributeClassHandler(
      std::type_index attributeType, std::shared_ptr<TypeImplementationHandler> (*create)());
  static std::string DebugTypeName(const std::type_info& runtimeType);
  template <class T>
  static bool IsRegistered(const T& value) {
    if constexpr (std::is_polymorphic_v<T>) {
      return platform::FindRuntimeTypeOf(typeid(value)) != nullptr;
    } else {
      return platform::FindTypeOf<T>() != nullptr;
    }
  }
};

template <class T>
std::string TypeHelper::GetDebugString(const T& value) {
  using namespace type_helper_detail;
  if constexpr (std::is_same_v<T, Boxed>) {
    return GetDebugString(static_cast<const Boxed&>(value));
  } else if constexpr (PointerLike<T>) {
    if (!value) ThrowMissingValue();
    return GetDebugString(*value);
  } else {
    if (serialisableDebugString && IsRegistered(value) && !IsDebuggerAttached()) {
      return GetStringForSerialisableData(BoxOf(value));
    }
    if constexpr (HasSimpleTypeName<T>) {
      // Appended, not concatenated: g++ 12 at -O3 warns about the temporary.
      std::string text(1, '[');
      text += std::string_view(value.SimpleTypeName());
      text += ']';
      return text;
    } else {
      return "[" + DebugTypeName(typeid(value)) + "]";
    }
  }
}

}  // namespace tv::framework
