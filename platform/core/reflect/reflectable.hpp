// What a class header needs to take part in reflection: put TV_REFLECTABLE(T) in the
// class body and describe the members once in the type's .cpp with TV_TYPE ... TV_TYPE_END
// (platform/core/reflect/type_builder.hpp).
#pragma once

#include "platform/core/reflect/fwd.hpp"

// Declares the reflection entry and gives it access to private members and constructors.
// Leaves the access level of what follows unchanged.
#define TV_REFLECTABLE(T)                              \
  friend struct ::tv::platform::detail::DescribeAccess<T>; \
  friend class ::tv::platform::TypeBuilder<T>;          \
  static void TvDescribe(::tv::platform::TypeBuilder<T>& tv_b_)

// For a type whose class body cannot carry TV_REFLECTABLE (only its public members can be
// reflected): declare at namespace scope, in the type's namespace, in a header.
#define TV_DECLARE_EXTERNAL_TYPE(T) void TvDescribeExternal(::tv::platform::TypeBuilder<T>& tv_b_)
