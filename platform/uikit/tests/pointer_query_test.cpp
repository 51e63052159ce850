// The pointer-over-interface query: no event system by default, the installed
// answer once a toolkit gives one, the default again when it is taken away.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/testing/engine_fixture.hpp"
#include "platform/uikit/pointer_query.hpp"

namespace tv::platform::testing {
namespace {

struct FakeEventSystem : IPointerOverInterface {
  bool HasEventSystem() const override { return present; }
  bool IsPointerOverObject(int pointerId) const override { return over.count(pointerId) > 0; }
  bool present = true;
  std::set<int> over;
};

class PointerQueryTest : public EngineFixture {};

TEST_F(PointerQueryTest, WithoutAnEventSystemNoPointerIsOverTheInterface) {
  engine();
  EXPECT_FALSE(PointerOverInterface::Of(engine()).Query().HasEventSystem());
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(0));
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(-1));
}

TEST_F(PointerQueryTest, AnInstalledEventSystemAnswersPerPointer) {
  auto events = std::make_shared<FakeEventSystem>();
  events->over = {1, -1};
  PointerOverInterface::Of(engine()).Install(events);
  EXPECT_TRUE(PointerOverInterface::IsPointerOverObject(1));
  EXPECT_TRUE(PointerOverInterface::IsPointerOverObject(-1));
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(0));
  // An event system that is gone answers nothing, whatever it last knew.
  events->present = false;
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(1));
  PointerOverInterface::Of(engine()).Install(nullptr);
  events->present = true;
  EXPECT_FALSE(PointerOverInterface::IsPointerOverObject(1));
}

}  // namespace
}  // namespace tv::platform::testing
