#include "platform/engine/asset_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/authored_event.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/engine/transform.hpp"

namespace tv::platform {

TV_TYPE(Object, void, "Engine", TV_ABSTRACT)
  TV_PROPERTY(name, &Object::name, &Object::set_name)
  TV_PROPERTY(InstanceId, &Object::InstanceId, nullptr)
TV_TYPE_END

TV_TYPE(Component, Object, "Engine", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(Behaviour, Component, "Engine", TV_ABSTRACT)
  TV_PROPERTY(enabled, &Behaviour::enabled, &Behaviour::set_enabled)
TV_TYPE_END

TV_TYPE(Transform, Component, "Engine")
  TV_PROPERTY(localPosition, &Transform::localPosition, &Transform::set_localPosition)
  TV_PROPERTY(localRotation, &Transform::localRotation, &Transform::set_localRotation)
  TV_PROPERTY(localScale, &Transform::localScale, &Transform::set_localScale)
  TV_PROPERTY(localEulerAngles, &Transform::localEulerAngles, &Transform::set_localEulerAngles)
  TV_PROPERTY(position, &Transform::position, &Transform::set_position)
  TV_PROPERTY(rotation, &Transform::rotation, &Transform::set_rotation)
TV_TYPE_END

TV_TYPE(SceneObject, Object, "Engine")
  TV_METHOD(SetActive)
TV_TYPE_END

TV_TYPE(DataObject, Object, "Engine", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(TextAsset, Object, "Engine")
TV_TYPE_END

TV_TYPE(ISerialisationCallbacks, void, "Engine", TV_INTERFACE)
TV_TYPE_END

namespace engine {

void RegisterAssetTypes(TypeRegistry& r) {
  r.Add<Object>();
  r.Add<Component>();
  r.Add<Behaviour>();
  r.Add<Transform>();
  r.Add<SceneObject>();
  r.Add<DataObject>();
  r.Add<TextAsset>();
  r.Add<ISerialisationCallbacks>();
  r.AddGenericDefinition<Ref>("Ref`1", "Engine").Kind(TypeKind::Struct);
  r.AddGenericDefinition<AssetRef>("AssetRef`1", "Engine").Kind(TypeKind::Struct);
  r.AddBuiltin<AuthoredEvent>("AuthoredEvent", "Engine", TypeKind::Class, false);
}

}  // namespace engine
}  // namespace tv::platform
