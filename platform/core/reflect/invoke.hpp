// Argument conversion and call thunks behind reflected methods, constructors and fields.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/reflect/codec.hpp"

#include "platform/core/reflect/boxed.hpp"

namespace tv::platform::detail {

// Call it from inside a catch handler: it wraps std::current_exception(). Being noreturn, it can
// end a function that must return a value.
[[noreturn]] void RethrowAsTargetInvocation();
// ArgumentException "Parameter count mismatch."
void CheckArgCount(std::span<const Boxed> args, std::size_t expected);

// Boxes a value read in place: objects of registered reference types are referenced,
// values are copied.
template <class M>
concept CustomBoxing = requires(const M& v, const Boxed& b) {
  { FieldTraits<M>::ToBoxed(v) } -> std::same_as<Boxed>;
  { FieldTraits<M>::FromBoxed(b) } -> std::convertible_to<M>;
};

// Tries the forms in order: the type's own FieldTraits conversion, then kinds Boxed::From takes
// directly, and last a choice that depends on the registry at run time.
template <class M>
Boxed BoxLvalue(const M& value) {
  if constexpr (CustomBoxing<M>) {
    return FieldTraits<M>::ToBoxed(value);
  } else if constexpr (ImplicitBoxable<M> || std::is_pointer_v<M> || IsSharedPtr<M>::value || std::is_same_v<M, Boxed>) {
    return Boxed::From(value);
  } else {
    const TypeInfo* t = FindTypeOf<M>();
    // The box refers to the caller's object here, so a change made through either is seen by both,
    // and the object has to outlive the box.
    if (t != nullptr && !t->isValueType) return Boxed::Reference(&value);
    if constexpr (std::is_copy_constructible_v<M>) {
      return Boxed::From(value);
    } else {
      // A type that cannot be copied is referenced too, even when it is unregistered or a value
      // type, because From would need a copy.
      return Boxed::Reference(&value);
    }
  }
}

// How a Boxed argument becomes a parameter of type P.
template <class P>
struct ArgConv {
  using U = std::remove_cvref_t<P>;

  static constexpr bool kBoxed = std::is_same_v<U, Boxed>;
  static constexpr bool kPointer = std::is_pointer_v<U>;
  static constexpr bool kView = std::is_same_v<U, std::string_view>;
  static constexpr bool kString = std::is_same_v<U, std::string>;
  static constexpr bool kScalar = std::is_arithmetic_v<U> || std::is_enum_v<U>;
  static constexpr bool kCustom = CustomBoxing<U>;
  // Custom types are left out because FromBoxed yields a new value, so there is no object inside
  // the box to bind a reference to.
  static constexpr bool kByRef = std::is_lvalue_reference_v<P> && !kCustom;
  // Pass hands out a const Boxed&, which could not bind to a mutable reference parameter.
  static_assert(!(kBoxed && kByRef && !std::is_const_v<std::remove_reference_t<P>>),
                "a Boxed parameter is taken by value or const reference");

  using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
  using Stored = std::conditional_t<
      kBoxed, const Boxed*,
      std::conditional_t<kPointer || kView || kScalar || kCustom, U,
                         std::conditional_t<kByRef, std::remove_reference_t<P>*, U>>>;

  static ParameterInfo Info() {
    if constexpr (kBoxed) {
      return {LazyTypeOf<Boxed>(), true};
    } else if constexpr (kPointer) {
      return {LazyTypeOf<Pointee>(), true};
    } else if constexpr (kView) {
      return {LazyTypeOf<std::string>(), true};
    } else if constexpr (kScalar) {
      return {LazyTypeOf<BoxedKind<U>>(), false};
    } else if constexpr (kCustom) {
      return {LazyTypeOf<U>(), true};
    } else {
      return {LazyTypeOf<U>(), kString};
    }
  }

