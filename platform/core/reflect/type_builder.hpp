// Describing a type: the builder behind TV_TYPE ... TV_TYPE_END, and TypeRegistry::Add.
//
//   // tile_controller.hpp
//   class TileController : public platform::Behaviour, public ITileSource {
//     TV_REFLECTABLE(TileController);
//    public:
//     TileController() = default;
//     explicit TileController(int count);
//     int NextTile() override;
//     void RecycleTile();
//     float Speed() const;
//     void SetSpeed(float s);
//     static int CurrentFanLevel();
//     std::vector<int> tileCount;
//     float speedMultiplier = 1;
//    private:
//     int currentSpeedLevel = 0;
//   };
//
//   // tile_controller.cpp
//   TV_TYPE(TileController, platform::Behaviour, "Tarvolin.Game", TV_INTERFACES(ITileSource),
//           TV_CALLBACKS(Tick | LateTick), TV_ATTR(HelpText{"road"}))
//     TV_FIELD(tileCount)                                          // authored, public
//     TV_RUNTIME_FIELD(speedMultiplier)                            // reflected, not authored
//     TV_PRIVATE_FIELD(currentSpeedLevel, TV_ATTR(SerialiseInclude{}), TV_STORED_NAMES("speedLevel"))
//     TV_PROPERTY(Speed, &TileController::Speed, &TileController::SetSpeed)
//     TV_STATIC_PROPERTY(CurrentFanLevel, &TileController::CurrentFanLevel, nullptr)
//     TV_METHOD(RecycleTile)
//     TV_CTOR()
//     TV_CTOR(int)
//   TV_TYPE_END
//
//   // register_types.cpp (base and interface before the type, in declaration order)
//   void RegisterTypes(TypeRegistry& r) { r.Add<ITileSource>(); r.Add<TileController>(); }
//
// Type options (in TV_TYPE's trailing arguments): TV_INTERFACES(...), TV_CALLBACKS(...),
// TV_ABSTRACT, TV_STRUCT (value type), TV_INTERFACE (the type is an interface),
// TV_EXECUTION_ORDER(n), TV_NESTED_IN(Outer), TV_NAME("List`1"), TV_ATTR(...).
// Member options: TV_PRIVATE, TV_PROTECTED, TV_INTERNAL, TV_RUNTIME, TV_STORED_NAMES(...),
// TV_ATTR(...). A Base of `void` means no base. Abstract C++ classes are abstract anyway.
// Private fields are authored unless marked TV_RUNTIME; properties and statics never are.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::platform {

namespace opt {

// Field looks for this tag at compile time, so a marked field is excused from needing FieldTraits;
// ApplyMemberOption then clears authored at run time as well.
struct Runtime {};
struct Public {};
struct Private {};
struct Protected {};
struct Internal {};
struct StoredNames {
  std::vector<std::string> names;
};
struct Abstract {};
struct ValueType {};
struct Interface {};
struct Callbacks {
  std::uint32_t flags;
};
struct ExecutionOrder {
  int value;
};
// The view is copied into TypeInfo::name while Begin runs, so the text need not outlive that call.
struct Name {
  std::string_view value;
};
// An empty tag: the interfaces travel purely as template arguments and are recovered by deduction
// in ApplyImplements.
template <class... I>
struct Implements {};
template <class Outer>
struct NestedIn {};

}  // namespace opt

namespace detail {

// Gives the declared type behind a member pointer or a plain pointer to a static. Constness is
// kept, so a pointer to a `const int` member yields `const int`, which is how Field recognises a
// read-only member.
template <class M>
struct MemberOf;
template <class M, class C>
struct MemberOf<M C::*> {
  using Type = M;
};
template <class M>
struct MemberOf<M*> {
  using Type = M;
};

// A plain is_same test cannot match a tag with unknown arguments, so ApplyTypeOption uses this
// trait, and IsNestedIn likewise, to recognise the template itself.
template <class X>
struct IsImplements : std::false_type {};
template <class... I>
struct IsImplements<opt::Implements<I...>> : std::true_type {};
template <class X>
struct IsNestedIn : std::false_type {};
template <class O>
struct IsNestedIn<opt::NestedIn<O>> : std::true_type {};

// Member options shared by fields, methods and constructors.
template <class Info>
void ApplyMemberOption(Info& info, const opt::Public&) {
  info.visibility = Visibility::Public;
}
template <class Info>
void ApplyMemberOption(Info& info, const opt::Private&) {
  info.visibility = Visibility::Private;
}
template <class Info>
void ApplyMemberOption(Info& info, const opt::Protected&) {
  info.visibility = Visibility::Protected;
}
template <class Info>
void ApplyMemberOption(Info& info, const opt::Internal&) {
  info.visibility = Visibility::Internal;
}
// Appends, so several TV_ATTR options on one member add up, whereas the last visibility option
// written wins.
template <class Info>
void ApplyMemberOption(Info& info, const opt::Attrs& attrs) {
  info.attributes.Append(attrs.list);
}
// Overloaded for FieldInfo alone: passing stored names or the runtime mark to a method is a
// compile error. Order matters, because FindKey tries the names in the order they were appended.
inline void ApplyMemberOption(FieldInfo& info, const opt::StoredNames& names) {
  info.storedNames.insert(info.storedNames.end(), names.names.begin(), names.names.end());
}
inline void ApplyMemberOption(FieldInfo& info, const opt::Runtime&) { info.authored = false; }

std::string_view SimpleTypeName(std::string_view written);

}  // namespace detail

