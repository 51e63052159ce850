/*
 * Adds the spline and motion types to the registry the caller passes in, which makes them
 * available to reflection.
 */
#include "framework/motion/register_motion_types.hpp"

#include "framework/motion/hermite_spline3.hpp"
#include "framework/motion/newtonian_motion.hpp"
#include "framework/motion/spline_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterMotionTypes(platform::TypeRegistry& r) {
  r.Add<HermiteSpline3>();
  r.Add<SplineHelper>();
  r.Add<NewtonianMotion>();
}

}  // namespace tv::framework