  // First half of a conversion: Get produces a Stored, and Pass later turns that into the
  // parameter. For Boxed, pointer, view and reference parameters Stored only points at the
  // argument or into it, so the Boxed must stay alive until the call returns.
  static Stored Get(const Boxed& b) {
    if constexpr (kBoxed) {
      return &b;
    } else if constexpr (kPointer) {
      if (b.IsNull()) return nullptr;
      return Convert<Pointee>(b);
    } else if constexpr (kView) {
      if (b.IsNull()) return {};
      return *Convert<std::string>(b);
    } else if constexpr (kScalar) {
      using K = BoxedKind<U>;
      // Null becomes the zero value, so a null box gives 0 for an int parameter and false for a
      // bool.
      if (b.IsNull()) return U{};
      if constexpr (std::is_arithmetic_v<U>) {
        constexpr PrimitiveKind to = PrimitiveKindOf<K>();
        const TypeInfo* from = b.type();
        // Kinds that differ need a widening. For a boxed Int32 and a double parameter, to is
        // Double; if CanWiden accepts the pair, WidenInto writes the converted number into out,
        // otherwise the call fails. Enum parameters skip this block and need a box of their own
        // type.
        if (from->primitive != to) {
          if (!CanWiden(from->primitive, to)) ThrowCannotConvert(from, typeid(U));
          K out{};
          WidenInto(b, to, &out);
          return static_cast<U>(out);
        }
      }
      return static_cast<U>(*Convert<K>(b));
    } else if constexpr (kCustom) {
      return FieldTraits<U>::FromBoxed(b);
    } else if constexpr (kByRef) {
      if (b.IsNull()) ThrowCannotConvert(nullptr, typeid(U));
      // Points at the object in the box without copying it, so a callee that writes through a
      // non-const reference changes the boxed object itself.
      return Convert<U>(b);
    } else {
      // Among class types taken by value, std::string alone turns null into a value, the empty
      // string; the others throw.
      if constexpr (kString) {
        if (b.IsNull()) return U{};
      }
      if (b.IsNull()) ThrowCannotConvert(nullptr, typeid(U));
      return *Convert<U>(b);
    }
  }

  // Second half of the conversion. Custom and by-value class arguments are handed over as rvalues
  // and may be moved from, so call this once for a given Stored and keep that Stored alive during
  // the call.
  static decltype(auto) Pass(Stored& s) {
    if constexpr (kBoxed) {
      return static_cast<const Boxed&>(*s);
    } else if constexpr (kPointer || kView || kScalar) {
      return static_cast<U>(s);
    } else if constexpr (kCustom) {
      return static_cast<U&&>(s);
    } else if constexpr (kByRef) {
      return static_cast<std::remove_reference_t<P>&>(*s);
    } else {
      return static_cast<U&&>(s);
    }
  }