// Fills one TypeInfo while its TV_TYPE body runs: Begin first, then one call per member. It holds
// references only, so the registry and the info must outlive it, and the address of the info must
// stay fixed because each member stores it as declaringType.
template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  TypeInfo& info() { return info_; }
  // False until Begin has run, which lets the code that runs a description tell whether a TV_TYPE
  // body was entered.
  bool begun() const { return begun_; }

  // Sets the defaults and the base link before folding over the options from left to right, so an
  // option can override a default and a later option can override an earlier one. For example,
  // TV_NAME replaces the name taken from the macro argument.
  template <class Base, class... Opts>
  void Begin(std::string_view name, std::string_view nameSpace, const Opts&... opts) {
    begun_ = true;
    info_.name = std::string(detail::SimpleTypeName(name));
    info_.nameSpace = std::string(nameSpace);
    info_.kind = TypeKind::Class;
    // Starting value only: TV_ABSTRACT and TV_INTERFACE can raise it to true, and no option lowers
    // it.
    info_.isAbstract = std::is_abstract_v<T>;
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>, "TV_TYPE: the base must be a base class of the type");
      // May describe the base on the spot through Add, on the same thread and with the registry
      // lock already held, so that mutex has to allow recursive locking.
      const TypeInfo& base = registry_.template Require<Base>();
      info_.base = &base;
      info_.baseLink_ = Link<Base>(base);
    }
    (ApplyTypeOption(opts), ...);
    // A layer above may read from the C++ type which hooks it overrides (an overload found
    // beside one of the type's bases).
    if constexpr (requires(const T* p) { TvOverriddenCallbacks(p); }) {
      // The null pointer only selects the overload by type, so such a function must not read
      // through it. The result is merged with the TV_CALLBACKS flags, whichever of the two names a
      // hook.
      info_.callbacks |= TvOverriddenCallbacks(static_cast<const T*>(nullptr));
    }
  }

  // Records a data member, static or not, from a pointer known at compile time. The pointer is a
  // template argument, so each member gets its own FieldAddress function and no offset has to be
  // stored.
  template <auto MP, class... Opts>
  void Field(std::string_view name, const Opts&... opts) {
    using Raw = typename detail::MemberOf<decltype(MP)>::Type;
    using M = std::remove_cv_t<Raw>;
    // Taking the address of a static member gives an ordinary pointer instead of a member pointer,
    // and that difference alone tells the two apart.
    constexpr bool isStatic = !std::is_member_object_pointer_v<decltype(MP)>;
    constexpr bool runtime = isStatic || (std::is_same_v<Opts, opt::Runtime> || ...);
    // A const member, or one whose type cannot be copy-assigned such as std::unique_ptr, gets a
    // getter but no setter. With `const int`, Raw is `const int`, M is `int` and writable is
    // false.
    constexpr bool writable = !std::is_const_v<Raw> && std::is_copy_assignable_v<M>;
    static_assert(runtime || HasFieldTraits<M>,
                  "an authored field's type needs FieldTraits (or mark the field TV_RUNTIME)");

    FieldInfo f;
    f.name = std::string(name);
    f.declaringType = &info_;
    // Resolved on first use, so a field may have a type that is registered later, or the very type
    // being described.
    f.fieldType = LazyTypeOf<M>();
    f.authored = !runtime;
    f.isStatic = isStatic;
    f.canWrite = writable;
    void* (*address)(void*) = &FieldAddress<MP>;
    if constexpr (writable) {
      detail::BindFieldAccess(f, address, &detail::ValueOps<M>::Box, &detail::ValueOps<M>::Assign);
    } else {
      detail::BindFieldAccess(f, address, &detail::ValueOps<M>::Box, nullptr);
    }
    // Without an assignable target there is no codec, and the JSON and copy loops pass over a
    // field that has none even if it is authored.
    if constexpr (HasFieldTraits<M> && writable) {
      f.codec.address = address;
      f.codec.value = &ValueCodecOf<M>();
    }
    (detail::ApplyMemberOption(f, opts), ...);
    // The options have to be applied before this move, since f no longer holds the description
    // afterwards.
    detail::AddField(info_, std::move(f));
  }

  // Getter: member function of no arguments (any constness) or static function.
  // Setter: member/static function of one argument, or nullptr for a read-only property.
  template <auto Getter, auto Setter, class... Opts>
  void Property(std::string_view name, const Opts&... opts) {
    using G = detail::FnTraits<decltype(Getter)>;
    using M = std::remove_cvref_t<typename G::Ret>;
    // The setter is a template argument, so a literal nullptr is recognised by its type and the
    // setter code below is not even instantiated.
    constexpr bool hasSetter = !std::is_null_pointer_v<decltype(Setter)>;

    FieldInfo f;
    f.name = std::string(name);
    f.declaringType = &info_;
    f.fieldType = LazyTypeOf<M>();
    f.authored = false;
    f.isProperty = true;
    f.isStatic = G::kStatic;
    f.canWrite = hasSetter;
    // The getter may be a non-const member function, so the constness of the object is cast away
    // before the call.
    f.get = +[](const void* o) -> Boxed {
      return detail::BoxResult<typename G::Ret>(Get<Getter>(const_cast<void*>(o)));
    };
    if constexpr (hasSetter) {
      f.set = +[](void* o, const Boxed& v) { Set<Setter>(o, v); };
      // A property has no address to decode into, so Read and Copy fill a fresh M and hand it to
      // the setter. This requires M to be default constructible; otherwise the property keeps get
      // and set but has no codec.
      if constexpr (HasFieldTraits<M> && std::is_default_constructible_v<M>) {
        f.codec.read = [](void* o, const Json& in, CodecContext& ctx) {
          M value{};
          FieldTraits<M>::Read(in, value, ctx);
          SetValue<Setter>(o, std::move(value));
        };
        f.codec.write = [](const void* o, Json& out, CodecContext& ctx) {
          FieldTraits<M>::Write(Get<Getter>(const_cast<void*>(o)), out, ctx);
        };
        // Both ends go through the accessors: the getter's result is held in a local, duplicated
        // by FieldTraits, and moved into the setter of the target, so the setter's side effects
        // happen on a copy too.
        f.codec.copy = [](const void* from, void* to, CodecContext& ctx) {
          M source = Get<Getter>(const_cast<void*>(from));
          M value{};
          FieldTraits<M>::Copy(source, value, ctx);
          SetValue<Setter>(to, std::move(value));
        };
      }
    }
    (detail::ApplyMemberOption(f, opts), ...);
    detail::AddField(info_, std::move(f));
  }

  // The thunk type supplies the parameter list, the return type and the call from the same
  // signature, so the metadata used for overload selection cannot drift from what is invoked.
  template <auto F, class... Opts>
  void Method(std::string_view name, const Opts&... opts) {
    using Thunk = typename detail::MethodThunk<F, T>::Fn;
    MethodInfo m;
    m.name = std::string(name);
    m.declaringType = &info_;
    m.isStatic = detail::FnTraits<decltype(F)>::kStatic;
    m.params = Thunk::Params();
    m.returnType = Thunk::Return();
    m.invoke = &Thunk::Call;
    (detail::ApplyMemberOption(m, opts), ...);
    detail::AddMethod(info_, std::move(m));
  }

  // Registers one constructor signature; a type may have several, and SelectCtor later picks among
  // them by argument types.
  template <Visibility V, class... Args>
  void Ctor() {
    static_assert(!std::is_abstract_v<T>, "TV_CTOR on an abstract class");
    ConstructorInfo c;
    c.declaringType = &info_;
    c.visibility = V;
    // A braced list is evaluated from left to right, so the parameter infos follow the order of
    // Args.
    c.params = {detail::ArgConv<Args>::Info()...};
    // The argument count is checked before any conversion. The deleter casts back to T exactly, so
    // the owned pointer must remain the address of the whole T and not that of a base subobject.
    c.create = +[](std::span<const Boxed> args) -> OwnedPtr {
      detail::CheckArgCount(args, sizeof...(Args));
      T* p = detail::CallWith<T*, Args...>(args, [](auto&&... xs) { return new T(std::forward<decltype(xs)>(xs)...); });
      return OwnedPtr(p, [](void* q) { delete static_cast<T*>(q); });
    };
    detail::AddCtor(info_, std::move(c));
  }

 private:
  // The object must be passed as the address of its T part, because void* carries no type to
  // adjust from. For a static member the object is ignored and may be null.
  template <auto MP>
  static void* FieldAddress(void* o) {
    if constexpr (std::is_member_object_pointer_v<decltype(MP)>) {
      return const_cast<void*>(static_cast<const void*>(&(static_cast<T*>(o)->*MP)));
    } else {
      (void)o;
      return const_cast<void*>(static_cast<const void*>(MP));
    }
  }

  // Casts void* to T first and only then to the class that declares the getter, so an inherited
  // getter is called with a correctly adjusted pointer even when its base does not sit at the
  // start of T. decltype(auto) keeps a reference result a reference.
  template <auto Getter>
  static decltype(auto) Get(void* o) {
    using G = detail::FnTraits<decltype(Getter)>;
    if constexpr (G::kStatic) {
      (void)o;
      return Getter();
    } else {
      using C = typename G::Class;
      return (static_cast<C*>(static_cast<T*>(o))->*Getter)();
    }
  }

  // The typed half of setting: codecs call it with an M directly, while Set reaches it after
  // unpacking a Boxed. The two-step cast follows the same rule as in Get.
  template <auto Setter, class V>
  static void SetValue(void* o, V&& value) {
    using S = detail::FnTraits<decltype(Setter)>;
    if constexpr (S::kStatic) {
      (void)o;
      Setter(std::forward<V>(value));
    } else {
      using C = typename S::Class;
      (static_cast<C*>(static_cast<T*>(o))->*Setter)(std::forward<V>(value));
    }
  }

  // Finds the exact parameter type of a setter, reference included, for ConvertArg. The primary
  // template is undefined, so a setter with two parameters, or a const one, fails to compile here.
  template <class P>
  struct FirstParam;
  template <class R, class P>
  struct FirstParam<R (*)(P)> {
    using Type = P;
  };
  template <class R, class P>
  struct FirstParam<R (*)(P) noexcept> {
    using Type = P;
  };
  template <class R, class C, class P>
  struct FirstParam<R (C::*)(P)> {
    using Type = P;
  };
  template <class R, class C, class P>
  struct FirstParam<R (C::*)(P) noexcept> {
    using Type = P;
  };

  template <auto Setter>
  static void Set(void* o, const Boxed& v) {
    using P = typename FirstParam<decltype(Setter)>::Type;
    SetValue<Setter>(o, detail::ConvertArg<P>(v));
  }

  // Builds the pointer adjustments between T and one direct base or interface. Each function must
  // get the address of precisely the type it casts from, since the void* in between hides any
  // mistake.
  template <class B>
  static BaseLink Link(const TypeInfo& base) {
    BaseLink link;
    link.type = &base;
    link.up = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    // static_cast cannot go down from a virtual base, so a polymorphic B falls back to
    // dynamic_cast there. If neither works, down is not set and CastFrom cannot take that path.
    if constexpr (requires(B* b) { static_cast<T*>(b); }) {
      link.down = [](void* p) -> void* { return static_cast<T*>(static_cast<B*>(p)); };
    } else if constexpr (std::is_polymorphic_v<B>) {
      link.down = [](void* p) -> void* { return dynamic_cast<T*>(static_cast<B*>(p)); };
    }
    return link;
  }

  template <class... I>
  void AddInterfaces() {
    (AddInterface<I>(), ...);
  }
  template <class I>
  void AddInterface() {
    static_assert(std::is_base_of_v<I, T>, "TV_INTERFACES: the type must derive from each interface");
    const TypeInfo& it = registry_.template Require<I>();
    // Both lists grow together, so entry i of one describes the same interface as entry i of the
    // other.
    info_.interfaces.push_back(&it);
    info_.interfaceLinks_.push_back(Link<I>(it));
  }

  // Picks the branch by option type at compile time. Kind and name are overwritten by later
  // options, while callbacks, attributes and interfaces accumulate.
  template <class O>
  void ApplyTypeOption(const O& option) {
    if constexpr (std::is_same_v<O, opt::Abstract>) {
      info_.isAbstract = true;
    } else if constexpr (std::is_same_v<O, opt::ValueType>) {
      info_.kind = TypeKind::Struct;
      info_.isValueType = true;
    } else if constexpr (std::is_same_v<O, opt::Interface>) {
      info_.kind = TypeKind::Interface;
      info_.isAbstract = true;
    } else if constexpr (std::is_same_v<O, opt::Callbacks>) {
      info_.callbacks |= option.flags;
    } else if constexpr (std::is_same_v<O, opt::ExecutionOrder>) {
      info_.executionOrder = option.value;
    } else if constexpr (std::is_same_v<O, opt::Name>) {
      info_.name = std::string(option.value);
    } else if constexpr (std::is_same_v<O, opt::Attrs>) {
      info_.attributes.Append(option.list);
    } else if constexpr (detail::IsImplements<O>::value) {
      ApplyImplements(option);
    } else if constexpr (detail::IsNestedIn<O>::value) {
      ApplyNested(option);
    } else {
      // The condition depends on O, so it fails only when an option that matches no branch is
      // really used.
      static_assert(sizeof(O) == 0, "unknown TV_TYPE option");
    }
  }
  template <class... I>
  void ApplyImplements(const opt::Implements<I...>&) {
    AddInterfaces<I...>();
  }
  // The outer type must be obtainable first. Its namespace replaces the one written in TV_TYPE, so
  // a nested type cannot end up in a different one.
  template <class Outer>
  void ApplyNested(const opt::NestedIn<Outer>&) {
    const TypeInfo& outer = registry_.template Require<Outer>();
    info_.declaringType = &outer;
    info_.nameSpace = outer.nameSpace;
  }

  TypeRegistry& registry_;
  TypeInfo& info_;
  bool begun_ = false;
};

