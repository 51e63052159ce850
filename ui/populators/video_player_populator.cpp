/*
 * Drives a video player from three values of a data node, an address, a clip and a cached address,
 * and passes the player's events back to that node. Setup binds the values and subscribes to the
 * player; after that a changed value reaches its handler, which aborts the running download before
 * it touches the player. webRequest is shared by the handlers and the Download coroutine: it names
 * the current transfer, and a coroutine that no longer finds its own request there must not play.
 */
#include "ui/populators/video_player_populator.hpp"

#include "framework/cache/cache_url.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/net/url_policy.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiVideoPlayerPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(videoPlayer)
  TV_FIELD(videoPlayerData)
TV_TYPE_END

namespace {

const char* const kCategory = "Tarvolin.UI.UiVideoPlayerPopulator";

using OptionalString = std::optional<std::string>;
using ClipRef = platform::AssetRef<platform::VideoClip>;
using PlayerEvent = platform::Delegate<void(platform::VideoPlayer&)>;

}  // namespace

UiVideoPlayerPopulator::~UiVideoPlayerPopulator() = default;

// Never returns null: an address the CacheUrl constructor rejects by throwing gives an empty
// CacheUrl instead.
CacheUrlPtr UiVideoPlayerPopulator::DefaultCacheUrl(const std::string& playerUrl) {
  try {
    return std::make_shared<framework::CacheUrl>(playerUrl);
  } catch (const Exception&) {
    return std::make_shared<framework::CacheUrl>();
  }
}

void UiVideoPlayerPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeVideoPlayer> next = BindNode<UiDataStorageNodeVideoPlayer>(node);
  // Before setup only the binding is stored, since Setup builds the values from it later.
  if (!WasSetup()) {
    videoPlayerData = std::move(next);
    return;
  }
  // Must run while the old values still exist, because the handlers are removed from those very
  // objects and Initialise replaces them.
  UnregisterObservers();
  AbortCache();
  videoPlayerData = std::move(next);
  // With no node or no player the three values are dropped together, so RegisterObservers, which
  // tests only url, stays a no-op.
  if (!videoPlayerData || !videoPlayer) {
    url.reset();
    cacheUrl.reset();
    videoClip.reset();
    return;
  }
  Initialise();
  RegisterObservers();
}

// Returns false before anything is subscribed when the player or the node is missing.
bool UiVideoPlayerPopulator::Setup() {
  platform::VideoPlayer* player = videoPlayer.get();
  if (player == nullptr || !videoPlayerData) return false;
  Initialise();
  subscribed_ = videoPlayer;
  player->loopPointReached += PlayerEvent(this, &UiVideoPlayerPopulator::OnEndReached);
  player->prepareCompleted += PlayerEvent(this, &UiVideoPlayerPopulator::OnPrepareCompleted);
  return true;
}

// Needs both videoPlayer and videoPlayerData set, which Setup and Register check first. Each value
// pairs a field of the node with the player's own current setting.
void UiVideoPlayerPopulator::Initialise() {
  UiDataStorageNodeVideoPlayer& node = *videoPlayerData;
  const platform::VideoPlayer& player = *videoPlayer;
  url = std::make_unique<StringValue>(node.url, OptionalString(player.url()));
  cacheUrl = std::make_unique<CacheUrlValue>(node.cacheUrl, DefaultCacheUrl(player.url()));
  videoClip = std::make_unique<VideoClipValue>(node.videoClip, player.clip());
}

void UiVideoPlayerPopulator::RegisterObservers() {
  // The flag keeps a repeated call from adding the handlers twice, which would run each change
  // twice.
  if (observing_ || !url) return;
  url->onDataValueChanged() +=
      platform::Delegate<void(OptionalString, OptionalString)>(this, &UiVideoPlayerPopulator::OnUrlChanged);
  cacheUrl->onDataValueChanged() +=
      platform::Delegate<void(CacheUrlPtr, CacheUrlPtr)>(this, &UiVideoPlayerPopulator::OnCacheUrlChanged);
  videoClip->onDataValueChanged() +=
      platform::Delegate<void(ClipRef, ClipRef)>(this, &UiVideoPlayerPopulator::OnVideoClipChanged);
  observing_ = true;
}

void UiVideoPlayerPopulator::UnregisterObservers() {
  // observing_ is set only while the three values exist, so past this check they can be used
  // without a null test.
  if (!observing_) return;
  observing_ = false;
  videoClip->onDataValueChanged() -=
      platform::Delegate<void(ClipRef, ClipRef)>(this, &UiVideoPlayerPopulator::OnVideoClipChanged);
  cacheUrl->onDataValueChanged() -=
      platform::Delegate<void(CacheUrlPtr, CacheUrlPtr)>(this, &UiVideoPlayerPopulator::OnCacheUrlChanged);
  url->onDataValueChanged() -=
      platform::Delegate<void(OptionalString, OptionalString)>(this, &UiVideoPlayerPopulator::OnUrlChanged);
}

void UiVideoPlayerPopulator::Shutdown() {
  // No transfer outlives the component that would have played it.
  AbortCache();
  // Null when Setup never subscribed or the player is already gone; then there is nothing to
  // detach from.
  if (platform::VideoPlayer* player = subscribed_.get()) {
    player->loopPointReached -= PlayerEvent(this, &UiVideoPlayerPopulator::OnEndReached);
    player->prepareCompleted -= PlayerEvent(this, &UiVideoPlayerPopulator::OnPrepareCompleted);
  }
  subscribed_ = {};
}

