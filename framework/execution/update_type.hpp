// What per-frame work is, to the frame loop: the pass it runs in, whether it
// wants to run again, and the callback itself.
#pragma once

#include <cstdint>
#include <string>

#include "framework/reflection/debug_string.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

enum class UpdateType : std::int32_t {
  PerFrame = 0,   // once per rendered frame
  LateFrame = 1,  // late in each frame, after all per-frame work
  FixedStep = 2,  // each fixed physics step
};
TV_ENUM(UpdateType, PerFrame, LateFrame, FixedStep)

enum class UpdateState : std::int32_t {
  Updating = 0,  // call again at the next pass
  Finished = 1,  // stop
};
TV_ENUM(UpdateState, Updating, Finished)

// Two update callbacks are equal when they are bound to the same object and
// the same method; removal from a collection relies on that.
using UpdateDelegate = platform::Delegate<UpdateState()>;

// Number of update types; valid values are 0 .. kUpdateTypeCount - 1.
inline constexpr int kUpdateTypeCount = 3;
constexpr bool IsKnownUpdateType(UpdateType type) {
  return static_cast<std::int32_t>(type) >= 0 && static_cast<std::int32_t>(type) < kUpdateTypeCount;
}

namespace execution_detail {
// KeyNotFoundException for a map of update types without that key.
[[noreturn]] void ThrowKeyNotFound(UpdateType updateType);
}  // namespace execution_detail

template <>
struct DebugStringFormatter<UpdateType> {
  static std::string Format(UpdateType value) { return platform::EnumToString(value); }
};
template <>
struct DebugStringFormatter<UpdateState> {
  static std::string Format(UpdateState value) { return platform::EnumToString(value); }
};
// A callback shows its kind; the method it is bound to has no name at run time.
template <>
struct DebugStringFormatter<UpdateDelegate> {
  static std::string Format(const UpdateDelegate& value) { return value.IsEmpty() ? "null" : "[UpdateDelegate]"; }
};

}  // namespace tv::framework
