// A video node shown in the video player: a clip, an address the player
// streams, or a cached address whose file is downloaded once into the
// download cache and then played from disk.
//
//   node->cacheUrl.SetValue(std::make_shared<framework::CacheUrl>(url, "Promo", "Summer"));
//   // complete on disk: plays at once; else downloads to its ".dl" path, moves it, plays
//   node->VideoClipIsReady += ...;        // once per preparation of the player
//
// The player changes only when a value changes (observing); every change
// first aborts a download in flight, so at most one runs and an aborted one
// neither plays nor touches the newer one. Only https addresses are
// downloaded: another scheme is refused with an error in the log and nothing
// is written. A failed download leaves its ".dl" file, which the next
// download of the same address deletes first.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/av/video_player.hpp"
#include "platform/engine/step_routine.hpp"
#include "platform/net/web_request.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"

namespace tv::ui::populators {

class UiVideoPlayerPopulator : public UiPopulator {
  TV_REFLECTABLE(UiVideoPlayerPopulator);

 public:
  UiVideoPlayerPopulator() = default;
  ~UiVideoPlayerPopulator() override;

  platform::Ref<platform::VideoPlayer> videoPlayer;
  platform::AssetRef<UiDataStorageNodeVideoPlayer> videoPlayerData;
  std::unique_ptr<StringValue> url;
  std::unique_ptr<CacheUrlValue> cacheUrl;
  std::unique_ptr<VideoClipValue> videoClip;
  // The download in flight, or none.
  std::shared_ptr<platform::WebRequest> webRequest;

  UiDataStorageNode* Node() const override { return videoPlayerData.get(); }
  // None clears the binding, another kind is an invalid cast; after setup the
  // values are rebuilt and observed over the new node.
  void Register(UiDataStorageNode* node) override;

  // Aborts the download in flight and forgets it.
  void AbortCache();

  // The cached address a player's authored address stands for: category
  // "Internal", the address's digest as id; empty for no address or one that
  // is no absolute address.
  static CacheUrlPtr DefaultCacheUrl(const std::string& playerUrl);

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  // Nothing: the player changes with the values only.
  void Refresh() override {}
  void RegisterObservers() override;
  void UnregisterObservers() override;
  void Shutdown() override;

 private:
  void Initialise();
  void OnUrlChanged(const std::optional<std::string>& oldValue, const std::optional<std::string>& newValue);
  void OnCacheUrlChanged(const CacheUrlPtr& oldValue, const CacheUrlPtr& newValue);
  void OnVideoClipChanged(const platform::AssetRef<platform::VideoClip>& oldValue,
                          const platform::AssetRef<platform::VideoClip>& newValue);
  void OnPrepareCompleted(platform::VideoPlayer& player);
  void OnEndReached(platform::VideoPlayer& player);
  platform::StepRoutine Download(CacheUrlPtr file);

  // The player subscribed to, so the same one is let go of.
  platform::Ref<platform::VideoPlayer> subscribed_;
  bool observing_ = false;
};

}  // namespace tv::ui::populators
