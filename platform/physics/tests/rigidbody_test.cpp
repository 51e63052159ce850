// Rigid bodies as a state model: kinematic bodies stay where their transform puts
// them; dynamic ones fall on fixed steps and take pushes from forces and explosions.
#include <gtest/gtest.h>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/physics/register_types.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class RigidbodyTest : public EngineFixture {
 protected:
  RigidbodyTest() {
    physics::RegisterTypes(TypeRegistry::Instance());
    body = SceneObject::Create("Crate")->AddComponent<Rigidbody>();
    body->transform().set_position({0, 10, 0});
  }

  // One frame of exactly one fixed step.
  void FixedFrame() { Frame(engine().Times().fixedDeltaTime); }

  Rigidbody* body = nullptr;
};

TEST_F(RigidbodyTest, ADynamicBodyFallsOnEachFixedStepAndAKinematicOneStays) {
  FixedFrame();
  const float step = engine().Times().fixedDeltaTime;
  EXPECT_NEAR(body->velocity.y, -9.81f * step, 1e-5f);
  EXPECT_NEAR(body->transform().position().y, 10.f - 9.81f * step * step, 1e-5f);

  body->isKinematic = true;
  const Vector3 held = body->transform().position();
  for (int i = 0; i < 5; ++i) FixedFrame();
  EXPECT_EQ(body->transform().position(), held);

  body->isKinematic = false;
  body->useGravity = false;
  body->velocity = Vector3::zero;
  for (int i = 0; i < 5; ++i) FixedFrame();
  EXPECT_EQ(body->transform().position(), held) << "without gravity and velocity nothing moves";
}

TEST_F(RigidbodyTest, AnExplosionPushesAwayFromItsCentreLessWithDistance) {
  body->useGravity = false;
  struct Case {
    Vector3 centre;
    float expectedSpeed;  // force x falloff x step / mass
  };
  const float step = engine().Times().fixedDeltaTime;
  const Case cases[] = {
      {{-2, 10, 0}, 500.f * 0.8f * step},  // 2 of 10 units away
      {{0, 5, 0}, 500.f * 0.5f * step},    // 5 below: straight up
      {{12, 10, 0}, 0.f},                  // outside the radius
  };
  for (const Case& c : cases) {
    body->velocity = Vector3::zero;
    body->AddExplosionForce(500, c.centre, 10);
    EXPECT_NEAR(body->velocity.magnitude(), c.expectedSpeed, 1e-3f);
    if (c.expectedSpeed > 0) {
      const Vector3 away = (body->transform().position() - c.centre).normalized();
      EXPECT_NEAR(Vector3::Dot(body->velocity.normalized(), away), 1.f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(body->lastExplosion().force, 500.f);
    EXPECT_EQ(body->lastExplosion().position, c.centre);
  }
  EXPECT_EQ(body->explosionCount(), 3) << "every explosion is recorded, reaching or not";

  body->isKinematic = true;
  body->velocity = Vector3::zero;
  body->AddExplosionForce(500, {-2, 10, 0}, 10);
  EXPECT_EQ(body->velocity, Vector3::zero) << "a kinematic body takes no push";
}

}  // namespace
}  // namespace tv::platform::testing
