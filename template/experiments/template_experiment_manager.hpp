// The template's experiment managers: they hold the experiment variables and
// turn the remote configuration's variants into their values. The idle
// initialiser acquires IdleTemplateExperimentManager first of all managers, the
// standalone one StandaloneExperimentManager; start-up calls
// Initialise(createCustomVariables) once every manager is there, which makes
// the variables (defaults from the runtime configuration, stored texts of an
// earlier session applied), lets the game add its own, and then applies the
// remote values already received.
//
// A remote key names a variable by its id; its variant text is parsed into the
// variable, stored, and reported to analytics (even when it does not parse).
// Keys without a variable are ignored. A key that disappears from a later
// configuration, or is absent from the first one of a session, brings its
// variable back to the default and deletes the stored text.
//
//   auto& experiments = initialiser.ExperimentManager();
//   if (experiments.InterstitialsEnabled().Value() &&
//       !experiments.InterstitalsDisabledSegment().Compare(segment)) ...
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "online/analytics/experiment_manager.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "template/experiments/experiment_variables.hpp"

namespace tv::framework {
class SaveGameManager;
class SceneInitialiser;
}  // namespace tv::framework

namespace tv::tmpl {

class IdleTemplateExperimentDefaults;
class IdleTemplateGameManager;
class IdleTemplateInitialiser;
class TemplateAnalyticsManager;
class TemplateExperimentDefaults;

// What the template asks of the game's experiment manager: its own variables,
// created in Initialise once the template's exist.
class IGameExperimentManager {
  TV_REFLECTABLE(IGameExperimentManager);

 public:
  virtual ~IGameExperimentManager() = default;
  virtual void Initialise() = 0;
};

class BaseTemplateExperimentManager : public online::ExperimentManager {
  TV_REFLECTABLE(BaseTemplateExperimentManager);

 public:
  template <class T>
  using Variable = tmpl::Variable<T>;

  // The variable ids.
  static constexpr const char* AdvertsDisabledId = "ads_disab";
  static constexpr const char* BannersEnabledId = "bann_enab";
  static constexpr const char* InterstitialsEnabledId = "inter_enab";
  static constexpr const char* RewardedVideosEnabledId = "rvs_enab";
  static constexpr const char* BypassRewardedVideosId = "rvs_bypassed";
  static constexpr const char* AdvertIntervalId = "ad_interval";
  static constexpr const char* AdvertBlockTimeId = "ad_blktme";
  static constexpr const char* FirstSessionAdvertBlockTimeId = "ad_blktme_1";
  static constexpr const char* CrossPromotionDurationId = "promo_durat";
  static constexpr const char* CrossPromotionBlockTimeId = "promo_blktme";
  static constexpr const char* CrossPromotionAdvertBlockTimeId = "pr_ad_blktme";
  static constexpr const char* InterstitalsDisabledSegmentId = "no_inter_seg";
  static constexpr const char* BannersDisabledSegmentId = "no_bann_seg";
  static constexpr const char* RewardedVideoDisabledSegmentId = "no_rvs_seg";
  static constexpr const char* RewardedVideoBypassedSegmentId = "byp_rvs_seg";

  ~BaseTemplateExperimentManager() override;

  // The initialiser's TemplateAnalyticsManager (exactly that type).
  online::AnalyticsManager& AnalyticsManager() const override;
  tmpl::TemplateAnalyticsManager& TemplateAnalyticsManager() const;
  // The scene initialiser that acquired this manager (the template's initialiser).
  framework::SceneInitialiser& TemplateInitialiser() const;
  // The initialiser's save store, where the remote texts are kept.
  framework::SaveGameManager& SaveGameManager() const;

  // Makes the variables (CreateVariables with the runtime configuration's
  // experiment defaults), then runs the game's step when there is one, then
  // applies the remote values already known. Once, at the end of start-up.
  void Initialise(const std::function<void()>& createCustomVariables);
  void Initialise() override;
  // Whether the variables exist.
  bool VariablesCreated() const { return variablesCreated_; }

  // Every variable id.
  const std::set<std::string>& ExperimentSet() const override { return experimentSet_; }
  // The variable of that id takes the variant, which is then reported to
  // analytics; ids without a variable are ignored.
  void SetExperimentVariant(const std::string& experiment, const std::string& variant) override;
  void ClearExperimentVariant(const std::string& experiment) override;

  // The variable of that id, or none.
  IVariable<>* FindVariable(std::string_view id) const;
  // Every variable id in the order the variables were made.
  std::vector<std::string> VariableIds() const;

  // New variables; the id must be new and at most 12 characters long.
  BooleanVariable& CreateBooleanVariable(const std::string& key, bool defaultValue);
  IntegerVariable& CreateIntegerVariable(const std::string& key, std::int32_t defaultValue);
  DoubleVariable& CreateDoubleVariable(const std::string& key, double defaultValue);
  StringVariable& CreateStringVariable(const std::string& key, const std::string& defaultValue);
  WildcardVariable& CreateWildcardVariable(const std::string& key, const std::string& defaultValue);
  Vector2Variable& CreateVector2Variable(const std::string& key, platform::Vector2 defaultValue);
  template <platform::ReflectedEnum T>
  EnumerationVariable<T>& CreateEnumerationVariable(const std::string& key, T defaultValue) {
    return Adopt(std::unique_ptr<EnumerationVariable<T>>(new EnumerationVariable<T>(*this, key, defaultValue)));
  }

