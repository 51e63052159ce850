// Playback handles: completion and cancellation by the per-frame check, the
// release flag, Cancel on every call, and the loading window (a play asked for
// before the clip arrives, a cancel that withdraws the load).
#include <gtest/gtest.h>

#include "framework/startup/manager_root.hpp"
#include "media/tests/media_fixture.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::media::testing {
namespace {

using Kind = platform::AudioDeviceEvent::Kind;

class AudioHandleTest : public MediaFixture {
 protected:
  void SetUp() override {
    Start();
    speaker = platform::SceneObject::Create("Speaker");
  }
  std::shared_ptr<AudioSourceHandle> Make(bool playOnLoad, const std::string& clip = "hit") {
    auto handle = AudioSourceHandle::Create(framework::ManagerRoot::Find()->GetManager<framework::AssetManager>(),
                                            std::make_shared<AudioClipProperties>(clip, 0.f, false), speaker, 0.f,
                                            playOnLoad);
    handle->add_onCancel(platform::Delegate<void(IAudioHandle&)>(this, [this](IAudioHandle&) { ++cancels; }));
    handle->add_onComplete(platform::Delegate<void(IAudioHandle&)>(this, [this](IAudioHandle&) { ++completes; }));
    return handle;
  }
  std::size_t Starts() const {
    std::size_t n = 0;
    for (const auto& e : platform::AudioDevice::Of(platform::Engine::Current()).Events()) n += e.kind == Kind::Start;
    return n;
  }
  platform::SceneObject* speaker = nullptr;
  int cancels = 0, completes = 0;
};

TEST_F(AudioHandleTest, APlayThatEndsByItselfCompletesOnceAndCancelStillAnswersTrueEveryTime) {
  auto handle = Make(true);
  RunFor(1.0);
  EXPECT_EQ(Starts(), 1u);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(cancels, 0);
  EXPECT_TRUE(handle->Cancel());
  EXPECT_TRUE(handle->Cancel());
  EXPECT_EQ(cancels, 2);
  // Played again after it finished: registers again and completes again.
  handle->Play(0.f);
  RunFor(1.0);
  EXPECT_EQ(completes, 2);
}

TEST_F(AudioHandleTest, ASourceDestroyedWhilePlayingCancelsNotCompletes) {
  auto handle = Make(true);
  Step(3);
  ASSERT_TRUE(handle->IsPlaying());
  platform::DestroyNow(speaker);
  Step();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(handle->IsPlaying());
}

TEST_F(AudioHandleTest, TheReleaseFlagDecidesWhetherTheClipStaysAfterCancel) {
  for (bool release : {true, false}) {
    auto handle = Make(true);
    handle->properties()->releaseClipOnCancel = release;
    Step(3);
    ASSERT_NE(handle->audioSource(), nullptr);
    handle->Cancel();
    EXPECT_EQ(static_cast<bool>(handle->audioSource()->clip()), !release) << release;
  }
}

TEST_F(AudioHandleTest, CancellingWhileTheClipLoadsWithdrawsTheLoadAndALateClipNeverPlays) {
  auto handle = Make(true);
  EXPECT_FALSE(handle->ClipDelivered());
  EXPECT_TRUE(handle->Cancel());
  EXPECT_EQ(cancels, 1);  // once: the withdrawn load does not report again
  RunFor(0.5);
  EXPECT_FALSE(handle->ClipDelivered());
  EXPECT_EQ(handle->audioSource(), nullptr);
  EXPECT_EQ(Starts(), 0u);
  EXPECT_EQ(speaker->GetComponent<platform::AudioSource>(), nullptr);
  handle->Play(0.f);  // nothing to play on, and nothing breaks
  RunFor(0.2);
  EXPECT_EQ(Starts(), 0u);
  EXPECT_EQ(cancels, 1);
}

TEST_F(AudioHandleTest, APlayAskedForBeforeTheClipArrivesRunsOnArrivalWithWhatIsLeftOfItsDelay) {
  struct Case {
    float delay;
    bool startsOnArrival;
  };
  for (const Case& c : {Case{0.f, true}, Case{5.f, false}}) {
    platform::AudioDevice::Of(engine()).ClearEvents();
    auto handle = Make(false);
    handle->Play(c.delay);
    EXPECT_TRUE(handle->IsPlaying());  // requested: a pool must not hand it out again
    ASSERT_TRUE(engine().RunUntil([&] { return handle->ClipDelivered(); }, 1.0));
    Step();
    EXPECT_EQ(Starts(), c.startsOnArrival ? 1u : 0u) << c.delay;
    if (!c.startsOnArrival) {
      RunFor(4.0);
      EXPECT_EQ(Starts(), 0u);
      RunFor(1.0);
      EXPECT_EQ(Starts(), 1u);  // 5 s after the request, not after the arrival
    }
    handle->Cancel();
  }
}

TEST_F(AudioHandleTest, AParentGoneBeforeTheClipArrivesNeverPlaysNorReports) {
  auto handle = Make(true);
  handle->Play(0.f);
  platform::DestroyNow(speaker);
  RunFor(0.5);
  EXPECT_TRUE(handle->ClipDelivered());
  EXPECT_FALSE(handle->IsPlaying());
  EXPECT_EQ(Starts(), 0u);
  EXPECT_EQ(cancels + completes, 0);
}

}  // namespace
}  // namespace tv::media::testing
