/*
 * Registers the marker attributes with reflection so that they can be found on types and members
 * at run time. The second argument is the registered base: the name and enumeration markers sit
 * under SerialiseIncludeAttribute, as in C++, while markers that derive directly from
 * platform::Attribute give void. Constructor values are exposed as runtime fields.
 */
#include "framework/json/serialise_attributes.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(SerialiseIncludeAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(SerialiseNameAttribute, SerialiseIncludeAttribute, "Tarvolin")
  TV_RUNTIME_FIELD(Name)
TV_TYPE_END

TV_TYPE(SerialiseEnumerationAsStringAttribute, SerialiseIncludeAttribute, "Tarvolin")
  TV_RUNTIME_FIELD(Name)
  TV_RUNTIME_FIELD(LowerCase)
TV_TYPE_END

TV_TYPE(SerialiseIgnoreAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(SerialiseOptInAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(SerialisableTypeAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(SerialiseConstructorAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(SingleFieldClassAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(fieldName)
TV_TYPE_END

TV_TYPE(ExtendedAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(IgnorePrefabSerialisationAttribute, ExtendedAttribute, "Tarvolin")
TV_TYPE_END

TV_TYPE(NullPrefabSerialisationAttribute, ExtendedAttribute, "Tarvolin")
TV_TYPE_END

}  // namespace tv::framework