// Describes a type on demand when something refers to it before its own Add. An enum or a type
// without a description cannot be built here and is left to TypeOf.
template <class T>
const TypeInfo& TypeRegistry::Require() {
  if (const TypeInfo* t = FindTypeOf<T>()) return *t;
  if constexpr (detail::DescribeAccess<T>::kDescribable && !std::is_enum_v<T>) {
    return Add<T>();
  } else {
    return TypeOf<T>();
  }
}

// Repeating the call is harmless: a type that is already registered is returned as it is, so an
// explicit Add after a Require has no further effect.
template <class T>
const TypeInfo& TypeRegistry::Add() {
  static_assert(!std::is_enum_v<T>, "register enums with AddEnum<E>(namespace)");
  static_assert(detail::DescribeAccess<T>::kDescribable,
                "no reflection entry: TV_REFLECTABLE(T) in the class body and TV_TYPE(T, ...) in its .cpp");
  // Held through the whole description and the commit, including nested Add calls for bases and
  // interfaces.
  std::lock_guard lock(mutex_);
  if (const TypeInfo* t = Find(typeid(T))) return *t;
  // Must be matched by EndDescribe on each way out, which is why the catch block calls it before
  // rethrowing.
  BeginDescribe(typeid(T));
  // Owned locally until Commit, so a description that throws leaves no half-filled type in the
  // registry. Moving the unique_ptr does not move the TypeInfo, so the declaringType pointers stay
  // valid.
  auto info = detail::NewTypeInfo();
  try {
    TypeBuilder<T> builder(*this, *info);
    detail::DescribeAccess<T>::Run(builder);
  } catch (...) {
    EndDescribe(typeid(T));
    throw;
  }
  EndDescribe(typeid(T));
  return Commit(std::move(info), &typeid(T), &detail::CppOpsFor<T>());
}

}  // namespace tv::platform

