/*
 * Joins four nodes of a panel's data tree to a press counter with an on/off state. Bind looks the
 * nodes up, takes its starting values from them and subscribes to the button. Each press then
 * changes the two members first and writes them out to the nodes, until Unbind ends the
 * subscription.
 */
#include "app/ui/demo_panel_game.hpp"

#include "platform/core/delegate.hpp"

namespace tv::app {

bool DemoPanelGame::Bind(const ui::UiManager::Panel& panel) {
  Unbind();
  missing_.clear();
  auto* button = panel.FindDataStorageNode<ui::UiDataStorageNodeButton>(kButton);
  auto* running = panel.FindDataStorageNode<ui::UiDataStorageNodeSelectorToggle>(kRunning);
  auto* presses = panel.FindDataStorageNode<ui::UiDataStorageNodeNumberText>(kPresses);
  auto* state = panel.FindDataStorageNode<ui::UiDataStorageNodeRawText>(kState);
  if (!button) missing_ = kButton;
  else if (!running) missing_ = kRunning;
  else if (!presses) missing_ = kPresses;
  else if (!state) missing_ = kState;
  // Nothing is stored or subscribed before the four lookups succeed, so a failed Bind leaves the
  // object unbound.
  if (!missing_.empty()) return false;
  runningToggle_ = platform::Ref<ui::UiDataStorageNodeSelectorToggle>(running);
  pressesText_ = platform::Ref<ui::UiDataStorageNodeNumberText>(presses);
  stateText_ = platform::Ref<ui::UiDataStorageNodeRawText>(state);
  // The tree starts as authored: whatever it says is where the count starts.
  running_ = running->CurrentBooleanState();
  // Counting goes on from the authored number: 4 in the tree makes the first press write 5.
  presses_ = static_cast<int>(presses->number);
  button_ = platform::Ref<ui::UiDataStorageNodeButton>(button);
  button->pressedAction += platform::Delegate<void()>(this, &DemoPanelGame::StartPressed);
  return true;
}

// Bind calls this first, so binding again cannot leave a second handler on the old button.
void DemoPanelGame::Unbind() {
  if (ui::UiDataStorageNodeButton* button = button_.get())
    button->pressedAction -= platform::Delegate<void()>(this, &DemoPanelGame::StartPressed);
  button_ = {};
  runningToggle_ = {};
  pressesText_ = {};
  stateText_ = {};
}

void DemoPanelGame::StartPressed() {
  running_ = !running_;
  ++presses_;
  if (auto* toggle = runningToggle_.get()) toggle->CurrentBooleanState(running_);
  if (auto* presses = pressesText_.get()) presses->SetNumber(presses_);
  if (auto* state = stateText_.get()) state->text.SetValue(std::string(running_ ? "Running" : "Stopped"));
}

}  // namespace tv::app