 private:
  // Finds the X inside a box, and the result still belongs to the box. An exact type match is
  // tried first; after that only reference types may be cast to a base or interface, so a value
  // type has to match exactly. An unregistered X ends in the throw. Callers test for null
  // beforehand.
  template <class X>
  static X* Convert(const Boxed& b) {
    const TypeInfo* t = FindTypeOf<X>();
    if (t != nullptr) {
      if (t == b.type()) return static_cast<X*>(b.get());
      if (!t->isValueType) {
        if (void* p = b.type()->TryCastTo(b.get(), *t)) return static_cast<X*>(p);
      }
    }
    ThrowCannotConvert(b.type(), typeid(X));
  }
};

// A value of type M from a Boxed, with the argument rules.
template <class M>
M ConvertArg(const Boxed& b) {
  typename ArgConv<M>::Stored s = ArgConv<M>::Get(b);
  return ArgConv<M>::Pass(s);
}

// Box and assign of a value of type M in place (field get/set).
template <class M>
struct ValueOps {
  static Boxed Box(const void* value) { return BoxLvalue<M>(*static_cast<const M*>(value)); }
  // The conversion finishes before the assignment starts, so a box of the wrong type throws and
  // leaves the old value in place.
  static void Assign(void* value, const Boxed& b) { *static_cast<M*>(value) = ConvertArg<M>(b); }
};

// The built-in kinds are instantiated once, in core (reflect/instances.cpp).
#define TV_REFLECT_BUILTIN_KINDS_(X) \
  X(bool)                            \
  X(std::int8_t)                     \
  X(std::uint8_t)                    \
  X(std::int16_t)                    \
  X(std::uint16_t)                   \
  X(std::int32_t)                    \
  X(std::uint32_t)                   \
  X(std::int64_t)                    \
  X(std::uint64_t)                   \
  X(float)                           \
  X(double)                          \
  X(std::string)
#define TV_REFLECT_EXTERN_(T)                               \
  extern template struct ValueOps<T>;                        \
  extern template const TypeInfo* ResolveType<T>(bool);
// Stops each including file from instantiating these templates itself; they link to the copies
// made in instances.cpp.
TV_REFLECT_BUILTIN_KINDS_(TV_REFLECT_EXTERN_)
#undef TV_REFLECT_EXTERN_

template <class R, class... A, class Call, std::size_t... I>
R CallWithImpl([[maybe_unused]] std::span<const Boxed> args, Call& call, std::index_sequence<I...>) {
  // Braces make the conversions run left to right, so the first bad argument is the one reported.
  // This stays outside the try so that a conversion failure is not wrapped as an error of the
  // target. The index is unchecked, so CheckArgCount must have run before.
  std::tuple<typename ArgConv<A>::Stored...> stored{ArgConv<A>::Get(args[I])...};
  (void)stored;
  try {
    return call(ArgConv<A>::Pass(std::get<I>(stored))...);
  } catch (...) {
    RethrowAsTargetInvocation();
  }
}

// Converts the arguments (conversion errors are ArgumentException), then calls; whatever
// the call throws comes out as TargetInvocationException.
template <class R, class... A, class Call>
R CallWith(std::span<const Boxed> args, Call&& call) {
  (void)args;
  return CallWithImpl<R, A...>(args, call, std::index_sequence_for<A...>{});
}

template <class R>
Boxed BoxResult(R&& result) {
  // A returned reference goes through BoxLvalue and may stay a reference to the original object,
  // while a returned value is moved into the box.
  if constexpr (std::is_lvalue_reference_v<R>) {
    return BoxLvalue<std::remove_cvref_t<R>>(result);
  } else {
    return Boxed::From(std::move(result));
  }
}

// Shape of a member or free function pointer.
template <class F>
struct FnTraits;
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Class = C;
  using Ret = R;
  static constexpr bool kStatic = false;
  // Passes the return type and parameter pack on to X, which is how MethodThunk gets R and A from
  // a bare function pointer. The const and noexcept forms inherit this.
  template <template <class, class...> class X>
  using Apply = X<R, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Class = void;
  using Ret = R;
  static constexpr bool kStatic = true;
  template <template <class, class...> class X>
  using Apply = X<R, A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};

// Calls F (member of a base of T, or static) with Boxed arguments.
template <auto F, class T>
struct MethodThunk {
  using Traits = FnTraits<decltype(F)>;

  template <class R, class... A>
  struct Impl {
    static std::vector<ParameterInfo> Params() { return {ArgConv<A>::Info()...}; }
    // A void method gives an empty LazyType, and a pointer is reported as the type it points to,
    // so Foo* and Foo both give Foo.
    static LazyType Return() {
      if constexpr (std::is_void_v<R>) {
        return LazyType();
      } else if constexpr (std::is_pointer_v<std::remove_cvref_t<R>>) {
        return LazyTypeOf<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<R>>>>();
      } else {
        return LazyTypeOf<BoxedKind<std::remove_cvref_t<R>>>();
      }
    }
    // The count check comes first because CallWith indexes args by parameter position without
    // checking.
    static Boxed Call(void* object, std::span<const Boxed> args) {
      CheckArgCount(args, sizeof...(A));
      // The explicit return type keeps a reference result a reference; a deduced one would copy
      // the object.
      auto call = [object](auto&&... xs) -> R {
        if constexpr (Traits::kStatic) {
          (void)object;
          return F(std::forward<decltype(xs)>(xs)...);
        } else {
          using C = typename Traits::Class;
          // The void pointer must hold the address of a T. It is cast to T first and then to the
          // declaring class, since with multiple inheritance the base part may lie at another
          // address than the whole object.
          return (static_cast<C*>(static_cast<T*>(object))->*F)(std::forward<decltype(xs)>(xs)...);
        }
      };
      if constexpr (std::is_void_v<R>) {
        CallWith<R, A...>(args, call);
        // An empty Boxed stands for the result of a void method.
        return Boxed();
      } else {
        return BoxResult<R>(CallWith<R, A...>(args, call));
      }
    }
  };
  using Fn = typename Traits::template Apply<Impl>;
};

}  // namespace tv::platform::detail
