// Remote experiments: every key of the analytics SDK's remote configuration
// names an experiment and its value the variant to use. A subclass knows the
// experiments and applies or clears them; keys that vanish from a later
// configuration clear theirs.
//
// The SDK may raise its update on any thread: the handler only hands it to the
// main thread through the ExecutionManager, where the key set is read and the
// subclass is called (one frame later). The queue is looked up again at every
// registration, activation and Initialise, so a manager acquired before the
// execution manager still finds it once the acquisition cycle is over.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/managers/manager.hpp"
#include "platform/core/delegate.hpp"

namespace tv::platform {
class AnalyticsSdk;
}

namespace tv::online {

class AnalyticsManager;

class ExperimentManager : public framework::Manager {
  TV_REFLECTABLE(ExperimentManager);

 public:
  ~ExperimentManager() override;

  virtual online::AnalyticsManager& AnalyticsManager() const = 0;
  virtual void Initialise();

  bool Initialised() const { return initialised_; }
  // The keys of the latest ready configuration, in the text's order; none before the first.
  const std::optional<std::vector<std::string>>& KeySet() const { return keySet_; }

 protected:
  ExperimentManager();

  virtual const std::set<std::string>& ExperimentSet() const = 0;
  virtual void SetExperimentVariant(const std::string& experiment, const std::string& variant) = 0;
  virtual void ClearExperimentVariant(const std::string& experiment) = 0;

  void OnInitialise() override;
  void OnRegister() override;
  void OnActivate(bool firstActivation) override;
  void OnShutdown() override;

 private:
  struct Link;

  // Main thread.
  void OnRemoteConfigUpdated();
  void SetupPass();
  void RefreshPass(const std::vector<std::string>& vanished);
  platform::AnalyticsSdk& Sdk() const;
  // Points the SDK's handler at the acquiring initialiser's queue (none yet is none).
  void RefreshQueue();

  std::optional<std::vector<std::string>> keySet_;
  bool initialised_ = false;
  std::shared_ptr<Link> link_;
  platform::Delegate<void()> handler_;
};

}  // namespace tv::online