#define TV_RUNTIME ::tv::platform::opt::Runtime{}
#define TV_PUBLIC ::tv::platform::opt::Public{}
#define TV_PRIVATE ::tv::platform::opt::Private{}
#define TV_PROTECTED ::tv::platform::opt::Protected{}
#define TV_INTERNAL ::tv::platform::opt::Internal{}
// The outer braces initialise the struct and the inner ones its vector, so several names can be
// listed.
#define TV_STORED_NAMES(...) ::tv::platform::opt::StoredNames{{__VA_ARGS__}}
#define TV_ATTR(...) ::tv::platform::opt::MakeAttrs(__VA_ARGS__)
#define TV_ABSTRACT ::tv::platform::opt::Abstract{}
#define TV_STRUCT ::tv::platform::opt::ValueType{}
#define TV_INTERFACE ::tv::platform::opt::Interface{}
#define TV_INTERFACES(...) ::tv::platform::opt::Implements<__VA_ARGS__>{}
#define TV_EXECUTION_ORDER(n) ::tv::platform::opt::ExecutionOrder{n}
#define TV_NESTED_IN(Outer) ::tv::platform::opt::NestedIn<Outer>{}
#define TV_NAME(text) ::tv::platform::opt::Name{text}
// The lambda is called at once and exists for its scope: `Tick | LateTick` can be written
// unqualified without bringing the enumerators into the surrounding code.
#define TV_CALLBACKS(...)                                           \
  ::tv::platform::opt::Callbacks{[] {                               \
    using enum ::tv::platform::EngineCallback;                      \
    return static_cast<std::uint32_t>(__VA_ARGS__);                 \
  }()}

