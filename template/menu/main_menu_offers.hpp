// The main menu's rewarded-video offers and its cross-promotion slot.
//
// Offer slots: the opportunity manager's events open and close the
// multiplier, boost and random-reward slots of the heads-up display; a press
// on a slot accepts its offer and closes the slot only when the rewarded
// video started, so a video cancelled later leaves the slot closed until the
// next offer. A running multiplier shows its countdown, also right after a
// restart. A running Income or XP boost plays its mark.
//
// Cross-promotion: one video at a time moves through
//   empty -> assigned (loading; an abort clears it)
//         -> ready (the slot opens; an abort contracts it)
//         -> shown (fully open: the impression counts; a hide contracts it)
//         -> contracted -> empty.
// Each showing is one CrossPromotion holding its handlers, so the handlers of
// one still contracting never touch the next; assigning the next retires it.
//
//   panel->ShowCrossPromotion(cacheUrl, "https://store.example.com/app", impression, click);
//   panel->HideCrossPromotion();
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/cache/cache_url.hpp"
#include "platform/av/video_clip.hpp"
#include "platform/core/delegate.hpp"
#include "platform/engine/object.hpp"
#include "template/menu/main_menu_panel.hpp"

namespace tv::tmpl {

class IdleTemplateGameManager::MainMenuPanel::CrossPromotion {
 public:
  CrossPromotion() = default;

  std::string url;
  std::function<void()> impressionAction;
  std::function<void()> clickAction;

  // Its handlers, each subscribed while its step of the chain runs.
  platform::Delegate<void()> abortBeforeReady;
  platform::Delegate<void()> unset;
  platform::Delegate<void()> ready;
  platform::Delegate<void()> abortAfterReady;
  platform::Delegate<void(bool)> resize;
  platform::Delegate<void()> link;

  // The impression counted (once per showing).
  bool impressed = false;
  // Aborted after it became ready: its slot contracts, no impression counts.
  bool withdrawn = false;
  // Detached for good: a handler still running in a raise does nothing.
  bool retired = false;
};

}  // namespace tv::tmpl
