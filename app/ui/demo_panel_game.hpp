// The demo panel's game side: the "Start" button node's press flips the
// "Running" toggle, counts the press into the "presses" number text and names
// the new state in the "state" text, which the status text shows. It touches
// nodes only; the populators carry them to the widgets.
#pragma once

#include <string>

#include "platform/engine/object.hpp"
#include "ui/manager/ui_manager.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_number.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::app {

class DemoPanelGame {
 public:
  static constexpr const char* kButton = "Start";
  static constexpr const char* kRunning = "Running";
  static constexpr const char* kPresses = "presses";
  static constexpr const char* kState = "state";

  DemoPanelGame() = default;
  ~DemoPanelGame() { Unbind(); }
  DemoPanelGame(const DemoPanelGame&) = delete;
  DemoPanelGame& operator=(const DemoPanelGame&) = delete;

  // Takes the panel's nodes and listens to the button; false, bound to
  // nothing, when one of them is missing (`missing` names it).
  bool Bind(const ui::UiManager::Panel& panel);
  // Stops listening; nothing when unbound.
  void Unbind();

  bool bound() const { return static_cast<bool>(button_); }
  int presses() const { return presses_; }
  bool running() const { return running_; }
  const std::string& missing() const { return missing_; }

 private:
  void StartPressed();

  platform::Ref<ui::UiDataStorageNodeButton> button_;
  platform::Ref<ui::UiDataStorageNodeSelectorToggle> runningToggle_;
  platform::Ref<ui::UiDataStorageNodeNumberText> pressesText_;
  platform::Ref<ui::UiDataStorageNodeRawText> stateText_;
  int presses_ = 0;
  bool running_ = false;
  std::string missing_;
};

}  // namespace tv::app
