/*
 * Builds the template's remotely tunable variables and routes incoming variants to them.
 * Initialise takes the defaults from the runtime configuration, CreateVariables makes each
 * variable, and Adopt loads its stored text and hands it to Add, which files it by id and takes
 * ownership. A variant then reaches its variable through FindVariable, while game code uses typed
 * accessors that point at the same objects and throw until Initialise has run. The idle manager
 * extends CreateVariables with disable switches for the authored experiments, which it finds by
 * reflection on its initialiser.
 */
#include "template/experiments/template_experiment_manager.hpp"

#include <nlohmann/json.hpp>

#include "framework/logging/debug_logging.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/codec/md5.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/configuration/runtime_configuration.hpp"

namespace tv::tmpl {

TV_TYPE(IGameExperimentManager, void, "Tarvolin", TV_INTERFACE)
TV_TYPE_END

TV_TYPE(BaseTemplateExperimentManager, online::ExperimentManager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(IdleTemplateExperimentManager, BaseTemplateExperimentManager, "Tarvolin")
TV_TYPE_END

TV_TYPE(StandaloneExperimentManager, BaseTemplateExperimentManager, "Tarvolin")
TV_TYPE_END

namespace {

// One authored experiment of the idle initialiser: its mode's member name and its hash.
struct AuthoredExperiment {
  // The enum member's name, not its number; it becomes the key of experimentDisabledMap_.
  std::string modeName;
  // May be empty, in which case IdleTemplateExperimentManager::CreateVariables derives one from
  // modeName.
  std::string hash;
};

// The idle initialiser's authored experiment list ("embeddedData" ->
// "experimentList", each with "mode" and "hash": the start-up scene's own
// keys), read through the type registry because the initialisers are built on
// this folder rather than below it. An initialiser without such a list (the
// standalone one, a test's) has none.
std::vector<AuthoredExperiment> AuthoredExperiments(const framework::Initialiser& initialiser) {
  // Each early return below hands back this empty list, so an initialiser of another shape simply
  // leads to no disable switches.
  std::vector<AuthoredExperiment> found;
  const platform::TypedPtr self = platform::TypedPtrOf(&initialiser);
  if (!self) return found;
  const platform::FieldInfo* dataField = self.type->FindField("embeddedData");
  if (dataField == nullptr || dataField->declaringType == nullptr) return found;
  // The field may be declared by a base class whose part of the object starts at another address,
  // so the pointer is cast to the declaring type before the read.
  const platform::Boxed data = dataField->GetValue(self.type->CastTo(self.ptr, *dataField->declaringType));
  if (data.IsNull()) return found;
  const platform::FieldInfo* listField = data.type()->FindField("experimentList");
  if (listField == nullptr) return found;
  const platform::Boxed list = listField->GetValue(data.type()->CastTo(data.get(), *listField->declaringType));
  const platform::ContainerOps* ops = list.IsNull() ? nullptr : list.type()->container;
  // A null list, a keyed container or a value that is no container ends here; the visit below
  // expects plain records as items.
  if (ops == nullptr || ops->kind != platform::ContainerKind::Sequence) return found;
  const platform::TypeInfo& itemType = ops->Item();
  const platform::FieldInfo* modeField = itemType.FindField("mode");
  const platform::FieldInfo* hashField = itemType.FindField("hash");
  if (modeField == nullptr || hashField == nullptr) return found;
  // The callback captures nothing and gets its context as an untyped pointer, so whatever it needs
  // travels in this struct.
  struct Visit {
    const platform::TypeInfo* type;
    const platform::FieldInfo* mode;
    const platform::FieldInfo* hash;
    std::vector<AuthoredExperiment>* out;
  } visit{&itemType, modeField, hashField, &found};
  ops->forEach(list.get(), &visit, [](void* state, const void*, const void* item) {
    auto& v = *static_cast<Visit*>(state);
    const platform::Boxed mode = v.mode->GetValue(v.type->CastTo(item, *v.mode->declaringType));
    const platform::Boxed hash = v.hash->GetValue(v.type->CastTo(item, *v.hash->declaringType));
    // Skips just this record when its mode is null or no enum, or its hash is no string; an empty
    // hash string passes.
    if (mode.IsNull() || mode.type()->enumInfo == nullptr || !hash.Is<std::string>()) return;
    const auto raw = mode.ToJson();
    // The name lookup takes an unsigned 64-bit number, so a negative enum value wraps: -1 becomes
    // 18446744073709551615.
    const std::uint64_t value = raw.is_number_unsigned() ? raw.get<std::uint64_t>()
                                                         : static_cast<std::uint64_t>(raw.get<std::int64_t>());
    // The name must match what platform::EnumToString gives, because ExperimentDisabled looks up a
    // record's switch by that text.
    v.out->push_back({mode.type()->enumInfo->ToString(value), hash.As<std::string>()});
  });
  return found;
}

// The object as the registered type of that full name (a base or interface
// of its run-time type), or none. The caller names a type it cannot include.
void* AsRegistered(const platform::TypedPtr& object, std::string_view fullName) {
  if (!object) return nullptr;
  const platform::TypeInfo* target = platform::TypeRegistry::Instance().FindByFullName(fullName);
  // The cast may change the address, so callers must static_cast the result to exactly the type
  // they named.
  return target == nullptr ? nullptr : object.type->TryCastTo(object.ptr, *target);
}

}  // namespace

// ---- base ---------------------------------------------------------------------------------

BaseTemplateExperimentManager::BaseTemplateExperimentManager() = default;
BaseTemplateExperimentManager::~BaseTemplateExperimentManager() = default;

online::AnalyticsManager& BaseTemplateExperimentManager::AnalyticsManager() const {
  return TemplateAnalyticsManager();
}

tmpl::TemplateAnalyticsManager& BaseTemplateExperimentManager::TemplateAnalyticsManager() const {
  return framework::Initialiser::Of(*this).GetManager<tmpl::TemplateAnalyticsManager>();
}

framework::SceneInitialiser& BaseTemplateExperimentManager::TemplateInitialiser() const {
  auto* initialiser = dynamic_cast<framework::SceneInitialiser*>(&framework::Initialiser::Of(*this));
  if (initialiser == nullptr)
    throw InvalidCastException("The experiment manager was acquired by an initialiser that is no scene initialiser");
  return *initialiser;
}

framework::SaveGameManager& BaseTemplateExperimentManager::SaveGameManager() const {
  return TemplateInitialiser().saveGameManager();
}

void BaseTemplateExperimentManager::Initialise(const std::function<void()>& createCustomVariables) {
  // A second call makes no variables, since Add would reject their ids, and it also skips its
  // createCustomVariables; only the base step at the end runs again.
  if (!variablesCreated_) {
    const platform::AssetRef<RuntimeConfiguration> configuration = RuntimeConfiguration::GetInstance();
    CreateVariables(configuration->experimentDefaults);
    // Set before the game's step, so that step already sees VariablesCreated as true and can read
    // the template's variables.
    variablesCreated_ = true;
    if (createCustomVariables) createCustomVariables();
  }
  // Last, because a remote value for an id that has no variable yet would be ignored.
  online::ExperimentManager::Initialise();
}

// Passes no game step. If this overload runs first, a step given to a later call is not run.
void BaseTemplateExperimentManager::Initialise() { Initialise(nullptr); }

// An unknown id returns before the report, so analytics hears only of experiments that have a
// variable here.
void BaseTemplateExperimentManager::SetExperimentVariant(const std::string& experiment, const std::string& variant) {
  IVariable<>* variable = FindVariable(experiment);
  if (variable == nullptr) return;
  variable->Set(variant);
  // Reported whether or not it parsed: the service learns what the players were sent.
  TemplateAnalyticsManager().LogExperiment(experiment, variant);
}

// Unlike setting a variant, clearing one is not reported to analytics.
void BaseTemplateExperimentManager::ClearExperimentVariant(const std::string& experiment) {
  if (IVariable<>* variable = FindVariable(experiment)) variable->Clear();
}

IVariable<>* BaseTemplateExperimentManager::FindVariable(std::string_view id) const {
  const auto found = variableMap_.find(id);
  return found == variableMap_.end() ? nullptr : found->second;
}

std::vector<std::string> BaseTemplateExperimentManager::VariableIds() const {
  std::vector<std::string> ids;
  ids.reserve(variables_.size());
  // The owners are stored as VariableBase, so the id is reached by a cast across to IVariable<>;
  // it succeeds because Adopt passes one object to Add in both roles.
  for (const auto& variable : variables_) ids.push_back(dynamic_cast<const IVariable<>&>(*variable).Id());
  return ids;
}

void BaseTemplateExperimentManager::Add(std::unique_ptr<VariableBase> owner, IVariable<>& variable) {
  // Checked before anything changes, so a rejected id leaves the map, the set and the owners as
  // they were.
  if (variableMap_.contains(variable.Id()))
    throw DuplicateKeyException("An experiment variable with the id '" + variable.Id() + "' already exists");
  // The map keeps a bare pointer to the object that variables_ owns. Moving the unique_ptr does
  // not move the object, and nothing here removes one, so references handed out last as long as
  // the manager.
  variableMap_.emplace(variable.Id(), &variable);
  experimentSet_.insert(variable.Id());
  variables_.push_back(std::move(owner));
}

void BaseTemplateExperimentManager::ThrowNotCreated() {
  throw InvalidOperationException("The experiment variables are made by Initialise, which has not run yet");
}

// Like the other Create methods, returns a variable that has already been through Load, so it may
// hold a stored value instead of defaultValue.
BooleanVariable& BaseTemplateExperimentManager::CreateBooleanVariable(const std::string& key, bool defaultValue) {
  return Adopt(std::unique_ptr<BooleanVariable>(new BooleanVariable(*this, key, defaultValue)));
}

IntegerVariable& BaseTemplateExperimentManager::CreateIntegerVariable(const std::string& key,
                                                                      std::int32_t defaultValue) {
  return Adopt(std::unique_ptr<IntegerVariable>(new IntegerVariable(*this, key, defaultValue)));
}

DoubleVariable& BaseTemplateExperimentManager::CreateDoubleVariable(const std::string& key, double defaultValue) {
  return Adopt(std::unique_ptr<DoubleVariable>(new DoubleVariable(*this, key, defaultValue)));
}

StringVariable& BaseTemplateExperimentManager::CreateStringVariable(const std::string& key,
                                                                    const std::string& defaultValue) {
  return Adopt(std::unique_ptr<StringVariable>(new StringVariable(*this, key, defaultValue)));
}

WildcardVariable& BaseTemplateExperimentManager::CreateWildcardVariable(const std::string& key,
                                                                        const std::string& defaultValue) {
  return Adopt(std::unique_ptr<WildcardVariable>(new WildcardVariable(*this, key, defaultValue)));
}

Vector2Variable& BaseTemplateExperimentManager::CreateVector2Variable(const std::string& key,
                                                                      platform::Vector2 defaultValue) {
  return Adopt(std::unique_ptr<Vector2Variable>(new Vector2Variable(*this, key, defaultValue)));
}

// Each id is the remote key, and each pointer is what the matching accessor hands out through
// Made, which throws while it is null.
void BaseTemplateExperimentManager::CreateVariables(const TemplateExperimentDefaults& defaults) {
  advertsDisabled_ = &CreateBooleanVariable(AdvertsDisabledId, defaults.advertsDisabled);
  bannersEnabled_ = &CreateBooleanVariable(BannersEnabledId, defaults.bannersEnabled);
  interstitialsEnabled_ = &CreateBooleanVariable(InterstitialsEnabledId, defaults.interstitialsEnabled);
  rewardedVideosEnabled_ = &CreateBooleanVariable(RewardedVideosEnabledId, defaults.rewardedVideosEnabled);
  bypassRewardedVideos_ = &CreateBooleanVariable(BypassRewardedVideosId, defaults.bypassRewardedVideos);
  advertInterval_ = &CreateDoubleVariable(AdvertIntervalId, defaults.advertInterval);
  advertBlockTime_ = &CreateDoubleVariable(AdvertBlockTimeId, defaults.advertBlockTime);
  firstSessionAdvertBlockTime_ =
      &CreateDoubleVariable(FirstSessionAdvertBlockTimeId, defaults.firstSessionAdvertBlockTime);
  crossPromotionDuration_ = &CreateDoubleVariable(CrossPromotionDurationId, defaults.crossPromotionDuration);
  crossPromotionBlockTime_ = &CreateDoubleVariable(CrossPromotionBlockTimeId, defaults.crossPromotionBlockTime);
  crossPromotionAdvertBlockTime_ =
      &CreateDoubleVariable(CrossPromotionAdvertBlockTimeId, defaults.crossPromotionAdvertBlockTime);
  // The segment variables hold patterns rather than switches; BaseTemplateGameManager compares
  // them with the player's segment to turn a feature off or bypass it.
  const SegmentDefaults& segments = defaults.segmentDefaults;
  interstitalsDisabledSegment_ =
      &CreateWildcardVariable(InterstitalsDisabledSegmentId, segments.interstitialsDisabledSegment);
  bannersDisabledSegment_ = &CreateWildcardVariable(BannersDisabledSegmentId, segments.bannersDisabledSegment);
  rewardedVideoDisabledSegment_ =
      &CreateWildcardVariable(RewardedVideoDisabledSegmentId, segments.rewardedVideosDisabledSegment);
  rewardedVideoBypassedSegment_ =
      &CreateWildcardVariable(RewardedVideoBypassedSegmentId, segments.rewardedVideosBypassedSegment);
}

// ---- idle ---------------------------------------------------------------------------------

IdleTemplateExperimentManager::IdleTemplateExperimentManager() = default;
IdleTemplateExperimentManager::~IdleTemplateExperimentManager() = default;

void IdleTemplateExperimentManager::CreateVariables(const TemplateExperimentDefaults& defaults) {
  BaseTemplateExperimentManager::CreateVariables(defaults);
  experimentDisabledMap_.clear();
  for (const AuthoredExperiment& experiment : AuthoredExperiments(framework::Initialiser::Of(*this))) {
    // A mode that already has its switch keeps it; a further record for it is skipped, whatever
    // its hash.
    if (experimentDisabledMap_.contains(experiment.modeName)) continue;
    // A record never written since its mode was chosen has no hash yet; it is
    // the one writing would give it.
    const std::string hash =
        experiment.hash.empty() ? platform::Md5Hex(experiment.modeName).substr(0, 6) : experiment.hash;
    // The prefix has 5 characters and a derived hash 6, which makes 11 of the 12 an id may have;
    // an authored hash can therefore be at most 7 long.
    const std::string id = ExperimentDisabledPrefix + hash;
    if (FindVariable(id) != nullptr) {
      // Two modes authored with one hash: the second gets no switch rather than stopping start-up.
      platform::Logger::Get().Log(platform::LogType::Warning, framework::DebugLogging::GetLogCategory(*this),
                                  "The experiment " + experiment.modeName + " shares the hash " + hash +
                                      " with another; it has no disable switch");
      continue;
    }
    // The default is false, so an experiment counts as not disabled until a stored or remote value
    // turns its switch on.
    experimentDisabledMap_.emplace(experiment.modeName, &CreateBooleanVariable(id, false));
  }
  unlocksBlockTime_ = &CreateDoubleVariable(UnlocksBlockTimeId, defaults.idleTemplateDefaults.unlocksBlockTime);
}

// The target type is only declared here, which rules out a dynamic_cast; the registry cast by full
// name takes its place.
tmpl::IdleTemplateInitialiser* IdleTemplateExperimentManager::Initialiser() const {
  const platform::TypedPtr initialiser = platform::TypedPtrOf(&framework::Initialiser::Of(*this));
  return static_cast<tmpl::IdleTemplateInitialiser*>(AsRegistered(initialiser, "Tarvolin.IdleTemplateInitialiser"));
}

IdleTemplateGameManager* IdleTemplateExperimentManager::GameManager() const {
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  if (root == nullptr) return nullptr;
  for (framework::BaseManager* manager : root->MappedManagers())
    if (void* found = AsRegistered(platform::TypedPtrOf(manager), "Tarvolin.IdleTemplateGameManager"))
      return static_cast<IdleTemplateGameManager*>(found);
  return nullptr;
}

// Before Initialise the map is empty, so this gives null where the variable accessors would throw.
BooleanVariable* IdleTemplateExperimentManager::ExperimentDisabledVariable(std::string_view modeName) const {
  const auto found = experimentDisabledMap_.find(modeName);
  return found == experimentDisabledMap_.end() ? nullptr : found->second;
}

bool IdleTemplateExperimentManager::ExperimentDisabled(std::string_view modeName) const {
  const BooleanVariable* variable = ExperimentDisabledVariable(modeName);
  return variable != nullptr && variable->Value();
}

}  // namespace tv::tmpl
