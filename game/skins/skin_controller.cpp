/*
 * Keeps the chosen skin's id and the video counts in the preference store, while the controller
 * itself holds just a pointer to the matching record of its own list. Init turns the stored id
 * into that pointer, and ApplySkin moves pointer and id together. SetActiveSkinId alone changes
 * the stored id and leaves the pointer as it was.
 */
#include "game/skins/skin_controller.hpp"

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/sprite.hpp"

namespace tv::game {
namespace {

platform::PrefStore& Store() { return framework::PreferenceStoreHelper::Store(); }

}  // namespace

TV_TYPE(SkinData, void, "Tarvolin")
  TV_FIELD(skinId)
  TV_FIELD(numberOfRvsToUnlock)
  TV_FIELD(skinSprite)
  TV_FIELD(skinObject)
  TV_FIELD(skinObjectWorkout)
TV_TYPE_END

TV_TYPE(SkinController, platform::Behaviour, "Tarvolin")
  TV_FIELD(skins)
TV_TYPE_END

std::int32_t SkinData::NumberOfVideosWatched() const { return Store().GetInt(VideosWatchedKey(), 0); }

void SkinData::SetNumberOfVideosWatched(std::int32_t value) {
  Store().SetInt(VideosWatchedKey(), value);
  Store().Save();
}

SkinController::SkinController() = default;
SkinController::~SkinController() = default;

std::string SkinController::ActiveSkinId() { return Store().GetString(ActiveSkinKey, DefaultSkinId); }

void SkinController::SetActiveSkinId(const std::string& id) {
  Store().SetString(ActiveSkinKey, id);
  Store().Save();
}

void SkinController::Init() {
  const std::string id = ActiveSkinId();
  for (const SkinData& skin : skins)
    if (skin.skinId == id) activeSkin_ = &skin;
}

void SkinController::ApplySkin(const SkinData& skin) {
  // The caller's record may be a copy (the game manager keeps one across
  // scene loads): the list's own record is the active one.
  activeSkin_ = nullptr;
  // The pointer goes into the vector's own storage, so skins must not be resized or replaced while
  // it is in use.
  for (const SkinData& own : skins)
    if (own.skinId == skin.skinId) activeSkin_ = &own;
  SetActiveSkinId(skin.skinId);
}

}  // namespace tv::game
