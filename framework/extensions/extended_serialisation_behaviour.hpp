// Base of components whose engine serialisation is controlled per field. The
// markers are read by editor tooling only; the component adds nothing at run time.
#pragma once

#include "framework/json/serialise_attributes.hpp"
#include "framework/objects/framework_behaviour.hpp"

namespace tv::framework {

class ExtendedSerialisationBehaviour : public FrameworkBehaviour {
  TV_REFLECTABLE(ExtendedSerialisationBehaviour);

 public:
  using ISerialisationControl = framework::ISerialisationControl;
  using ExtendedAttribute = framework::ExtendedAttribute;
  using IgnorePrefabSerialisationAttribute = framework::IgnorePrefabSerialisationAttribute;
  using NullPrefabSerialisationAttribute = framework::NullPrefabSerialisationAttribute;

  ExtendedSerialisationBehaviour() = default;
};

}  // namespace tv::framework
