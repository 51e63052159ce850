#include "online/analytics/experiment_manager.hpp"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "framework/logging/debug_logging.hpp"
#include "framework/services/execution_manager.hpp"
#include "framework/startup/initialiser.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/sdk/analytics_sdk.hpp"

namespace tv::online {

TV_TYPE(ExperimentManager, framework::Manager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

// What the SDK's thread may touch: the queue to hand the update to, while the manager lives.
struct ExperimentManager::Link {
  std::mutex mutex;
  ExperimentManager* manager = nullptr;
  framework::ExecutionManager* executionManager = nullptr;
};

ExperimentManager::ExperimentManager() = default;
ExperimentManager::~ExperimentManager() = default;

platform::AnalyticsSdk& ExperimentManager::Sdk() const { return platform::AnalyticsSdk::Of(platform::Engine::Current()); }

void ExperimentManager::OnInitialise() {
  Manager::OnInitialise();
  link_ = std::make_shared<Link>();
  link_->manager = this;
  RefreshQueue();
  std::weak_ptr<Link> weak = link_;
  handler_ = platform::Delegate<void()>(link_.get(), [weak] {
    // Runs on the SDK's thread: nothing may escape onto it.
    const std::shared_ptr<Link> link = weak.lock();
    if (!link) return;
    std::lock_guard lock(link->mutex);
    if (link->executionManager == nullptr) return;
    try {
      link->executionManager->EnqueueExecution([weak] {
        const std::shared_ptr<Link> live = weak.lock();
        ExperimentManager* manager = nullptr;
        if (live) {
          std::lock_guard innerLock(live->mutex);
          manager = live->manager;
        }
        if (manager != nullptr) manager->OnRemoteConfigUpdated();
      });
    } catch (const std::exception&) {
      // The queue is shut down: the game is closing and the update has nowhere to go.
    }
  });
  Sdk().RemoteConfigUpdated += handler_;
}

void ExperimentManager::OnRegister() {
  Manager::OnRegister();
  // A later acquisition cycle may bring another queue.
  RefreshQueue();
}

void ExperimentManager::OnActivate(bool firstActivation) {
  Manager::OnActivate(firstActivation);
  // Acquired ahead of the execution manager, this manager found no queue at
  // its registration; every manager of the cycle exists by now.
  RefreshQueue();
}

void ExperimentManager::RefreshQueue() {
  if (!link_) return;
  framework::ExecutionManager* queue = framework::Initialiser::Of(*this).executionManager().get();
  std::lock_guard lock(link_->mutex);
  link_->executionManager = queue;
}

void ExperimentManager::OnShutdown() {
  if (link_) {
    if (platform::Engine* engine = platform::Engine::TryCurrent()) {
      if (platform::AnalyticsSdk* sdk = platform::AnalyticsSdk::Find(*engine)) sdk->RemoteConfigUpdated -= handler_;
    }
    std::lock_guard lock(link_->mutex);
    link_->manager = nullptr;
    link_->executionManager = nullptr;
  }
  link_.reset();
  Manager::OnShutdown();
}

void ExperimentManager::Initialise() {
  RefreshQueue();
  initialised_ = true;
  if (keySet_) SetupPass();
}

void ExperimentManager::OnRemoteConfigUpdated() {
  platform::AnalyticsSdk& sdk = Sdk();
  if (!sdk.IsRemoteConfigReady()) return;
  const std::string text = sdk.RemoteConfigJson();
  std::vector<std::string> keys;
  if (!text.empty()) {
    // Plain JSON in the text's order: network text never chooses a type, and only the keys matter.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
      platform::Logger::Get().Log(platform::LogType::Error, framework::DebugLogging::GetLogCategory(*this),
                                  "The remote configuration is not a JSON object; the previous keys stay");
      return;
    }
    keys.reserve(parsed.size());
    for (const auto& item : parsed.items()) keys.push_back(item.key());
  }
  std::optional<std::vector<std::string>> old = std::move(keySet_);
  keySet_ = std::move(keys);
  if (!initialised_) return;
  if (!old) {
    SetupPass();
    return;
  }
  std::vector<std::string> vanished;
  for (const auto& key : *old) {
    if (std::find(keySet_->begin(), keySet_->end(), key) == keySet_->end()) vanished.push_back(key);
  }
  RefreshPass(vanished);
}

void ExperimentManager::SetupPass() {
  // Copies: a subclass call may bring the next configuration.
  const std::set<std::string> experiments = ExperimentSet();
  for (const auto& name : experiments) ClearExperimentVariant(name);
  platform::AnalyticsSdk& sdk = Sdk();
  const std::vector<std::string> keys = *keySet_;
  for (const auto& key : keys) SetExperimentVariant(key, sdk.RemoteConfigValue(key));
}

void ExperimentManager::RefreshPass(const std::vector<std::string>& vanished) {
  platform::AnalyticsSdk& sdk = Sdk();
  const std::vector<std::string> keys = *keySet_;
  for (const auto& key : keys) SetExperimentVariant(key, sdk.RemoteConfigValue(key));
  for (const auto& key : vanished) ClearExperimentVariant(key);
}

}  // namespace tv::online
