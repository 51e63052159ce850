// The reflection registry: include this wherever types are registered, looked up,
// constructed, invoked or their fields read and written.
#pragma once

#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/codec.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/core/reflect/type_builder.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"
