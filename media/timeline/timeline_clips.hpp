// The framework's timeline clips. Each kind is a pair: a clip asset (authored;
// scene references held by exposed name and resolved when the timeline builds
// its graph) and the behaviour it makes, which the timeline runs. A missing
// reference makes a clip do nothing at the moments that need it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/notifications/notification.hpp"
#include "media/timeline/animation_typewrite.hpp"
#include "media/timeline/timeline_notifications.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/anim/curve.hpp"
#include "platform/anim/timeline.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::framework {
// Declarations are enough for the pointers and reference wrappers below; code that calls into
// these types includes their own headers, as the clip sources do.
class IInitialiser;
class SceneInitialiser;
}  // namespace tv::framework

namespace tv::media {

// Assets hold references in this form; CreatePlayable resolves them, and the behaviours keep a
// platform::Ref instead.
template <class T>
using Exposed = platform::ExposedReference<T>;
using platform::PlayableFrame;

// ---- animator enable --------------------------------------------------------

class AnimatorEnablePlayable final : public platform::PlayableBehaviour {
 public:
  void Setup(platform::Animator* animator, bool enable);
  void OnBehaviourPlay(const PlayableFrame& frame) override;

  // Empty if the asset's reference did not resolve, so it is tested before use.
  platform::Ref<platform::Animator> animatorBehaviour;
  // Applied each time the clip starts. Nothing is done at pause, so the animator keeps this
  // setting after the clip.
  bool toEnable = false;
};

class AnimatorEnablePlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(AnimatorEnablePlayableAsset);

 public:
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;

  Exposed<platform::Animator> animatorBehaviour;
  bool toEnable = false;
};

// ---- cutscene bars ----------------------------------------------------------

class CutsceneBarsPlayable final : public platform::PlayableBehaviour {
 public:
  // The curves describe motion in time, for both ends: EaseIn moves quickly at first and settles
  // slowly, EaseOut does the reverse, and EaseInOut is slow at both ends.
  enum class EaseType { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

  // Valid, with the bars' heights taken, only when both bars exist.
  void Setup(EaseType ease, platform::RectTransform* top, platform::RectTransform* bottom, float easingDuration,
             bool in, bool out);
  void OnBehaviourPlay(const PlayableFrame& frame) override;
  // Hides the bars' parent and puts both bars back in the in-view position.
  void OnBehaviourPause(const PlayableFrame& frame) override;
  void ProcessFrame(const PlayableFrame& frame) override;

  EaseType easeType = EaseType::EaseInOut;
  platform::Ref<platform::RectTransform> topBar;
  platform::Ref<platform::RectTransform> bottomBar;
  // The time of one slide, not of the clip, in the same unit as the frame's time. Zero or less
  // means no slide, with the bars in view throughout.
  float duration = 1;
  // How far each bar moves to be fully out, taken at Setup.
  float topHeight = 0;
  float bottomHeight = 0;
  bool slideIn = true;
  bool slideOut = true;
  // Set by Setup alone; while false, the play, pause and frame steps do nothing.
  bool valid = false;

 private:
  void ResetPosition();
  void SetActive(bool active);
};

class CutsceneBarsPlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(CutsceneBarsPlayableAsset);

 public:
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;

  CutsceneBarsPlayable::EaseType easingType = CutsceneBarsPlayable::EaseType::EaseInOut;
  // Becomes the behaviour's duration; the clip's own length comes with each frame.
  float easingDuration = 1;
  // Needs the top bar as its first child and the bottom bar as its second, since they are picked
  // by position and not by name.
  Exposed<platform::RectTransform> barsRoot;
  // Filled at creation from the bars root's first two children.
  platform::Ref<platform::RectTransform> topBar;
  platform::Ref<platform::RectTransform> bottomBar;
  bool slideIn = true;
  bool slideOut = true;
};

// ---- destroy objects --------------------------------------------------------

class DestroyObjectsPlayable final : public platform::PlayableBehaviour {
 public:
  void Setup(std::vector<platform::Ref<platform::SceneObject>> objects);
  void OnBehaviourPlay(const PlayableFrame& frame) override;

