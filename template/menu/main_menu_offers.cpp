/*
 * Opens, fills and closes the menu's offer slots, plays the boost marks and runs the
 * cross-promotion video. Events from the opportunity manager are sorted by KindOf and sent to the
 * matching slot; a press travels the other way, into an Accept call whose answer decides whether
 * the slot closes. A cross-promotion advances by swapping handlers on the abort, ready and resize
 * events, with crossPromotion_ holding the current showing and CrossPromotionHasAborted carrying a
 * hide to whichever step is active. The set-up methods dereference PanelData and the game manager,
 * so both must be in place before they run.
 */
#include "template/menu/main_menu_offers.hpp"

#include <exception>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/engine.hpp"
#include "platform/net/url_policy.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/ui/template_selector_nodes.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/nodes/ui_data_storage_node_layout.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"
#include "ui/nodes/ui_data_storage_node_time_text.hpp"

namespace tv::tmpl {

using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using CrossPromotion = MainMenuPanel::CrossPromotion;
using MultiplierOpportunity = MetaDataStorageIdleMultiplierOpportunity;
using BoostOpportunity = MetaDataStorageIdleBoostOpportunity;
using RewardOpportunity = MetaDataStorageIdleRewardOpportunity;

namespace {

// The kind of an opportunity row; rewards count only as the random one.
enum class OfferKind { None, Multiplier, Boost, RandomReward };

// Sorts by the object's dynamic type, so the event handlers can switch on one value and then
// static_cast. Null gives None, and so does a type not tested here, which makes the handlers
// ignore both without checks of their own.
OfferKind KindOf(const MetaDataStorageIdleOpportunity* opportunity) {
  if (opportunity == nullptr) return OfferKind::None;
  if (dynamic_cast<const MultiplierOpportunity*>(opportunity) != nullptr) return OfferKind::Multiplier;
  if (dynamic_cast<const BoostOpportunity*>(opportunity) != nullptr) return OfferKind::Boost;
  if (const auto* reward = dynamic_cast<const RewardOpportunity*>(opportunity)) {
    // A reward of another type falls through to None: it has no slot here, so its offer,
    // revocation and progress leave the random slot as it is.
    if (reward->type == RewardOpportunity::Type::Random) return OfferKind::RandomReward;
  }
  return OfferKind::None;
}

// Only sets the wanted state of the slot; the slot reports its movement separately through
// ElementHasResized. A null slot is skipped, so callers can pass a node straight from the panel
// data.
void Expand(ui::UiDataStorageNodeResizableLayoutElement* slot, bool expanded) {
  if (slot != nullptr) slot->expanded.SetValue(expanded);
}

// A cache address the video player can play: a finished download, or one it
// may fetch.
bool PlayableAddress(const framework::CacheUrl& cacheUrl) {
  // Tested first because an empty address has neither a finished download nor a scheme to check.
  if (cacheUrl.Empty()) return false;
  try {
    if (cacheUrl.Complete()) return true;
    // Throws when the scheme is refused for a video download, and the catch below turns that into
    // false. A complete download has returned by now, so its scheme is not looked at.
    platform::RequireAcceptedScheme(platform::UrlUse::VideoDownload, cacheUrl.Url());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// ---- set-up --------------------------------------------------------------------------------------

IdleTemplateOpportunityManager* MainMenuPanel::Opportunities() const {
  // Null both without a game manager and with one that has no opportunity manager. Callers test
  // the one result for both cases.
  IdleTemplateGameManager* economy = GameManager();
  return economy ? economy->OpportunityManager() : nullptr;
}

// Each press only asks the opportunity manager to accept. What the slot shows afterwards follows
// from that answer and from the manager's later events.
void MainMenuPanel::SetupOfferButtons() {
  UiDataPanelIdleMainMenu& data = *PanelData;
  OnPressed(data.multiplierAdvertButton.get(), [this] { OnMultiplierOpportunityPressed(); });
  OnPressed(data.boostAdvertButton.get(), [this] { OnBoostOpportunityPressed(); });
  OnPressed(data.bounceAdvertButton.get(), [this] { OnRewardOpportunityPressed(); });
}

void MainMenuPanel::SetupMultiplierTimer() {
  // A multiplier that runs across a restart shows its countdown at once.
  IdleTemplateOpportunityManager* opportunities = Opportunities();
  // The state is asked for here because this runs before SubscribeOffers: an activation that
  // happened earlier will not be announced again to this panel.
  if (opportunities != nullptr && opportunities->MultiplierAccepted()) ShowMultiplierTimer();
}

// Subscribes the boost events and the opportunity events in two groups, each with one kept step
// that undoes it. The handlers are held in local delegates first, so the undo step can remove the
// same ones that were added.
void MainMenuPanel::SubscribeOffers() {
  IdleTemplateGameManager& economy = *GameManager();
  using Opportunity = const MetaDataStorageIdleOpportunity*;
  {
    platform::Delegate<void(BoostType)> started = Guarded<BoostType>([this](BoostType type) { OnBoost(type); });
    platform::Delegate<void(BoostType)> ended = Guarded<BoostType>([this](BoostType type) { OnBoostEnded(type); });
    economy.BoostHasStarted += started;
    economy.BoostHasEnded += ended;
    // The undo step holds a Ref and asks it for the live manager, since the manager may be gone by
    // the time the panel detaches. The step then has nothing to remove.
    platform::Ref<IdleTemplateGameManager> ref(&economy);
    Keep([ref, started, ended] {
      if (IdleTemplateGameManager* live = ref.get()) {
        live->BoostHasStarted -= started;
        live->BoostHasEnded -= ended;
      }
    });
  }
  IdleTemplateOpportunityManager* opportunities = economy.OpportunityManager();
  // The boost marks are subscribed above this return on purpose: they come from the game manager
  // and work without an opportunity manager.
  if (opportunities == nullptr) return;
  platform::Delegate<void(Opportunity)> offer =
      Guarded<Opportunity>([this](Opportunity opportunity) { OnOpportunityOffer(opportunity); });
  platform::Delegate<void(Opportunity)> revoked =
      Guarded<Opportunity>([this](Opportunity opportunity) { OnOpportunityOfferRevoked(opportunity); });
  platform::Delegate<void(Opportunity)> activated =
      Guarded<Opportunity>([this](Opportunity opportunity) { OnOpportunityOfferActivated(opportunity); });
  platform::Delegate<void(Opportunity)> complete =
      Guarded<Opportunity>([this](Opportunity opportunity) { OnOpportunityComplete(opportunity); });
  platform::Delegate<void(Opportunity, float, float)> progress = Guarded<Opportunity, float, float>(
      [this](Opportunity opportunity, float value, float remaining) {
        OnOpportunityProgress(opportunity, value, remaining);
      });
  opportunities->OnOffer += offer;
  opportunities->OnOfferRevoked += revoked;
  opportunities->OnOfferActivated += activated;
  opportunities->OnComplete += complete;
  opportunities->OnOfferProgress += progress;
  // Five events share one undo step. An event added above needs its removal in the step below as
  // well, or its handler stays subscribed after the panel has shut down.
  platform::Ref<IdleTemplateOpportunityManager> ref(opportunities);
  Keep([ref, offer, revoked, activated, complete, progress] {
    if (IdleTemplateOpportunityManager* live = ref.get()) {
      live->OnOffer -= offer;
      live->OnOfferRevoked -= revoked;
      live->OnOfferActivated -= activated;
      live->OnComplete -= complete;
      live->OnOfferProgress -= progress;
    }
  });
}

// ---- the opportunity manager's events ----------------------------------------------------------------

void MainMenuPanel::OnOpportunityOffer(const MetaDataStorageIdleOpportunity* opportunity) {
  if (!Live()) return;
  switch (KindOf(opportunity)) {
    // The static_casts here are valid only because KindOf has just established the dynamic type
    // and ruled out null.
    case OfferKind::Multiplier: ShowMultiplierOffer(static_cast<const MultiplierOpportunity&>(*opportunity)); break;
    case OfferKind::Boost: ShowBoostOffer(static_cast<const BoostOpportunity&>(*opportunity)); break;
    case OfferKind::RandomReward: ShowRandomRewardOffer(static_cast<const RewardOpportunity&>(*opportunity)); break;
    case OfferKind::None: break;
  }
}

// Closes the offer slot only. A multiplier countdown that is already running sits in its own slot,
// which OnOpportunityComplete closes.
void MainMenuPanel::OnOpportunityOfferRevoked(const MetaDataStorageIdleOpportunity* opportunity) {
  if (!Live()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  switch (KindOf(opportunity)) {
    case OfferKind::Multiplier: Expand(data.multiplierAdvertLayoutElement.get(), false); break;
    case OfferKind::Boost: Expand(data.boostAdvertLayoutElement.get(), false); break;
    case OfferKind::RandomReward: EnableRandomAdvert(false); break;
    case OfferKind::None: break;
  }
}

// Runs once an accepted offer takes effect, which is later than the press that closed the offer
// slot. A random reward has nothing to show from here on.
void MainMenuPanel::OnOpportunityOfferActivated(const MetaDataStorageIdleOpportunity* opportunity) {
  if (!Live()) return;
  switch (KindOf(opportunity)) {
    case OfferKind::Multiplier: ShowMultiplierTimer(); break;
    case OfferKind::Boost:
      if (ui::UiDataStorageNodeProgress* progress = PanelData->boostProgress.get()) progress->Progress(0.0f);
      break;
    case OfferKind::RandomReward:
    case OfferKind::None: break;
  }
}

void MainMenuPanel::OnOpportunityComplete(const MetaDataStorageIdleOpportunity* opportunity) {
  if (!Live()) return;
  // Only the multiplier has a slot that stays open while it runs. The mark of a boost is ended by
  // BoostHasEnded instead, through OnBoostEnded.
  if (KindOf(opportunity) == OfferKind::Multiplier) Expand(PanelData->multiplierTimerLayoutElement.get(), false);
}

void MainMenuPanel::OnOpportunityProgress(const MetaDataStorageIdleOpportunity* opportunity, float progress,
                                          float remaining) {
  if (!Live()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  switch (KindOf(opportunity)) {
    case OfferKind::Boost:
      if (ui::UiDataStorageNodeProgress* node = data.boostProgress.get()) node->Progress(progress);
      break;
    case OfferKind::RandomReward:
      // Only the selector: the button plays its hiding flight and can still be pressed.
      if (remaining < RandomAdvertHideTime) {
        if (ui::UiDataStorageNodeSelectorToggle* selector = data.bounceAdvertSelector.get()) {
          selector->CurrentBooleanState(false);
        }
      }
      break;
    // The multiplier's countdown needs no progress reports, because ShowMultiplierTimer gives its
    // timer node an end time.
    case OfferKind::Multiplier:
    case OfferKind::None: break;
  }
}

// ---- the slots -------------------------------------------------------------------------------------

void MainMenuPanel::ShowMultiplierOffer(const MetaDataStorageIdleMultiplierOpportunity& opportunity) {
  if (!Live()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  Expand(data.multiplierAdvertLayoutElement.get(), true);
  if (auto* reward = data.multiplierAdvertRewardText.get()) reward->SetNumber(static_cast<double>(opportunity.multiplier));
  if (auto* duration = data.multiplierAdvertDuration.get()) duration->Duration(opportunity.duration);
}

void MainMenuPanel::ShowBoostOffer(const MetaDataStorageIdleBoostOpportunity& boostOpportunity) {
  if (!Live()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  // Cleared before the slot opens, so it does not open with the progress an earlier boost left
  // behind.
  if (auto* progress = data.boostProgress.get()) progress->Progress(0.0f);
  Expand(data.boostAdvertLayoutElement.get(), true);
  if (auto* selector = data.boostAdvertSelector.get()) selector->CurrentState(boostOpportunity.type);
  if (auto* multiplier = data.boostMultiplierText.get()) {
    multiplier->SetNumber(static_cast<double>(boostOpportunity.multiplier));
  }
}

void MainMenuPanel::ShowRandomRewardOffer(const MetaDataStorageIdleRewardOpportunity& rewardOpportunity) {
  (void)rewardOpportunity;
  // The size or content of the reward is not shown; the slot looks the same for each random offer.
  EnableRandomAdvert(true);
}

// Takes the end time and the value from the manager and not from an opportunity, so one method
// serves both a multiplier just activated and one found running during set-up.
void MainMenuPanel::ShowMultiplierTimer() {
  if (!Live()) return;
  IdleTemplateOpportunityManager* opportunities = Opportunities();
  if (opportunities == nullptr) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  Expand(data.multiplierTimerLayoutElement.get(), true);
  if (auto* timer = data.multiplierTimer.get()) timer->EndTime(opportunities->MultiplierEndTime());
  if (auto* value = data.multiplierAdvertTimerRewardText.get()) {
    value->SetNumber(static_cast<double>(opportunities->MultiplierValue()));
  }
}

// Sets the look and the pressability together. The progress handler changes only the look, so the
// two can differ during the last moments of an offer; a call here brings them back in step.
void MainMenuPanel::EnableRandomAdvert(bool enabled) {
  if (!Live()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  if (auto* selector = data.bounceAdvertSelector.get()) selector->CurrentBooleanState(enabled);
  if (auto* button = data.bounceAdvertButton.get()) button->pressEnabled.SetValue(enabled);
}

// ---- presses ---------------------------------------------------------------------------------------

void MainMenuPanel::OnMultiplierOpportunityPressed() {
  IdleTemplateOpportunityManager* opportunities = Opportunities();
  if (!Live() || opportunities == nullptr) return;
  // A false answer leaves the slot open, so the player can press again. Closing it regardless
  // would lose the offer from the screen although nothing was accepted.
  if (opportunities->AcceptMultiplier()) Expand(PanelData->multiplierAdvertLayoutElement.get(), false);
}

void MainMenuPanel::OnBoostOpportunityPressed() {
  IdleTemplateOpportunityManager* opportunities = Opportunities();
  if (!Live() || opportunities == nullptr) return;
  if (opportunities->AcceptBoost()) Expand(PanelData->boostAdvertLayoutElement.get(), false);
}

void MainMenuPanel::OnRewardOpportunityPressed() {
  IdleTemplateOpportunityManager* opportunities = Opportunities();
  if (!Live() || opportunities == nullptr) return;
  // Uses EnableRandomAdvert where the other presses use Expand, because this slot has no layout
  // element here: it hides through its selector and must also stop taking presses.
  if (opportunities->AcceptReward(RewardOpportunity::Type::Random)) EnableRandomAdvert(false);
}

// ---- boost marks -------------------------------------------------------------------------------------

ui::UiDataStorageNodeAnimate* MainMenuPanel::BoostMark(BoostType type) const {
  // May be called with no panel data, and answers null then. The callers treat null as nothing to
  // play, so Speed, which has no mark, takes the same path.
  UiDataPanelIdleMainMenu* data = PanelData.get();
  if (data == nullptr) return nullptr;
  switch (type) {
    case BoostType::Income: return data->moneyBoostAnimation.get();
    case BoostType::XP: return data->xpBoostAnimation.get();
    case BoostType::Speed: return nullptr;
  }
  // Reached only by a value outside the enumerators above.
  return nullptr;
}

void MainMenuPanel::OnBoost(BoostType type) {
  if (!Live()) return;
  if (ui::UiDataStorageNodeAnimate* mark = BoostMark(type)) {
    // From the start, whatever an earlier boost left.
    mark->AnimateState(ui::UiDataStorageNodeAnimate::State::Start);
    mark->AnimateState(ui::UiDataStorageNodeAnimate::State::Forward);
  }
}

void MainMenuPanel::OnBoostEnded(BoostType type) {
  if (!Live()) return;
  // Plays back from the forward state OnBoost started, without a jump to Start first, which would
  // make the mark vanish at once.
  if (ui::UiDataStorageNodeAnimate* mark = BoostMark(type)) mark->AnimateState(ui::UiDataStorageNodeAnimate::State::Backward);
}

// ---- cross-promotion -------------------------------------------------------------------------------

namespace {

// A handler of one showing: it runs only while the panel is live and the
// showing has not been retired, so a raise that still holds it after a
// retirement or a shutdown does nothing.
template <class... Args, class F>
platform::Delegate<void(Args...)> PromotionHandler(MainMenuPanel& panel, const std::shared_ptr<CrossPromotion>& promotion,
                                                   F action) {
  // Both references are weak. The delegates are stored inside the promotion itself, so a shared
  // pointer to it here would form a cycle and it would never be freed. weak_from_this gives an
  // empty pointer unless the panel is owned by a shared_ptr, and the handlers would then do
  // nothing.
  std::weak_ptr<ui::UiManager::Panel> self = panel.weak_from_this();
  std::weak_ptr<CrossPromotion> weak = promotion;
  MainMenuPanel* raw = &panel;
  return platform::Delegate<void(Args...)>([self, weak, raw, action = std::move(action)](Args... args) {
    const std::shared_ptr<ui::UiManager::Panel> alive = self.lock();
    const std::shared_ptr<CrossPromotion> showing = weak.lock();
    // The order matters: raw may be used only once `alive` has been found set. The two locked
    // pointers also keep the panel and the showing in existence until the action returns, even
    // when the action resets crossPromotion_.
    if (!alive || !showing || showing->retired || !raw->Live()) return;
    action(*showing, args...);
  });
}

}  // namespace

// Answers whether the link was handed to the system. The caller reports a click only on true, so a
// refused link is logged and not counted. It uses no panel state, which lets the link handler call
// it without capturing the panel.
bool MainMenuPanel::OpenCrossPromotionLink(const std::string& url) {
  // The link comes from a server: only the schemes a link button may open
  // reach the system, and the text goes to the opener whole, as one argument.
  try {
    platform::RequireAcceptedScheme(platform::UrlUse::OpenedLink, url);
  } catch (const std::exception& e) {
    platform::Logger::Get().Log(platform::LogType::Warning, LogCategory,
                                "The cross-promotion link '" + url + "' was not opened: " + e.what());
    return false;
  }
  platform::Engine::Current().Device().Application().OpenUrl(url);
  return true;
}

// Builds one showing and starts loading its video; the rest happens in the handlers. While a video
// is assigned the call returns silently, and neither callback of the new request will run. The
// abort event holds abortBeforeReady and unset while loading, unset and abortAfterReady while the
// slot opens, and neither of them once it is fully open. HideCrossPromotion relies on that
// progression.
void MainMenuPanel::ShowCrossPromotion(const platform::AssetRef<platform::VideoClip>& clip,
                                       const framework::CacheUrl& cacheUrl, const std::string& url,
                                       std::function<void()> impressionAction, std::function<void()> clickAction) {
  const bool hasClip = static_cast<bool>(clip);
  // Refused before anything changes: an address the player can neither play
  // nor download would hold the slot's one place for good.
  if (!hasClip && !PlayableAddress(cacheUrl)) throw ArgumentException("Clip or clipUrl must be provided");
  if (!Live() || CrossPromotionAssigned()) return;
  UiDataPanelIdleMainMenu& data = *PanelData;
  ui::UiDataStorageNodeVideoPlayer* video = data.crossPromotionVideoPlayer.get();
  if (video == nullptr) return;
  // An earlier one still contracting lets go of the slot's events first.
  if (crossPromotion_) ReleaseCrossPromotion();

  auto promotion = std::make_shared<CrossPromotion>();
  promotion->url = url;
  promotion->impressionAction = std::move(impressionAction);
  promotion->clickAction = std::move(clickAction);
  // This member is the lasting owner. The handlers hold weak pointers only, so without it the
  // showing would end when this method returns.
  crossPromotion_ = promotion;

  // An abort while loading stops waiting for the ready report, so the slot never opens. The video
  // itself is cleared by unset, which is subscribed to the same event and runs in the same raise.
  promotion->abortBeforeReady = PromotionHandler<>(*this, promotion, [this](CrossPromotion& showing) {
    CrossPromotionHasAborted -= showing.abortBeforeReady;
    if (auto* node = PanelData->crossPromotionVideoPlayer.get()) node->VideoClipIsReady -= showing.ready;
  });
  // Clears both sources, whichever was used, after which CrossPromotionAssigned answers false and
  // a new showing may start. It serves as an abort handler and is also called directly at the end
  // of a contraction.
  promotion->unset = PromotionHandler<>(*this, promotion, [this](CrossPromotion& showing) {
    CrossPromotionHasAborted -= showing.unset;
    if (auto* node = PanelData->crossPromotionVideoPlayer.get()) {
      node->videoClip.Unset();
      node->cacheUrl.Unset();
    }
  });
  promotion->link = PromotionHandler<>(*this, promotion, [](CrossPromotion& showing) {
    // The click is reported after the link went out, and clickAction may be empty.
    if (OpenCrossPromotionLink(showing.url) && showing.clickAction) showing.clickAction();
  });
  promotion->abortAfterReady = PromotionHandler<>(*this, promotion, [this](CrossPromotion& showing) {
    CrossPromotionHasAborted -= showing.abortAfterReady;
    // Marked before the slot is told to contract, so a report of full opening that still arrives
    // finds the flag and counts no impression.
    showing.withdrawn = true;
    CrossPromotionExpanded(false);
  });
  // Answers both ends of the slot's movement. With true the showing has arrived: the abort
  // handlers go and the impression is counted once. With false it has ended: its handlers are
  // removed, the video is cleared and the showing is retired.
  promotion->resize = PromotionHandler<bool>(*this, promotion, [this](CrossPromotion& showing, bool expanded) {
    UiDataPanelIdleMainMenu& panel = *PanelData;
    if (expanded) {
      // Fully open: from here a hide contracts the slot like any other close.
      CrossPromotionHasAborted -= showing.abortAfterReady;
      // With unset gone from the abort event as well, a later hide finds the event empty and only
      // contracts the slot. The video then stays assigned until the contraction is reported.
      CrossPromotionHasAborted -= showing.unset;
      if (showing.withdrawn || showing.impressed) return;
      showing.impressed = true;
      if (showing.impressionAction) showing.impressionAction();
      return;
    }
    if (auto* slot = panel.crossPromotionLayoutElement.get()) slot->ElementHasResized -= showing.resize;
    if (auto* button = panel.crossPromotionButton.get()) button->pressedAction -= showing.link;
    // Also when it contracted before it was fully open: nothing of it stays behind.
    CrossPromotionHasAborted -= showing.abortAfterReady;
    // Must run before `retired` is set: the handler checks that flag, and would otherwise return
    // without clearing the video, which would block later showings.
    const platform::Delegate<void()> unsetStep = showing.unset;
    unsetStep();
    showing.retired = true;
    // Compared first because the member may already hold a newer showing, which must not be
    // dropped by an older one.
    if (crossPromotion_.get() == &showing) crossPromotion_.reset();
  });
  promotion->ready = PromotionHandler<>(*this, promotion, [this](CrossPromotion& showing) {
    UiDataPanelIdleMainMenu& panel = *PanelData;
    // The loading step's abort handler is exchanged for abortAfterReady. Unset stays subscribed
    // throughout, so an abort during the opening clears the video and contracts the slot.
    CrossPromotionHasAborted -= showing.abortBeforeReady;
    if (auto* node = panel.crossPromotionVideoPlayer.get()) node->VideoClipIsReady -= showing.ready;
    CrossPromotionHasAborted += showing.abortAfterReady;
    // Listening before the slot moves, so no report of the resize is missed.
    if (auto* slot = panel.crossPromotionLayoutElement.get()) slot->ElementHasResized += showing.resize;
    if (auto* button = panel.crossPromotionButton.get()) button->pressedAction += showing.link;
    CrossPromotionExpanded(true);
  });

  // Subscribed before the video is assigned, so a player that is ready at
  // once is not missed.
  CrossPromotionHasAborted += promotion->abortBeforeReady;
  // Added after abortBeforeReady, so an abort during loading has both handlers to run: one drops
  // the ready handler, the other empties the player.
  CrossPromotionHasAborted += promotion->unset;
  video->VideoClipIsReady += promotion->ready;
  // A clip wins when both sources are given; the address is then not used.
  if (hasClip) {
    video->videoClip.SetValue(clip);
  } else {
    // The player gets its own copy of the address, so the caller's object need not outlive this
    // call.
    video->cacheUrl.SetValue(std::make_shared<framework::CacheUrl>(cacheUrl));
  }
}

void MainMenuPanel::ShowCrossPromotion(const framework::CacheUrl& cacheUrl, const std::string& url,
                                       std::function<void()> impressionAction, std::function<void()> clickAction) {
  // The null clip makes the address the only source, so the playability check applies to it.
  ShowCrossPromotion(platform::AssetRef<platform::VideoClip>(), cacheUrl, url, std::move(impressionAction),
                     std::move(clickAction));
}

void MainMenuPanel::ShowCrossPromotion(const platform::AssetRef<platform::VideoClip>& clip, const std::string& url,
                                       std::function<void()> impressionAction, std::function<void()> clickAction) {
  // With the empty address, a null clip leaves no source at all and the full overload throws.
  ShowCrossPromotion(clip, framework::CacheUrl(), url, std::move(impressionAction), std::move(clickAction));
}

void MainMenuPanel::HideCrossPromotion() {
  if (!Live()) return;
  // Not empty means a showing is still loading or opening, and its own handler knows how to undo
  // that step. Empty means it is fully open or there is none; contracting the slot then covers the
  // first case and asks for the existing state in the second.
  if (!CrossPromotionHasAborted.IsEmpty()) {
    CrossPromotionHasAborted.Invoke();
  } else {
    CrossPromotionExpanded(false);
  }
}

bool MainMenuPanel::CrossPromotionExpanded() const {
  UiDataPanelIdleMainMenu* data = PanelData.get();
  ui::UiDataStorageNodeResizableLayoutElement* slot = data ? data->crossPromotionLayoutElement.get() : nullptr;
  // Assigned is tested before Value is read; a slot whose state was never set counts as
  // contracted.
  return slot != nullptr && slot->expanded.Assigned() && slot->expanded.Value();
}

void MainMenuPanel::CrossPromotionExpanded(bool value) {
  // Checks only the shutdown flag and copes with missing panel data, so the slot is not moved
  // while the panel is being taken down.
  if (shuttingDown_) return;
  UiDataPanelIdleMainMenu* data = PanelData.get();
  Expand(data ? data->crossPromotionLayoutElement.get() : nullptr, value);
}

bool MainMenuPanel::CrossPromotionAssigned() const {
  UiDataPanelIdleMainMenu* data = PanelData.get();
  ui::UiDataStorageNodeVideoPlayer* video = data ? data->crossPromotionVideoPlayer.get() : nullptr;
  if (video == nullptr) return false;
  // An assigned but null clip does not count, and the address is looked at next. An assigned but
  // empty address does not count either.
  if (video->videoClip.Assigned() && video->videoClip.Value()) return true;
  if (!video->cacheUrl.Assigned()) return false;
  const std::shared_ptr<framework::CacheUrl> cached = video->cacheUrl.Value();
  return cached && !cached->Empty();
}

// Detaches a showing from the abort event, the player, the slot and the button without running any
// of its callbacks. It leaves the video and the slot's state alone: the next showing sets them,
// and at shutdown they no longer matter to this panel.
void MainMenuPanel::ReleaseCrossPromotion() {
  std::shared_ptr<CrossPromotion> promotion = std::move(crossPromotion_);
  crossPromotion_.reset();
  if (!promotion) return;
  // Set before the removals, so a handler that an event is already about to call returns early.
  // The local pointer keeps the delegates in existence while they are being removed.
  promotion->retired = true;
  CrossPromotionHasAborted -= promotion->abortBeforeReady;
  CrossPromotionHasAborted -= promotion->unset;
  CrossPromotionHasAborted -= promotion->abortAfterReady;
  UiDataPanelIdleMainMenu* data = PanelData.get();
  // The abort event belongs to the panel and is cleaned above; the nodes below exist only with the
  // panel data.
  if (data == nullptr) return;
  if (auto* video = data->crossPromotionVideoPlayer.get()) video->VideoClipIsReady -= promotion->ready;
  if (auto* slot = data->crossPromotionLayoutElement.get()) slot->ElementHasResized -= promotion->resize;
  if (auto* button = data->crossPromotionButton.get()) button->pressedAction -= promotion->link;
}

}  // namespace tv::tmpl