// Opens the entry of a TV_REFLECTABLE type (in its .cpp, any namespace).
#define TV_TYPE(T, Base, Namespace, ...)                                \
  void T::TvDescribe(::tv::platform::TypeBuilder<T>& tv_b_) {           \
    using TvSelf [[maybe_unused]] = T;                                  \
    tv_b_.template Begin<Base>(#T, Namespace __VA_OPT__(, ) __VA_ARGS__);
// Opens the entry of a type declared with TV_DECLARE_EXTERNAL_TYPE (in the type's namespace).
#define TV_EXTERNAL_TYPE(T, Base, Namespace, ...)                       \
  void TvDescribeExternal(::tv::platform::TypeBuilder<T>& tv_b_) {      \
    using TvSelf [[maybe_unused]] = T;                                  \
    tv_b_.template Begin<Base>(#T, Namespace __VA_OPT__(, ) __VA_ARGS__);
// Closes the function body that TV_TYPE or TV_EXTERNAL_TYPE opened; the member macros between them
// are plain statements on tv_b_.
#define TV_TYPE_END }

// The spelling of the member becomes its reflected name and therefore its JSON key, so renaming an
// authored member needs its old name in TV_STORED_NAMES for existing data to load.
#define TV_FIELD(x, ...) tv_b_.template Field<&TvSelf::x>(#x __VA_OPT__(, ) __VA_ARGS__);
#define TV_RUNTIME_FIELD(x, ...) TV_FIELD(x, TV_RUNTIME __VA_OPT__(, ) __VA_ARGS__)
#define TV_PRIVATE_FIELD(x, ...) TV_FIELD(x, TV_PRIVATE __VA_OPT__(, ) __VA_ARGS__)
#define TV_PROTECTED_FIELD(x, ...) TV_FIELD(x, TV_PROTECTED __VA_OPT__(, ) __VA_ARGS__)
// Static data members are never authored.
#define TV_STATIC_FIELD(x, ...) TV_FIELD(x __VA_OPT__(, ) __VA_ARGS__)
// The name is independent of the accessors, which are passed as complete pointer expressions.
#define TV_PROPERTY(Name, getter, setter, ...) \
  tv_b_.template Property<getter, setter>(#Name __VA_OPT__(, ) __VA_ARGS__);
#define TV_STATIC_PROPERTY(Name, getter, setter, ...) TV_PROPERTY(Name, getter, setter __VA_OPT__(, ) __VA_ARGS__)
#define TV_METHOD(Name, ...) tv_b_.template Method<&TvSelf::Name>(#Name __VA_OPT__(, ) __VA_ARGS__);
// For overloads: TV_METHOD_AS(Play, static_cast<void (Player::*)(int)>(&Player::Play))
#define TV_METHOD_AS(Name, pointer, ...) tv_b_.template Method<pointer>(#Name __VA_OPT__(, ) __VA_ARGS__);
// TV_CTOR(int) expands to Ctor<Visibility::Public, int>() and TV_CTOR() to
// Ctor<Visibility::Public>().
#define TV_CTOR(...) tv_b_.template Ctor<::tv::platform::Visibility::Public __VA_OPT__(, ) __VA_ARGS__>();
// The new-expression sits in TypeBuilder, not in the type's own describe function, so a non-public
// constructor works only if TypeBuilder has access to it.
#define TV_PROTECTED_CTOR(...) \
  tv_b_.template Ctor<::tv::platform::Visibility::Protected __VA_OPT__(, ) __VA_ARGS__>();
#define TV_PRIVATE_CTOR(...) tv_b_.template Ctor<::tv::platform::Visibility::Private __VA_OPT__(, ) __VA_ARGS__>();