  // Unset until Setup runs, which happens only if the asset has a list. Entries are emptied as
  // they are destroyed, so a second play has nothing left to destroy.
  std::optional<std::vector<platform::Ref<platform::SceneObject>>> objectsToDestroy;
};

class DestroyObjectsPlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(DestroyObjectsPlayableAsset);

 public:
  struct ObjectRef {
    Exposed<platform::SceneObject> reference;
  };

  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;

  // None: the behaviour has no array at all.
  std::optional<std::vector<ObjectRef>> objectsToDestroy;
};

// ---- fade to black ----------------------------------------------------------

class FadeToBlackPlayable final : public platform::PlayableBehaviour {
 public:
  void Setup(platform::Curve curve, platform::Image* image, platform::Color source, platform::Color destination,
             platform::Color reset);
  void OnBehaviourPlay(const PlayableFrame& frame) override;
  void ProcessFrame(const PlayableFrame& frame) override;
  void OnBehaviourPause(const PlayableFrame& frame) override;

  // Maps normalised time to the blend between the two colours: 0 gives the source and 1 the
  // destination.
  platform::Curve fadeCurve;
  platform::Ref<platform::Image> fadeUi;
  platform::Color sourceColor = platform::Color::black;
  // Black like the source by default, and between two equal colours the curve has no visible
  // effect.
  platform::Color destinationColor = platform::Color::black;
  // Put on the image when the clip pauses, just before its parent is hidden.
  platform::Color resetColor = platform::Color::black;

 private:
  // The image must exist when this is called. It switches the parent, so siblings of the image are
  // shown and hidden with it.
  void SetParentActive(bool active);
};

class FadeToBlackPlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(FadeToBlackPlayableAsset);

 public:
  enum class FadeType { FadeToBlack = 0, FadeFromBlack = 1, FadeToFrom = 2, FadeFromTo = 3, Custom = 4 };

  // The curve over normalised time of each fixed kind (Custom: `custom`).
  static platform::Curve CurveFor(FadeType type, const platform::Curve& custom);

  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;

  Exposed<platform::Image> fadeUi;
  platform::Color sourceColor = platform::Color::black;
  platform::Color destinationColor = platform::Color::black;
  platform::Color resetColor = platform::Color::black;
  FadeType fadeType = FadeType::FadeToBlack;
  // Read as input only for Custom; for the other kinds, creation overwrites it with the fixed
  // curve.
  platform::Curve fadeCurve;
};

// ---- fade typewrite ---------------------------------------------------------

class FadeTypewritePlayable final : public platform::PlayableBehaviour {
 public:
  // Times share the unit of the frame's time. The clip must outlast the longer of reveal and
  // fade-in, plus the delay and the fade-out: with these defaults, a reveal of 1.5 needs 1.5 + 1 +
  // 0.5 = 3 to fade out fully.
  struct AnimationParameters {
    // A negative pause shows the whole text at once. Each processed frame reveals at most one
    // character, so frames of 0.1 give about ten letters a second, even with a pause of 0.05.
    float letterPause = 0.05f;
    float fadeInTime = 0.5f;
    // Counted from the later of the reveal's end and the fade-in's end.
    float readDelay = 1;
    float fadeOutTime = 0.5f;
    // The alpha held while the text is read; the fade-in rises to it from 0 and the fade-out falls
    // from it.
    float targetAlpha = 1;
  };

  void Setup(platform::Text* widget, std::optional<std::string> shown, AnimationParameters parameters);
  void OnBehaviourPlay(const PlayableFrame& frame) override;
  void ProcessFrame(const PlayableFrame& frame) override;
  void OnBehaviourPause(const PlayableFrame& frame) override;
  void OnPlayableDestroy() override;

  platform::Ref<platform::Text> textUi;
  // Unset means no typewriter is made at play, and the widget's text and colour are then left
  // alone by frame processing.
  std::optional<std::string> text;
  AnimationParameters animParams;
  // Made anew at each play and dropped when the playable is destroyed; frames processed without it
  // do nothing.
  std::optional<AnimationTypewrite> typewrite;
};

class FadeTypewritePlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(FadeTypewritePlayableAsset);

 public:
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;
  // Reaches only behaviours created afterwards, because creation hands over a copy of the text.
  void SetLocalisedText(std::string value) { localisedText = std::move(value); }

  Exposed<platform::Text> textUi;
  std::string text;  // authored, not shown
  FadeTypewritePlayable::AnimationParameters parameters;
  std::string sampleText;  // authored, not shown
  // The text the clip shows; never set, it shows nothing.
  std::optional<std::string> localisedText;
};

// ---- legacy animation -------------------------------------------------------

class LegacyAnimationPlayable final : public platform::PlayableBehaviour {
 public:
  // The player and the name travel together, so a behaviour has both set up or neither.
  struct LegacyAnimationPack {
    platform::Ref<platform::ClipPlayer> legacyAnimation;
    std::string animationName;
  };

  void Setup(LegacyAnimationPack pack);
  void OnBehaviourPlay(const PlayableFrame& frame) override;

  // Unset when the asset had no player or an empty name; play then does nothing.
  std::optional<LegacyAnimationPack> animation;
};

class LegacyAnimationPlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(LegacyAnimationPlayableAsset);

 public:
  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;

  Exposed<platform::ClipPlayer> legacyAnimation;
  // Must not be empty, or the clip is created without a pack.
  std::string animationName;
};

// ---- notification trigger ---------------------------------------------------

class NotificationTriggerPlayable final : public platform::PlayableBehaviour {
 public:
  void Setup(framework::SceneInitialiser* owner, std::shared_ptr<framework::INotification> made);
  // The same notification object every time the clip starts.
  void OnBehaviourPlay(const PlayableFrame& frame) override;

  platform::Ref<framework::SceneInitialiser> initialiser;
  // Kept for the behaviour's whole life, so listeners that change the object would see their
  // changes at the next start.
  std::shared_ptr<framework::INotification> notification;
};

class NotificationTriggerPlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(NotificationTriggerPlayableAsset);

 public:
  using NotificationType = TimelineNotificationType;

  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;

  Exposed<framework::SceneInitialiser> initialiser;
  // Chooses which notification is made at creation; changing it later does not affect behaviours
  // already created.
  NotificationType notification = NotificationType::TimelineStart;
};

// ---- set animator state -----------------------------------------------------

class SetAnimatorStatePlayable final : public platform::PlayableBehaviour {
 public:
  // The resolved form of the asset's entry. Entries are applied in list order, and one without an
  // animator is skipped while the rest still run.
  struct AnimatorState {
    platform::Ref<platform::Animator> animator;
    int layer = 0;
    std::string stateName;
    // Disables the animator once the pose is applied, but only while the application is playing;
    // otherwise it stays as it was.
    bool setAndDisable = false;
  };

  void Setup(std::vector<AnimatorState> animatorStates);
  void OnBehaviourPlay(const PlayableFrame& frame) override;

  // Unset when the asset's list was empty at creation.
  std::optional<std::vector<AnimatorState>> states;
};

class SetAnimatorStatePlayableAsset final : public platform::PlayableAsset {
  TV_REFLECTABLE(SetAnimatorStatePlayableAsset);

 public:
  // The authored form of an entry; all but the error flag is carried over to the behaviour.
  struct AnimatorStateReference {
    bool error = false;  // editor only
    // Its exposed name is what OnValidate compares between neighbouring entries and clears on a
    // repeat.
    Exposed<platform::Animator> animator;
    int layer = 0;
    std::string stateName;
    bool setAndDisable = false;
  };

  std::unique_ptr<platform::PlayableBehaviour> CreatePlayable(platform::PlayableGraph& graph) override;
  // The editor's hook after a change: a grown list does not let a duplicated
  // entry share the binding of the one it was copied from.
  void OnValidate();

  std::vector<AnimatorStateReference> animatorStates;
  // Until OnEnable sets this, OnValidate does nothing, so a list that has just been loaded is not
  // mistaken for one that has grown.
  bool initialised = false;
  // The count last recorded, against which OnValidate tells growth from shrinking.
  int arraySize = 0;

 protected:
  // After loading: the first time, the list's count is recorded.
  void OnEnable() override;
};

}  // namespace tv::media
