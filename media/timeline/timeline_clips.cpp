/*
 * Implements timeline clips as pairs of an authored asset and the behaviour it creates. Creation
 * resolves the asset's scene references through the graph's resolver and hands the results to the
 * behaviour's Setup; from then on the behaviour works from its own members. One-shot clips act
 * when play starts, while the bars and the two fades also compute their look from the frame's
 * time. An asset returns a behaviour even when a reference does not resolve, so the behaviours
 * check what they hold before using it.
 */
#include "media/timeline/timeline_clips.hpp"

#include <algorithm>

#include "framework/root/hierarchy_helper.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"

namespace tv::media {

using platform::Color;
using platform::Curve;
using platform::Keyframe;
using platform::Mathf;

TV_TYPE(tv::media::AnimatorEnablePlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
  TV_FIELD(toEnable)
TV_TYPE_END

TV_TYPE(tv::media::CutsceneBarsPlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
  TV_FIELD(easingDuration)
  TV_FIELD(slideIn)
  TV_FIELD(slideOut)
TV_TYPE_END

TV_TYPE(tv::media::DestroyObjectsPlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(tv::media::FadeToBlackPlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
  TV_FIELD(sourceColor)
  TV_FIELD(destinationColor)
  TV_FIELD(resetColor)
  TV_FIELD(fadeCurve)
TV_TYPE_END

TV_TYPE(tv::media::FadeTypewritePlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
  TV_FIELD(text)
  TV_FIELD(sampleText)
TV_TYPE_END

TV_TYPE(tv::media::LegacyAnimationPlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
  TV_FIELD(animationName)
TV_TYPE_END

TV_TYPE(tv::media::NotificationTriggerPlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
TV_TYPE_END

TV_TYPE(tv::media::SetAnimatorStatePlayableAsset, tv::platform::PlayableAsset, "Tarvolin")
  TV_FIELD(initialised)
  TV_FIELD(arraySize)
TV_TYPE_END

// ---- animator enable --------------------------------------------------------

void AnimatorEnablePlayable::Setup(platform::Animator* animator, bool enable) {
  animatorBehaviour = platform::Ref<platform::Animator>(animator);
  toEnable = enable;
}

void AnimatorEnablePlayable::OnBehaviourPlay(const PlayableFrame&) {
  // Looked up at play time, as the animator may be missing by then even if it was there at setup.
  if (auto* animator = animatorBehaviour.get()) animator->set_enabled(toEnable);
}

std::unique_ptr<platform::PlayableBehaviour> AnimatorEnablePlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<AnimatorEnablePlayable>();
  // Without an animator Setup is skipped, and the behaviour keeps an empty reference that its play
  // step passes over.
  if (auto* animator = animatorBehaviour.Resolve(&graph.resolver())) behaviour->Setup(animator, toEnable);
  return behaviour;
}

// ---- cutscene bars ----------------------------------------------------------

void CutsceneBarsPlayable::Setup(EaseType ease, platform::RectTransform* top, platform::RectTransform* bottom,
                                 float easingDuration, bool in, bool out) {
  easeType = ease;
  topBar = platform::Ref<platform::RectTransform>(top);
  bottomBar = platform::Ref<platform::RectTransform>(bottom);
  duration = easingDuration;
  slideIn = in;
  slideOut = out;
  valid = topBar && bottomBar;
  if (valid) {
    // Measured once here, so a bar resized later still slides by its old height.
    topHeight = topBar->rect().height;
    bottomHeight = bottomBar->rect().height;
  }
}

void CutsceneBarsPlayable::SetActive(bool active) {
  // The bars root: the top bar's parent.
  if (!topBar) return;
  // Switching the shared parent shows or hides both bars at once, along with anything else under
  // it.
  if (platform::SceneObject* root = topBar->sceneObject().parent()) root->SetActive(active);
}

void CutsceneBarsPlayable::ResetPosition() {
  for (auto* bar : {topBar.get(), bottomBar.get()}) {
    // Zero is the in-view position that ProcessFrame slides to and from; x is kept as laid out.
    if (bar) bar->set_anchoredPosition({bar->anchoredPosition().x, 0});
  }
}

void CutsceneBarsPlayable::OnBehaviourPlay(const PlayableFrame&) {
  if (!valid) return;
  SetActive(true);
  ResetPosition();
}

void CutsceneBarsPlayable::OnBehaviourPause(const PlayableFrame&) {
  if (!valid) return;
  SetActive(false);
  // Runs after the bars are hidden, so the jump back from the slid-out position is not seen.
  ResetPosition();
}

// The offset h is 1 when a bar is fully out and 0 when in view. It depends on u, the time since
// the start or, near the end, the time left. For a 5 second clip with a duration of 1 and
// EaseInOut, t = 0.25 gives h = 0.75, eased to 0.75 * 2.5 - 1 = 0.875; t = 4.75 gives the same, on
// the way out.
void CutsceneBarsPlayable::ProcessFrame(const PlayableFrame& frame) {
  if (!valid || !topBar || !bottomBar) return;
  const float t = float(frame.time);
  const float left = float(frame.duration) - t;
  const float d = duration;
  // In a clip shorter than two slides the closing part wins from the moment the time left fits in
  // one slide.
  const bool closing = left <= d;
  const float u = closing ? left : t;
  float h = 0;
  // Without an easing time there is nothing to slide: the bars are in view.
  if (u <= d && d > 0) {
    EaseType ease = easeType;
    // Opening runs h from 1 down to 0 and closing from 0 up to 1, so one formula would give
    // opposite tempos. Swapping keeps them alike: with EaseIn, half way through a slide, opening
    // has h = 0.5 * 0.5 = 0.25 and closing has 0.5 * 1.5 = 0.75, both three quarters of the way.
    if (closing && ease == EaseType::EaseIn) {
      ease = EaseType::EaseOut;
    } else if (closing && ease == EaseType::EaseOut) {
      ease = EaseType::EaseIn;
    }
    // With the slide for this end switched off, h stays 0 and the bars remain in view.
    if (closing ? slideOut : slideIn) {
      h = 1 - u / d;
      switch (ease) {
        case EaseType::Linear:
          break;
        case EaseType::EaseIn:
          h = h * h;
          break;
        case EaseType::EaseOut:
          h = h * (2 - h);
          break;
        case EaseType::EaseInOut:
          // The two halves meet at h = 0.5, where both give 0.5.
          h = h < 0.5f ? 2 * h * h : h * (4 - 2 * h) - 1;
          break;
      }
    }
  }
  topBar->set_anchoredPosition({topBar->anchoredPosition().x, Mathf::Lerp(0, topHeight, h)});
  // The opposite sign sends the bottom bar the other way from the top one.
  bottomBar->set_anchoredPosition({bottomBar->anchoredPosition().x, Mathf::Lerp(0, -bottomHeight, h)});
}

std::unique_ptr<platform::PlayableBehaviour> CutsceneBarsPlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<CutsceneBarsPlayable>();
  platform::RectTransform* root = barsRoot.Resolve(&graph.resolver());
  // Without Setup the behaviour is not valid, and its play, pause and frame steps return at once.
  if (!root) return behaviour;
  const auto child = [&](std::size_t index) -> platform::RectTransform* {
    // A missing child, or one that is not a RectTransform, becomes null, which makes Setup leave
    // the behaviour invalid.
    return index < root->childCount() ? dynamic_cast<platform::RectTransform*>(root->GetChild(index)) : nullptr;
  };
  topBar = platform::Ref<platform::RectTransform>(child(0));
  bottomBar = platform::Ref<platform::RectTransform>(child(1));
  behaviour->Setup(easingType, topBar.get(), bottomBar.get(), easingDuration, slideIn, slideOut);
  return behaviour;
}

// ---- destroy objects --------------------------------------------------------

void DestroyObjectsPlayable::Setup(std::vector<platform::Ref<platform::SceneObject>> objects) {
  objectsToDestroy = std::move(objects);
}

void DestroyObjectsPlayable::OnBehaviourPlay(const PlayableFrame&) {
  // No list skips the unloading too; a list that is merely empty still reaches it.
  if (!objectsToDestroy) return;
  for (auto& entry : *objectsToDestroy) {
    if (entry) framework::HierarchyHelper::Destroy(entry);
    // Emptied entries are passed over if the clip plays again.
    entry.reset();
  }
  // What the destroyed objects alone held goes too.
  if (platform::Engine* engine = platform::Engine::TryCurrent()) engine->GetResources().UnloadUnused();
}

std::unique_ptr<platform::PlayableBehaviour> DestroyObjectsPlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<DestroyObjectsPlayable>();
  if (objectsToDestroy) {
    std::vector<platform::Ref<platform::SceneObject>> resolved;
    resolved.reserve(objectsToDestroy->size());
    for (const auto& entry : *objectsToDestroy) {
      // An unresolved reference stays in the list as an empty entry, skipped at play.
      resolved.emplace_back(entry.reference.Resolve(&graph.resolver()));
    }
    behaviour->Setup(std::move(resolved));
  }
  return behaviour;
}

// ---- fade to black ----------------------------------------------------------

void FadeToBlackPlayable::Setup(Curve curve, platform::Image* image, Color source, Color destination, Color reset) {
  fadeCurve = std::move(curve);
  fadeUi = platform::Ref<platform::Image>(image);
  sourceColor = source;
  destinationColor = destination;
  resetColor = reset;
}

// Callers check fadeUi first; it is used here without a test.
void FadeToBlackPlayable::SetParentActive(bool active) {
  if (platform::SceneObject* parent = fadeUi->sceneObject().parent()) parent->SetActive(active);
}

void FadeToBlackPlayable::OnBehaviourPlay(const PlayableFrame&) {
  if (fadeUi) SetParentActive(true);
}

void FadeToBlackPlayable::ProcessFrame(const PlayableFrame& frame) {
  if (!fadeUi) return;
  // A clip of no length is at its end.
  const float normalised = frame.duration > 0 ? float(frame.time / frame.duration) : 1.f;
  // The curve's value is the blend between the colours: 1 second into a 4 second clip, a linear 0
  // to 1 curve gives 0.25, a quarter of the way from source to destination.
  fadeUi->set_color(Color::Lerp(sourceColor, destinationColor, fadeCurve.Evaluate(normalised)));
}

void FadeToBlackPlayable::OnBehaviourPause(const PlayableFrame&) {
  if (!fadeUi) return;
  // Recoloured before hiding, so the image does not keep the last blend for the next time its
  // parent is shown.
  fadeUi->set_color(resetColor);
  SetParentActive(false);
}

Curve FadeToBlackPlayableAsset::CurveFor(FadeType type, const Curve& custom) {
  switch (type) {
    case FadeType::FadeToBlack:
      return Curve::Linear(0, 0, 1, 1);
    case FadeType::FadeFromBlack:
      return Curve::Linear(0, 1, 1, 0);
    case FadeType::FadeToFrom:
      // Reaches the destination colour half way through the clip and returns to the source; the
      // next kind is its mirror.
      return Curve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
    case FadeType::FadeFromTo:
      return Curve({Keyframe(0, 1), Keyframe(0.5f, 0), Keyframe(1, 1)});
    case FadeType::Custom:
      break;
  }
  return custom;
}

std::unique_ptr<platform::PlayableBehaviour> FadeToBlackPlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  // Written back to the asset, so a fixed kind replaces the authored curve; a later creation with
  // Custom uses whatever is stored then.
  fadeCurve = CurveFor(fadeType, fadeCurve);
  auto behaviour = std::make_unique<FadeToBlackPlayable>();
  behaviour->Setup(fadeCurve, fadeUi.Resolve(&graph.resolver()), sourceColor, destinationColor, resetColor);
  return behaviour;
}

// ---- fade typewrite ---------------------------------------------------------

namespace {

// The blend factor of a fade; a fade of no time is over at once.
float FadeFactor(float elapsed, float fadeTime) {
  // Put as a negation so that a NaN time also ends here, as zero and negative times do, before the
  // division.
  if (!(fadeTime > 0)) return 1;
  return Mathf::Clamp01(elapsed / fadeTime);
}

}  // namespace

void FadeTypewritePlayable::Setup(platform::Text* widget, std::optional<std::string> shown,
                                  AnimationParameters parameters) {
  textUi = platform::Ref<platform::Text>(widget);
  text = std::move(shown);
  animParams = parameters;
}

void FadeTypewritePlayable::OnBehaviourPlay(const PlayableFrame&) {
  if (!text) return;
  // A fresh typewriter for each play, so the reveal and its total time start from zero.
  typewrite.emplace(*text, animParams.letterPause);
  typewrite->Play();
}

// Letters and fade-in start together; the reading delay begins once both are done, then the
// fade-out. With the default parameters and a reveal of 2 seconds, m is 2, the fade-out starts
// after t = 3, and t = 3.25 gives a factor of 0.25 / 0.5, half the target alpha.
void FadeTypewritePlayable::ProcessFrame(const PlayableFrame& frame) {
  if (!typewrite || !textUi) return;
  const float t = float(frame.time);
  typewrite->Update(frame.deltaTime);
  textUi->set_text(typewrite->Text());
  // The total stops growing once the text is complete, which lets t - m rise. Taking the larger
  // value keeps a very short text from fading out before its fade-in ends.
  const float m = std::max(typewrite->TotalDuration(), animParams.fadeInTime);
  Color colour = textUi->color();
  if (typewrite->Complete() && t - m > animParams.readDelay) {
    colour.a = Mathf::Lerp(animParams.targetAlpha, 0, FadeFactor(t - m - animParams.readDelay, animParams.fadeOutTime));
  } else {
    // The factor is clamped at 1, so this branch also holds the target alpha during the reading
    // delay.
    colour.a = Mathf::Lerp(0, animParams.targetAlpha, FadeFactor(t, animParams.fadeInTime));
  }
  textUi->set_color(colour);
}

void FadeTypewritePlayable::OnBehaviourPause(const PlayableFrame& frame) {
  if (typewrite) typewrite->Stop();
  // Only a seek evaluated by hand clears the text here; any other pause leaves the alpha of the
  // last processed frame.
  if (frame.seekOccurred && frame.evaluatedByHand && textUi) {
    Color colour = textUi->color();
    colour.a = 0;
    textUi->set_color(colour);
  }
}

void FadeTypewritePlayable::OnPlayableDestroy() { typewrite.reset(); }

std::unique_ptr<platform::PlayableBehaviour> FadeTypewritePlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<FadeTypewritePlayable>();
  // Passed on with its unset state intact: unset makes no typewriter at all, while an empty string
  // makes one that is complete at once.
  behaviour->Setup(textUi.Resolve(&graph.resolver()), localisedText, parameters);
  return behaviour;
}

// ---- legacy animation -------------------------------------------------------

void LegacyAnimationPlayable::Setup(LegacyAnimationPack pack) { animation = std::move(pack); }

void LegacyAnimationPlayable::OnBehaviourPlay(const PlayableFrame&) {
  if (!animation) return;
  if (auto* player = animation->legacyAnimation.get()) player->Play(animation->animationName);
}

std::unique_ptr<platform::PlayableBehaviour> LegacyAnimationPlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<LegacyAnimationPlayable>();
  platform::ClipPlayer* player = legacyAnimation.Resolve(&graph.resolver());
  // Lacking either the player or a name, the behaviour gets no pack and does nothing at play.
  if (player && !animationName.empty()) {
    behaviour->Setup({platform::Ref<platform::ClipPlayer>(player), animationName});
  }
  return behaviour;
}

// ---- notification trigger ---------------------------------------------------

void NotificationTriggerPlayable::Setup(framework::SceneInitialiser* owner,
                                        std::shared_ptr<framework::INotification> made) {
  initialiser = platform::Ref<framework::SceneInitialiser>(owner);
  notification = std::move(made);
}

void NotificationTriggerPlayable::OnBehaviourPlay(const PlayableFrame&) {
  auto* owner = initialiser.get();
  // Both are absent when the asset's reference did not resolve, since Setup was then not called.
  if (!owner || !notification) return;
  const framework::IInitialiser& asInitialiser = *owner;
  asInitialiser.GetManager<framework::NotificationManager>().Trigger(*notification);
}

std::unique_ptr<platform::PlayableBehaviour> NotificationTriggerPlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<NotificationTriggerPlayable>();
  if (auto* owner = initialiser.Resolve(&graph.resolver())) {
    // Made once per created behaviour, with the name the graph's owner has at creation.
    behaviour->Setup(owner, MakeTimelineNotification(notification, graph.owner().name()));
  }
  return behaviour;
}

// ---- set animator state -----------------------------------------------------

void SetAnimatorStatePlayable::Setup(std::vector<AnimatorState> animatorStates) {
  states = std::move(animatorStates);
}

void SetAnimatorStatePlayable::OnBehaviourPlay(const PlayableFrame&) {
  if (!states) return;
  platform::Engine* engine = platform::Engine::TryCurrent();
  // Without a current engine this counts as not playing, and no animator is disabled below.
  const bool playing = engine && engine->Device().Application().IsPlaying();
  for (const auto& state : *states) {
    platform::Animator* animator = state.animator.get();
    if (!animator) continue;
    // Activated before Play and Update, so the state is applied to an active object.
    animator->sceneObject().SetActive(true);
    // Straight to the state's end, and one second on so its pose is applied.
    animator->Play(state.stateName, state.layer, 1);
    animator->Update(1);
    // Comes after the update, so the pose is in place before the animator is switched off.
    if (state.setAndDisable && playing) animator->set_enabled(false);
  }
}

std::unique_ptr<platform::PlayableBehaviour> SetAnimatorStatePlayableAsset::CreatePlayable(
    platform::PlayableGraph& graph) {
  auto behaviour = std::make_unique<SetAnimatorStatePlayable>();
  if (!animatorStates.empty()) {
    std::vector<SetAnimatorStatePlayable::AnimatorState> resolved;
    resolved.reserve(animatorStates.size());
    for (const auto& entry : animatorStates) {
      resolved.push_back({platform::Ref<platform::Animator>(entry.animator.Resolve(&graph.resolver())), entry.layer,
                          entry.stateName, entry.setAndDisable});
    }
    behaviour->Setup(std::move(resolved));
  }
  return behaviour;
}

void SetAnimatorStatePlayableAsset::OnEnable() {
  // Later calls keep the recorded count, leaving OnValidate to detect and record changes.
  if (initialised) return;
  initialised = true;
  arraySize = int(animatorStates.size());
}

void SetAnimatorStatePlayableAsset::OnValidate() {
  if (!initialised || int(animatorStates.size()) == arraySize) return;
  if (int(animatorStates.size()) > arraySize) {
    // Walks from the back so each name meets its neighbour's before that one is cleared: A, A, A
    // becomes A, empty, empty, whereas a forward walk would keep the third. The list has grown, so
    // it holds at least one entry and size() - 1 cannot wrap.
    for (std::size_t i = animatorStates.size() - 1; i >= 1; --i) {
      auto& name = animatorStates[i].animator.exposedName;
      if (name == animatorStates[i - 1].animator.exposedName) name.clear();
    }
  }
  // Recorded for a shrunken list too, so that the next growth is measured from the smaller count.
  arraySize = int(animatorStates.size());
}

}  // namespace tv::media
