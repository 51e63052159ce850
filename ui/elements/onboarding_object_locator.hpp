// How an onboarding guide finds a panel element: by an identifier, then the
// scene object, transform or component that element stands for.
//
//   auto* locator = dynamic_cast<IOnboardingObjectLocator*>(component);
//   if (locator && locator->Id() == "upgrade_button") Point(locator->GetLinkedTransform());
#pragma once

#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/transform.hpp"

namespace tv::ui {

class IOnboardingObjectLocator {
  TV_REFLECTABLE(IOnboardingObjectLocator);

 public:
  virtual ~IOnboardingObjectLocator() = default;

  virtual std::string Id() const = 0;
  // None when the element has no component.
  virtual platform::SceneObject* GetLinkedSceneObject() const = 0;
  virtual platform::Transform* GetLinkedTransform() const = 0;
  virtual platform::Component* GetLinkedComponent() const = 0;

  // The linked component as a T: none without one, InvalidCastException for another kind.
  template <class T>
  T* GetLinkedComponent() const {
    platform::Component* component = GetLinkedComponent();
    if (component == nullptr) return nullptr;
    auto* typed = dynamic_cast<T*>(component);
    if (typed == nullptr) throw InvalidCastException("Specified cast is not valid.");
    return typed;
  }
};

}  // namespace tv::ui
