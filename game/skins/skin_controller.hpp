// Skins of the player's avatar and the workout characters: the authored list,
// the active skin (remembered under "active_skin") and each skin's count of
// watched rewarded videos (under its id + "numberOfRvs"). Both keys are saved
// at once on every write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {
class SceneObject;
class Sprite;
}  // namespace tv::platform

namespace tv::game {

// One skin of the list.
class SkinData {
  TV_REFLECTABLE(SkinData);

 public:
  static constexpr const char* VideosWatchedKeySuffix = "numberOfRvs";

  // Unique; also the name the menu shows. "default" is the standard look.
  std::string skinId;
  std::int32_t numberOfRvsToUnlock = 3;
  platform::AssetRef<platform::Sprite> skinSprite;
  platform::AssetRef<platform::SceneObject> skinObject;
  platform::AssetRef<platform::SceneObject> skinObjectWorkout;

  // skinId + "numberOfRvs"
  std::string VideosWatchedKey() const { return skinId + VideosWatchedKeySuffix; }
  // 0 when none is stored.
  std::int32_t NumberOfVideosWatched() const;
  void SetNumberOfVideosWatched(std::int32_t value);
  bool Unlocked() const { return NumberOfVideosWatched() >= numberOfRvsToUnlock; }
};

class SkinController : public platform::Behaviour {
  TV_REFLECTABLE(SkinController);

 public:
  static constexpr const char* ActiveSkinKey = "active_skin";
  static constexpr const char* DefaultSkinId = "default";

  SkinController();
  ~SkinController() override;

  // Authored, in menu order.
  std::vector<SkinData> skins;

  const std::vector<SkinData>& Skins() const { return skins; }
  // The stored id, "default" when none is stored.
  static std::string ActiveSkinId();
  static void SetActiveSkinId(const std::string& id);

  // The active skin becomes the last of the list with the stored id; unchanged when none has it.
  void Init();
  // None until Init found one.
  const SkinData* GetActiveSkin() const { return activeSkin_; }
  // The list's skin with the same id becomes active (none of the list: none);
  // the id is stored either way.
  void ApplySkin(const SkinData& skin);

 private:
  const SkinData* activeSkin_ = nullptr;
};

}  // namespace tv::game
