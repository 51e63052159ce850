/*
 * Sets up what the REST tests share: a scene whose initialiser acquires the managers during one
 * frame, after which they are copied into the fixture, plus helpers that make a client and step
 * the engine until a sent request ends.
 */
#include "online/tests/rest_test_support.hpp"

#include "platform/engine/engine.hpp"

namespace tv::online::testing {

TV_TYPE(WaterfallData, void, "Tarvolin.Tests")
  TV_FIELD(id)
  TV_FIELD(name)
TV_TYPE_END

RestTest::RestTest() {
  platform::TypeRegistry::Instance().Add<WaterfallData>();
  platform::Scene& scene = engine().CreateScene("RestScene");
  engine().SetActiveScene(scene);
  initialiser = platform::SceneObject::CreateIn(scene, "Initialiser")->AddComponent<RestInitialiser>();
  // OnInitialise runs during this frame; until then the initialiser's manager pointers are null.
  Frame();
  rest = initialiser->rest;
  sessions = initialiser->sessions;
}

std::shared_ptr<IResponse> RestTest::Fetch(const std::shared_ptr<RestManager::IRequest>& request) {
  std::shared_ptr<IResponse> response;
  bool cancelled = false;
  request->Send([&](const std::shared_ptr<IResponse>& arrived) { response = arrived; }, [&] { cancelled = true; });
  // A cancel also ends the wait, so that null is returned without running into the time limit.
  EXPECT_TRUE(Until([&] { return response != nullptr || cancelled; }));
  return response;
}

std::shared_ptr<RestManager::IClient> RestTest::Client(const std::string& url) {
  return rest->CreateClient(url, RestManager::SubSystem::HttpLibrary, false);
}

}  // namespace tv::online::testing
