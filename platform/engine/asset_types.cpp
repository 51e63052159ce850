/*
 * Describes the asset-side engine types to the type registry: the two TV_TYPE blocks give the
 * entries for a class and an interface without listing members, and the register function adds
 * them, then two generic struct definitions and a built-in class.
 */
#include "platform/engine/asset_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/authored_event.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/engine/text_asset.hpp"

namespace tv::platform {

TV_TYPE(TextAsset, Object, "Engine")
TV_TYPE_END

TV_TYPE(ISerialisationCallbacks, void, "Engine", TV_INTERFACE)
TV_TYPE_END

namespace engine {

void RegisterAssetTypes(TypeRegistry& r) {
  r.Add<TextAsset>();
  r.Add<ISerialisationCallbacks>();
  r.AddGenericDefinition<Ref>("Ref`1", "Engine").Kind(TypeKind::Struct);
  r.AddGenericDefinition<AssetRef>("AssetRef`1", "Engine").Kind(TypeKind::Struct);
  r.AddBuiltin<AuthoredEvent>("AuthoredEvent", "Engine", TypeKind::Class, false);
}

}  // namespace engine
}  // namespace tv::platform