void UiVideoPlayerPopulator::AbortCache() {
  if (!webRequest) return;
  webRequest->Abort();
  // Clearing the pointer is what tells a suspended Download that it is no longer current.
  webRequest.reset();
}

void UiVideoPlayerPopulator::OnUrlChanged(const OptionalString&, const OptionalString& newValue) {
  AbortCache();
  platform::VideoPlayer* player = videoPlayer.get();
  if (player == nullptr) return;
  // No value and an empty string are treated alike: the player's address is cleared and Play is
  // not called.
  const std::string address = newValue.value_or(std::string());
  player->set_url(address);
  if (!address.empty()) player->Play();
}

void UiVideoPlayerPopulator::OnVideoClipChanged(const ClipRef&, const ClipRef& newValue) {
  AbortCache();
  platform::VideoPlayer* player = videoPlayer.get();
  if (player == nullptr) return;
  if (newValue) {
    player->set_clip(newValue);
    player->Play();
    return;
  }
  // Reached for a reference that was never assigned as well as for one whose resource is missing;
  // only the second is logged and stopped.
  player->set_clip(ClipRef());
  if (newValue.IsAssigned()) {
    // A clip whose resource has gone: whatever played must not go on as if it were that clip.
    platform::Logger::Get().Log(
        platform::LogType::Warning, kCategory,
        "The video clip of '" + videoPlayerData->identifier + "' is missing; the player stops.");
    player->Stop();
  }
}

void UiVideoPlayerPopulator::OnCacheUrlChanged(const CacheUrlPtr&, const CacheUrlPtr& newValue) {
  AbortCache();
  platform::VideoPlayer* player = videoPlayer.get();
  if (player == nullptr) return;
  // Takes the raw pointer and comes before the dereference below, so this test has to stay first.
  if (!framework::CacheUrl::Valid(newValue.get())) {
    player->Stop();
    return;
  }
  const framework::CacheUrl& file = *newValue;
  // A file already on disk plays without a request. In the remaining cases the player keeps what
  // it has until a download succeeds.
  if (file.Complete()) {
    player->set_url(file.Path());
    player->Play();
    return;
  }
  try {
    // Checked before ClearIncomplete, so a refused address leaves the files on disk untouched.
    platform::RequireAcceptedScheme(platform::UrlUse::VideoDownload, file.Url());
  } catch (const Exception& e) {
    platform::Logger::Get().Log(platform::LogType::Error, kCategory,
                                "The video '" + file.Url() + "' was not downloaded: " + e.Message());
    return;
  }
  // A partial file that cannot be deleted blocks the download; the player stays as it is.
  if (!file.ClearIncomplete()) return;
  if (!sceneObject().IsActiveInHierarchy()) {
    platform::Logger::Get().Log(platform::LogType::Warning, kCategory,
                                "The video '" + file.Url() + "' was not downloaded: its player's object is inactive.");
    return;
  }
  StartRoutine(Download(newValue));
}

// The pointer is taken by value so that the coroutine holds the file across its suspension; a
// reference could dangle once the node's value changes.
platform::StepRoutine UiVideoPlayerPopulator::Download(CacheUrlPtr file) {
  std::shared_ptr<platform::WebRequest> request =
      platform::WebRequest::Get(file->Url(), platform::UrlUse::VideoDownload);
  request->ToFile(file->DownloadPath());
  // Published before the coroutine suspends, so that AbortCache can reach the transfer while it
  // runs.
  webRequest = request;
  std::shared_ptr<platform::AsyncOperation> operation = request->Send();
  co_yield operation;
  // An aborted request, or one that finished while a newer value replaced it, plays nothing.
  const bool current = webRequest == request;
  // Only its own entry is cleared. If B replaced A, webRequest already holds B's request when A
  // resumes, and resetting it would make B look outdated and never play.
  if (current) webRequest.reset();
  if (request->result() != platform::WebRequestResult::Success) {
    if (current) {
      platform::Logger::Get().Log(platform::LogType::Warning, kCategory,
                                  "The video '" + file->Url() + "' was not downloaded: " + request->error());
    }
    co_return;
  }
  // MarkComplete is evaluated first on purpose: a superseded download that still succeeded is kept
  // in the cache, it just does not play. Swapping the operands would lose that file.
  if (!file->MarkComplete() || !current) co_return;
  // Fetched again after the suspension, since the player may have gone in the meantime.
  if (platform::VideoPlayer* player = videoPlayer.get()) {
    player->set_url(file->Path());
    player->Play();
  }
}

// The node is read when the event arrives, so after Register binds another node the events go to
// the new one without subscribing again.
void UiVideoPlayerPopulator::OnPrepareCompleted(platform::VideoPlayer&) {
  if (UiDataStorageNodeVideoPlayer* node = videoPlayerData.get()) node->OnVideoClipReady();
}

void UiVideoPlayerPopulator::OnEndReached(platform::VideoPlayer&) {
  if (UiDataStorageNodeVideoPlayer* node = videoPlayerData.get()) node->OnVideoEndReached();
}

}  // namespace tv::ui::populators
