/*
 * Adds the inspector markers and the serialisation base component to the type registry, and holds
 * that component's reflection block.
 */
#include "framework/extensions/register_extension_types.hpp"

#include "framework/extensions/extended_serialisation_behaviour.hpp"
#include "framework/extensions/inspector_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

// The block is empty because the class declares no fields of its own.
TV_TYPE(ExtendedSerialisationBehaviour, FrameworkBehaviour, "Tarvolin")
TV_TYPE_END

void RegisterExtensionTypes(platform::TypeRegistry& r) {
  r.Add<LabelAttribute>();
  r.Add<ReadOnlyInInspectorAttribute>();
  r.Add<DisabledInInspectorAttribute>();
  r.Add<EmbeddedDataObjectAttribute>();
  r.Add<EnumerationFlagsAttribute>();
  r.Add<EnumerationStringAttribute>();
  r.Add<IdentifierStringAttribute>();
  r.Add<ExtendedSerialisationBehaviour>();
}

}  // namespace tv::framework
