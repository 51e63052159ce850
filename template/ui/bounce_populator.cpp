/*
 * Drives a clip player from the animation a bounce node asks for. Setup finds or adds the player
 * and loads the clips; each Refresh then compares the node's value with currentAnimation, starts
 * or stops a clip, reports a finished one and corrects the playing speed. startedPlaying links
 * Play to the later report, while wasPlaying carries a bounce across a disable and enable.
 */
#include "template/ui/bounce_populator.hpp"

#include <array>
#include <cctype>
#include <limits>
#include <string>

#include "framework/device/time_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

// Only the node is a reflected field. The player, the clip map and the flags are run-time state.
TV_TYPE(UiBouncePopulator, ui::UiPopulator, "Tarvolin.Template")
  TV_FIELD(bounceData)
TV_TYPE_END

namespace {

using Animation = UiBouncePopulator::Animation;

// Used as an array size, so it holds only while SassyWiggle has the highest value. A member added
// after it would index past the end of the name table.
constexpr std::size_t kAnimationCount = static_cast<std::size_t>(Animation::SassyWiggle) + 1;

// Built once: the per-frame speed update looks the playing state up by name.
const std::array<std::string, kAnimationCount>& ClipNames() {
  static const std::array<std::string, kAnimationCount> names = [] {
    std::array<std::string, kAnimationCount> built;
    for (Animation animation : platform::EnumValues<Animation>()) {
      std::string name = UiBouncePopulator::kClipNamePrefix;
      // The cast to unsigned char is needed because tolower is undefined for negative values.
      // SassyWiggle becomes "animation_bounce_sassywiggle".
      for (char c : platform::EnumToString(animation)) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      built[static_cast<std::size_t>(animation)] = name;
    }
    return built;
  }();
  return names;
}

}  // namespace

// A value outside the enumeration gives an empty name instead of reading past the table.
std::string UiBouncePopulator::ClipName(Animation animation) {
  const std::size_t index = static_cast<std::size_t>(animation);
  return index < kAnimationCount ? ClipNames()[index] : std::string();
}

void UiBouncePopulator::Register(ui::UiDataStorageNode* node) { bounceData = ui::BindNode<UiDataStorageNodeBounce>(node); }

bool UiBouncePopulator::Setup() {
  if (!bounceData) return false;
  // An object carries one clip player: one already there (a button's click) plays the bounces too.
  platform::ClipPlayer* player = GetComponent<platform::ClipPlayer>();
  if (player == nullptr) {
    player = sceneObject().AddComponent<platform::ClipPlayer>();
    // Set only on a player added here, so that nothing starts before Play asks for it; a player
    // already on the object keeps its own setting.
    player->playAutomatically = false;
  }
  animation = platform::Ref<platform::ClipPlayer>(player);
  platform::Resources& resources = platform::Engine::Current().GetResources();
  for (Animation member : platform::EnumValues<Animation>()) {
    const std::string& name = ClipNames()[static_cast<std::size_t>(member)];
    platform::AssetRef<platform::AnimationClip> clip = resources.Load<platform::AnimationClip>(kClipPrefix + name);
    if (clip) player->AddClip(clip, name);
    // A clip that didn't load is stored as well; Play finds the empty entry and stops the bounce.
    animationMap[member] = clip;
  }
  return true;
}

void UiBouncePopulator::Play(Animation value) {
  platform::ClipPlayer* player = animation.get();
  if (player == nullptr) return;
  const auto found = animationMap.find(value);
  if (found == animationMap.end() || !found->second) {
    Stop();
    return;
  }
  // From the start, whatever was playing.
  Stop();
  const std::string& name = ClipNames()[static_cast<std::size_t>(value)];
  if (player->GetState(name) == nullptr) player->AddClip(found->second, name);
  // Set only when the player accepts the clip, so a refused start is never reported as finished.
  if (player->Play(name)) startedPlaying = true;
}

// The order matters: every bounce state is rewound, Sample applies that first-frame pose to the
// widget, and only then does the player stop. Without the sample the widget would stay frozen in
// mid-bounce.
void UiBouncePopulator::Stop() {
  platform::ClipPlayer* player = animation.get();
  if (player == nullptr || !player->isPlaying()) return;
  for (const std::string& name : ClipNames()) {
    if (platform::AnimationState* state = player->GetState(name)) state->set_time(0);
  }
  player->Sample();
  player->Stop();
}

void UiBouncePopulator::Refresh() {
  UiDataStorageNodeBounce* node = bounceData.get();
  if (node == nullptr) return;
  if (node->animation.Assigned()) {
    const Animation value = node->animation.Value();
    if (!currentAnimation || *currentAnimation != value || node->Restart) {
      currentAnimation = value;
      Play(value);
    }
  } else {
    // Forgetting the value makes the same animation count as new when the node is assigned it
    // again.
    currentAnimation.reset();
    Stop();
  }
  platform::ClipPlayer* player = animation.get();
  if (player == nullptr) return;
  if (startedPlaying && !player->isPlaying()) {
    // Cleared before the handler runs, so one start gives one report even if the handler leads
    // back here.
    startedPlaying = false;
    if (!node->finishedAction.IsEmpty()) node->finishedAction.Invoke();
    // A handler may have unbound or destroyed this populator.
    player = animation.get();
    if (player == nullptr || !bounceData) return;
  }
  const float frameTime = platform::Time::DeltaTime();
  // The negated comparison turns away zero and NaN alike, so a frame without game time leaves the
  // speed alone instead of dividing by zero.
  if (!currentAnimation || !player->isPlaying() || !(frameTime > std::numeric_limits<float>::denorm_min())) return;
  ui::UiManager* manager = bounceData->Manager();
  const float uiTime = manager ? manager->DeltaTime() : framework::TimeHelper::CappedUnscaledDeltaTime();
  const std::size_t index = static_cast<std::size_t>(*currentAnimation);
  if (index >= kAnimationCount) return;
  // The player advances by game time multiplied by speed. With a UI step of 0.02 and a frame time
  // of 0.01 the speed is 2, and the clip moves 0.02, as the UI's clock did.
  if (platform::AnimationState* state = player->GetState(ClipNames()[index])) state->set_speed(uiTime / frameTime);
}

void UiBouncePopulator::OnDisable() {
  platform::ClipPlayer* player = animation.get();
  // Read before the base class handles the disable, while the player's state is still the one to
  // remember.
  wasPlaying = player != nullptr && player->isPlaying();
  ui::UiPopulator::OnDisable();
}

void UiBouncePopulator::OnEnable() {
  ui::UiPopulator::OnEnable();
  if (!wasPlaying || !currentAnimation) return;
  wasPlaying = false;
  platform::ClipPlayer* player = animation.get();
  const std::size_t index = static_cast<std::size_t>(*currentAnimation);
  if (player != nullptr && index < kAnimationCount && player->GetState(ClipNames()[index]) != nullptr) {
    // Calls the player directly, because this class's Play would first rewind a bounce that is
    // still playing and would set startedPlaying again.
    player->Play(ClipNames()[index]);
  }
}

}  // namespace tv::tmpl
