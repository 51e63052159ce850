// The game manager's small collaborators: the offer button's press and
// visibility, the scene transition's timing, and the skin list with its
// stored choice and video counts.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/hud/advert_ui_controller.hpp"
#include "game/hud/transition_controller.hpp"
#include "game/skins/skin_controller.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using RewardType = AdvertUiController::RewardType;

// Boots without naming a scene, so each test creates the objects it works on, and no authored
// content can disturb the counts.
class HudAndSkinsTest : public platform::testing::EngineFixture {
 protected:
  HudAndSkinsTest() { Boot(); }

  template <class T>
  T& Component(const std::string& name) {
    // Every call makes a new scene object, even for a repeated name. The reference points at the
    // component on that object and lives no longer than it does.
    return *platform::SceneObject::Create(name)->AddComponent<T>();
  }
};

// ---- the offer button --------------------------------------------------------------------------

TEST_F(HudAndSkinsTest, TheButtonShowsOnlyTheTenOffersAndAPressReportsTheTypeOnceThenHides) {
  auto& button = Component<AdvertUiController>("OfferButton");
  std::vector<RewardType> pressed;
  button.rewardPressed += [&](RewardType type) { pressed.push_back(type); };

  // Random and Vip are offered to the button like any other type, but must leave it hidden.
  for (RewardType type : {RewardType::Random, RewardType::Vip}) {
    button.DetermineAdvert(type, std::nullopt);
    EXPECT_FALSE(button.Showing());
  }
  button.RewardPressed();
  EXPECT_THAT(pressed, IsEmpty()) << "a hidden button cannot be pressed";

  button.DetermineAdvert(RewardType::Offer7, tmpl::ExperimentMode::ZonesHigherCost);
  ASSERT_TRUE(button.Showing());
  EXPECT_TRUE(button.Interactable());
  EXPECT_EQ(button.currentRewardType, RewardType::Offer7);
  button.RewardPressed();
  // The first press has already hidden the button, so the second finds nothing to press and the
  // recorded list keeps a single entry.
  button.RewardPressed();
  EXPECT_THAT(pressed, ElementsAre(RewardType::Offer7));
  EXPECT_FALSE(button.Showing());
  EXPECT_FALSE(button.Interactable());
}

TEST_F(HudAndSkinsTest, AButtonMadeNotInteractableIgnoresPressesUntilMadeInteractableAgain) {
  auto& button = Component<AdvertUiController>("OfferButton");
  int pressed = 0;
  button.rewardPressed += [&](RewardType) { ++pressed; };
  button.DetermineAdvert(RewardType::Offer1, std::nullopt);
  // Showing and being interactable are separate states: the ignored press neither hides the button
  // nor uses up the offer, so the press after re-enabling still counts.
  button.ToggleInteractable(false);
  button.RewardPressed();
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(button.Showing()) << "still on screen while a scene loads";
  button.ToggleInteractable(true);
  button.RewardPressed();
  EXPECT_EQ(pressed, 1);
}

// ---- the transition ----------------------------------------------------------------------------

TEST_F(HudAndSkinsTest, ATransitionFiresItsTriggerAndCompletesHalfAGameSecondLater) {
  auto& transition = Component<TransitionController>("Transition");
  auto controller = platform::DataObject::CreateInstance<platform::AnimatorController>();
  // The animator needs a controller that declares the four triggers by name, so that the test can
  // ask which one the transition set.
  for (const char* trigger : {"ShowRight", "ShowLeft", "HideRight", "HideLeft"})
    controller->parameters.push_back({trigger, platform::AnimatorControllerParameterType::Trigger, 0, 0, false});
  auto* animator = transition.sceneObject().AddComponent<platform::Animator>();
  animator->set_runtimeAnimatorController(controller);
  transition.transitionAnimator = animator;

  std::vector<std::string> done;
  transition.ShowTransition(true, [&] { done.push_back("shown"); });
  EXPECT_TRUE(animator->IsTriggerSet("ShowRight"));
  EXPECT_FALSE(animator->IsTriggerSet("ShowLeft"));
  // 0.45 s stays just short of the half second and the further 0.1 s makes 0.55 s, so the callback
  // is pinned between the two.
  RunFor(0.45);
  EXPECT_THAT(done, IsEmpty());
  RunFor(0.1);
  EXPECT_THAT(done, ElementsAre("shown"));

  // The flag picks the side: true set ShowRight above, false sets HideLeft here. The callback's
  // half second counts from this call.
  transition.HideTransition(false, [&] { done.push_back("hidden"); });
  EXPECT_TRUE(animator->IsTriggerSet("HideLeft"));
  RunFor(0.55);
  EXPECT_THAT(done, ElementsAre("shown", "hidden"));
}

