// The animation suites' fixture: the engine with this library's types.
#pragma once

#include "platform/anim/register_types.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {

class AnimFixture : public EngineFixture {
 protected:
  AnimFixture() { anim::RegisterTypes(TypeRegistry::Instance()); }

  template <class T>
  T& Make(const char* name) {
    engine();
    return *SceneObject::Create(name)->AddComponent<T>();
  }
};

}  // namespace tv::platform::testing
