/*
 * Registers the two locator interfaces and DummyLocator with its three constructors, and works out
 * forward from the stored rotation at each call, so it needs no update when the rotation is set.
 */
#include "framework/maths/dummy_locator.hpp"

#include "framework/maths/quaternion_extensions.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(ILocator, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(IMutableLocator, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(DummyLocator, void, "Tarvolin", TV_INTERFACES(IMutableLocator, ILocator))
  TV_CTOR(platform::Vector3)
  TV_CTOR(platform::Vector3, platform::Quaternion)
  TV_CTOR(platform::Vector3, platform::Quaternion, platform::Vector3)
TV_TYPE_END

Normal DummyLocator::forward() const { return QuaternionExtensions::GetForward(rotation_); }

}  // namespace tv::framework
