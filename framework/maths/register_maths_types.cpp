/*
 * Adds the maths, geometry and layout types to the registry it is given, in one call. It also
 * holds the type entries of three static classes that have no source file of their own to carry
 * them. A new type needs both an entry and a line in RegisterMathsTypes.
 */
#include "framework/maths/register_maths_types.hpp"

#include "framework/maths/angle.hpp"
#include "framework/maths/binary_search.hpp"
#include "framework/maths/bit_field.hpp"
#include "framework/maths/collider_helper.hpp"
#include "framework/maths/dummy_locator.hpp"
#include "framework/maths/gui_helper.hpp"
#include "framework/maths/mathf_helper.hpp"
#include "framework/maths/normal.hpp"
#include "framework/maths/quaternion_extensions.hpp"
#include "framework/maths/rect_extensions.hpp"
#include "framework/maths/screen_size_helper.hpp"
#include "framework/maths/transform_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

// The static classes that live wholly in their headers.
TV_TYPE(QuaternionExtensions, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(MathfHelper, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(IEnumerableBinarySearch, void, "Tarvolin")
TV_TYPE_END

void RegisterMathsTypes(platform::TypeRegistry& r) {
  // Angles, normals and locators.
  r.Add<Angle>();
  r.Add<EulerAngles>();
  r.Add<Normal>();
  r.Add<QuaternionExtensions>();
  // Both interfaces are added ahead of DummyLocator, whose type entry lists them.
  r.Add<ILocator>();
  r.Add<IMutableLocator>();
  r.Add<DummyLocator>();
  // Geometry and layout helpers.
  const platform::TypeInfo& screenSize = r.Add<ScreenSizeHelper>();
  // The enum is nested in ScreenSizeHelper, so it is added with the type info returned for that
  // class, which must therefore come first.
  r.AddEnum<ScreenSizeHelper::AspectRatio>(screenSize);
  r.Add<RectExtensions>();
  r.Add<RectHelper>();
  r.Add<MathfHelper>();
  r.Add<IEnumerableBinarySearch>();
  r.Add<ColliderHelper>();
  r.Add<BitField>();
  r.Add<TransformHelper>();
  r.Add<GuiHelper>();
}

}  // namespace tv::framework