TEST_F(HudAndSkinsTest, ATransitionWithoutItsAnimatorStillCompletes) {
  auto& transition = Component<TransitionController>("Transition");
  int done = 0;
  transition.HideTransition(true, [&] { ++done; });
  // Started while the first transition is still pending and with no callback. The count of one
  // shows that the empty callback is tolerated and that the earlier one is still called.
  transition.ShowTransition(true, nullptr);
  RunFor(0.55);
  EXPECT_EQ(done, 1);
}

// ---- skins -------------------------------------------------------------------------------------

class SkinControllerTest : public HudAndSkinsTest {
 protected:
  // With the default of three videos a skin starts locked; pass 0 for one that is unlocked from
  // the beginning.
  static SkinData Skin(const std::string& id, std::int32_t videos = 3) {
    SkinData skin;
    skin.skinId = id;
    skin.numberOfRvsToUnlock = videos;
    return skin;
  }
};

TEST_F(SkinControllerTest, AFreshInstallHasTheDefaultSkinActiveAndEveryCountAtZero) {
  auto& skins = Component<SkinController>("Skins");
  skins.skins = {Skin("default", 0), Skin("gold")};
  skins.Init();
  ASSERT_NE(skins.GetActiveSkin(), nullptr);
  EXPECT_EQ(skins.GetActiveSkin()->skinId, "default");
  EXPECT_TRUE(skins.skins[0].Unlocked()) << "no video needed";
  EXPECT_EQ(skins.skins[1].NumberOfVideosWatched(), 0);
  EXPECT_FALSE(skins.skins[1].Unlocked());
}

TEST_F(SkinControllerTest, TheStoredSkinIsActiveTheLastOfTheListWithItsIdAndAnUnknownOneLeavesNone) {
  engine().Prefs().SetString(SkinController::ActiveSkinKey, "gold");
  auto& skins = Component<SkinController>("Skins");
  skins.skins = {Skin("gold"), Skin("default"), Skin("gold")};
  skins.Init();
  // Compares addresses, not ids: records 0 and 2 are both "gold", and the later one must win.
  EXPECT_EQ(skins.GetActiveSkin(), &skins.skins[2]);

  // The choice is changed before the second controller's Init, which is where the stored id is
  // matched against the list.
  engine().Prefs().SetString(SkinController::ActiveSkinKey, "renamed");
  auto& other = Component<SkinController>("OtherSkins");
  other.skins = {Skin("default")};
  other.Init();
  EXPECT_EQ(other.GetActiveSkin(), nullptr);
}

TEST_F(SkinControllerTest, ApplyingAndWatchingAreStoredAndSavedAtOnce) {
  auto& skins = Component<SkinController>("Skins");
  skins.skins = {Skin("default", 0), Skin("ninja", 2)};
  skins.Init();
  // A copy of the record, as the game manager keeps one.
  const SkinData copy = skins.skins[1];
  skins.ApplySkin(copy);
  EXPECT_EQ(skins.GetActiveSkin(), &skins.skins[1]) << "the list's own record becomes active";
  // The key is spelled out here instead of taken from the constant, so that renaming it, which
  // would lose the choices players have stored, fails the test.
  EXPECT_EQ(engine().Prefs().GetString("active_skin"), "ninja");
  EXPECT_FALSE(engine().Prefs().HasUnsavedChanges());

  // The count is stored under the skin id followed by "numberOfRvs". Two videos watched of the two
  // needed unlock the skin, also for the copy taken before the count changed.
  skins.skins[1].SetNumberOfVideosWatched(2);
  EXPECT_EQ(engine().Prefs().GetInt("ninjanumberOfRvs"), 2);
  EXPECT_FALSE(engine().Prefs().HasUnsavedChanges());
  EXPECT_TRUE(copy.Unlocked()) << "counts are kept by id, so every copy sees them";
}

}  // namespace
}  // namespace tv::game::testing
