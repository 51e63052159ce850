// The one instantiation of the reflection helpers for the built-in kinds.
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

// These lines are written out by hand, so a kind added to TV_REFLECT_BUILTIN_KINDS_ also needs its
// own line here.
template const ValueCodec& ValueCodecOf<bool>();
template const ValueCodec& ValueCodecOf<std::int8_t>();
template const ValueCodec& ValueCodecOf<std::uint8_t>();
template const ValueCodec& ValueCodecOf<std::int16_t>();
template const ValueCodec& ValueCodecOf<std::uint16_t>();
template const ValueCodec& ValueCodecOf<std::int32_t>();
template const ValueCodec& ValueCodecOf<std::uint32_t>();
template const ValueCodec& ValueCodecOf<std::int64_t>();
template const ValueCodec& ValueCodecOf<std::uint64_t>();
template const ValueCodec& ValueCodecOf<float>();
template const ValueCodec& ValueCodecOf<double>();
template const ValueCodec& ValueCodecOf<std::string>();

namespace detail {
// Supplies the definitions that the extern template lines in invoke.hpp promise. Both sides expand
// one list, so a new kind gets both halves; without this expansion those references would not
// link.
#define TV_REFLECT_INSTANTIATE_(T)  \
  template struct ValueOps<T>;      \
  template const TypeInfo* ResolveType<T>(bool);
TV_REFLECT_BUILTIN_KINDS_(TV_REFLECT_INSTANTIATE_)
#undef TV_REFLECT_INSTANTIATE_
}  // namespace detail

}  // namespace tv::platform
