// The main menu's paying popups: the offline earnings on return, the level-up
// reward, the bank's contents, the rewards of the rewarded-video offers, the
// unlock announcement after a level-up or bank collect, and the manager menu
// with the offline figures with and without the manager.
//
// Each popup is a short sequence on the menu state:
//   open (state set, handlers attached) -> one press -> optional video
//        -> optional second page -> collect -> effect delay, input blocked
//        -> None (or Unlocks)
// The panel drops a popup's handlers whenever the state leaves it; one-shot
// handlers drop themselves when they run. The economy decides the amounts
// and runs the adverts; the popups show, wait and release.
//
//   economy.OfflineHasEnded(3600, change);   // OfflineRewards1, amount shown
//   Press(offlineReward.collectButton);       // effect, change released, then None
//
// Main thread only.
#pragma once

#include <memory>
#include <utility>

#include "template/menu/main_menu_panel.hpp"

namespace tv::tmpl::main_menu {

// A deferred change a popup holds: released at most once, whichever of the
// popup's paths (collect, second page, manager button) asks first, so a
// press that slips in twice credits once and raises no second balance change.
class PopupChange {
 public:
  explicit PopupChange(IdleTemplateGameManager::DeferredCurrencyChangePtr change) : change_(std::move(change)) {}

  const IdleTemplateGameManager::DeferredCurrencyChangePtr& Change() const { return change_; }
  bool Released() const { return released_; }
  // False when it had been released already (or holds nothing).
  bool Release() {
    if (released_ || !change_) return false;
    released_ = true;
    change_->Release();
    return true;
  }

 private:
  IdleTemplateGameManager::DeferredCurrencyChangePtr change_;
  bool released_ = false;
};

using PopupChangePtr = std::shared_ptr<PopupChange>;

inline PopupChangePtr HoldChange(IdleTemplateGameManager::DeferredCurrencyChangePtr change) {
  return std::make_shared<PopupChange>(std::move(change));
}

}  // namespace tv::tmpl::main_menu