  // The template's variables; InvalidOperationException before Initialise.
  BooleanVariable& AdvertsDisabled() const { return Made(advertsDisabled_); }
  BooleanVariable& BannersEnabled() const { return Made(bannersEnabled_); }
  BooleanVariable& InterstitialsEnabled() const { return Made(interstitialsEnabled_); }
  BooleanVariable& RewardedVideosEnabled() const { return Made(rewardedVideosEnabled_); }
  BooleanVariable& BypassRewardedVideos() const { return Made(bypassRewardedVideos_); }
  DoubleVariable& AdvertInterval() const { return Made(advertInterval_); }
  DoubleVariable& AdvertBlockTime() const { return Made(advertBlockTime_); }
  DoubleVariable& FirstSessionAdvertBlockTime() const { return Made(firstSessionAdvertBlockTime_); }
  DoubleVariable& CrossPromotionDuration() const { return Made(crossPromotionDuration_); }
  DoubleVariable& CrossPromotionBlockTime() const { return Made(crossPromotionBlockTime_); }
  DoubleVariable& CrossPromotionAdvertBlockTime() const { return Made(crossPromotionAdvertBlockTime_); }
  WildcardVariable& InterstitalsDisabledSegment() const { return Made(interstitalsDisabledSegment_); }
  WildcardVariable& BannersDisabledSegment() const { return Made(bannersDisabledSegment_); }
  WildcardVariable& RewardedVideoDisabledSegment() const { return Made(rewardedVideoDisabledSegment_); }
  WildcardVariable& RewardedVideoBypassedSegment() const { return Made(rewardedVideoBypassedSegment_); }

 protected:
  BaseTemplateExperimentManager();

  // The fifteen template variables, from "ads_disab" to "byp_rvs_seg".
  virtual void CreateVariables(const TemplateExperimentDefaults& defaults);

  template <class TVariable>
  static TVariable& Made(TVariable* variable) {
    if (variable == nullptr) ThrowNotCreated();
    return *variable;
  }

 private:
  template <class TVariable>
  TVariable& Adopt(std::unique_ptr<TVariable> variable) {
    TVariable& made = *variable;
    made.Load();
    Add(std::move(variable), made);
    return made;
  }
  void Add(std::unique_ptr<VariableBase> owner, IVariable<>& variable);
  [[noreturn]] static void ThrowNotCreated();

  // By id; the owners in creation order.
  std::map<std::string, IVariable<>*, std::less<>> variableMap_;
  std::vector<std::unique_ptr<VariableBase>> variables_;
  std::set<std::string> experimentSet_;
  bool variablesCreated_ = false;

  BooleanVariable* advertsDisabled_ = nullptr;
  BooleanVariable* bannersEnabled_ = nullptr;
  BooleanVariable* interstitialsEnabled_ = nullptr;
  BooleanVariable* rewardedVideosEnabled_ = nullptr;
  BooleanVariable* bypassRewardedVideos_ = nullptr;
  DoubleVariable* advertInterval_ = nullptr;
  DoubleVariable* advertBlockTime_ = nullptr;
  DoubleVariable* firstSessionAdvertBlockTime_ = nullptr;
  DoubleVariable* crossPromotionDuration_ = nullptr;
  DoubleVariable* crossPromotionBlockTime_ = nullptr;
  DoubleVariable* crossPromotionAdvertBlockTime_ = nullptr;
  WildcardVariable* interstitalsDisabledSegment_ = nullptr;
  WildcardVariable* bannersDisabledSegment_ = nullptr;
  WildcardVariable* rewardedVideoDisabledSegment_ = nullptr;
  WildcardVariable* rewardedVideoBypassedSegment_ = nullptr;
};

// The idle game's manager: the template's variables, one disable switch per
// authored experiment mode ("noex_" + the experiment's hash) and the unlock
// pacing ("unlks_blktme").
class IdleTemplateExperimentManager final : public BaseTemplateExperimentManager {
  TV_REFLECTABLE(IdleTemplateExperimentManager);

 public:
  using Defaults = IdleTemplateExperimentDefaults;

  static constexpr const char* UnlocksBlockTimeId = "unlks_blktme";
  static constexpr const char* ExperimentDisabledPrefix = "noex_";

  IdleTemplateExperimentManager();
  ~IdleTemplateExperimentManager() override;

  // Seconds after coming online before an unlock may be offered.
  DoubleVariable& UnlocksBlockTime() const { return Made(unlocksBlockTime_); }

  // The idle initialiser that acquired this manager and its idle game manager;
  // none when the initialiser is of another kind or has no such manager yet.
  // Found through the type registry: both are built on this folder.
  tmpl::IdleTemplateInitialiser* Initialiser() const;
  IdleTemplateGameManager* GameManager() const;

  // The disable switch of the experiment with that mode (its member name, as
  // the experiment's ModeName gives it); false for a mode without one, and for
  // the built-in experiments, which have none.
  bool ExperimentDisabled(std::string_view modeName) const;
  // For an experiment record of the idle initialiser.
  template <class TExperiment>
    requires requires(const TExperiment& e) { e.Mode().has_value(); }
  bool ExperimentDisabled(const TExperiment& experiment) const {
    const auto mode = experiment.Mode();
    return mode.has_value() && ExperimentDisabled(platform::EnumToString(*mode));
  }
  // The switch itself, or none.
  BooleanVariable* ExperimentDisabledVariable(std::string_view modeName) const;

 protected:
  void CreateVariables(const TemplateExperimentDefaults& defaults) override;

 private:
  // Mode name -> its switch, one per mode.
  std::map<std::string, BooleanVariable*, std::less<>> experimentDisabledMap_;
  DoubleVariable* unlocksBlockTime_ = nullptr;
};

class StandaloneExperimentManager final : public BaseTemplateExperimentManager {
  TV_REFLECTABLE(StandaloneExperimentManager);

 public:
  StandaloneExperimentManager() = default;
};

}  // namespace tv::tmpl
