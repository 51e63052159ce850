/*
 * Works out which experiment a session runs under and sets up the game data, the analytics label
 * and the idle game manager from it. Names carry the choice: the stored override, the authored
 * debug mode or the first control yields a string, which is matched against ModeName() over a list
 * built once. OnInitialise takes the result and copies its data, so an override stored afterwards
 * changes what CurrentExperiment() answers but not the copy already made.
 */
#include "template/startup/idle_template_initialiser.hpp"

#include <utility>

#include "framework/save/save_game_manager.hpp"
#include "platform/core/codec/md5.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"

namespace tv::tmpl {

TV_TYPE(IdleTemplateExperiment, void, "Tarvolin")
  TV_FIELD(hash)
  TV_FIELD(mode)
  TV_FIELD(metaDataStorage)
TV_TYPE_END

TV_TYPE(IdleTemplateInitialiserData, void, "Tarvolin")
  TV_FIELD(operationMode)
  TV_FIELD(defaultMetaData)
  TV_FIELD(individualPercentage)
  TV_FIELD(experimentList)
  TV_FIELD(useDebugExperiment)
  TV_FIELD(debugExperimentMode)
TV_TYPE_END

TV_TYPE(IdleTemplateInitialiser, BaseTemplateInitialiser, "Tarvolin", TV_ABSTRACT,
        TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_FIELD(embeddedData)
  TV_FIELD(gameManagerType)
TV_TYPE_END

// ---- experiments ----------------------------------------------------------------------

IdleTemplateExperiment::IdleTemplateExperiment(std::string name, platform::Ref<MetaDataStorageIdle> gameData)
    : metaDataStorage(std::move(gameData)), Default(true), Name(std::move(name)) {}

std::optional<ExperimentMode> IdleTemplateExperiment::Mode() const {
  // The flag decides, not the field: a built-in record still holds the field's initial
  // ZonesHigherCost, which must not pass for its mode.
  if (Default) return std::nullopt;
  return mode;
}

std::string IdleTemplateExperiment::ModeName() const { return Default ? Name : platform::EnumToString(mode); }

std::string IdleTemplateExperiment::ComputeHash(std::optional<ExperimentMode> mode) {
  if (!mode) return {};
  // The hash rests on the member's name alone, so renaming a mode changes it while renumbering the
  // enum does not.
  return platform::Md5Hex(platform::EnumToString(*mode)).substr(0, 6);
}

IdleTemplateInitialiser::IdleTemplateInitialiser() = default;
IdleTemplateInitialiser::~IdleTemplateInitialiser() = default;

const std::vector<IdleTemplateInitialiser::Experiment>& IdleTemplateInitialiser::ExperimentList() {
  // The authored records are copied on first use, so later edits to embeddedData do not reach this
  // list. Three authored records give five entries.
  if (!experimentList_) {
    std::vector<Experiment> list;
    list.reserve(embeddedData.experimentList.size() + 2);
    // DefaultExperiment() takes front(), so this entry has to stay first.
    list.emplace_back(FirstDefaultExperimentName, embeddedData.defaultMetaData);
    list.emplace_back(SecondDefaultExperimentName, embeddedData.defaultMetaData);
    for (const Experiment& authored : embeddedData.experimentList) list.push_back(authored);
    experimentList_ = std::move(list);
  }
  return *experimentList_;
}

std::string IdleTemplateInitialiser::DebugExperimentName() {
  framework::SaveGameManager& store = saveGameManager();
  // A stored name wins even when no experiment bears it; the authored debug mode is then passed
  // over.
  if (store.HasKey(ExperimentKey)) return store.GetString(ExperimentKey, "");
  if (embeddedData.useDebugExperiment) return platform::EnumToString(embeddedData.debugExperimentMode);
  return DefaultExperiment().ModeName();
}

// The result refers into the cached list, which is not rebuilt, so it stays valid as long as the
// initialiser. When two authored records share a mode, the earlier one is found.
const IdleTemplateInitialiser::Experiment& IdleTemplateInitialiser::CurrentExperiment() {
  const std::string name = DebugExperimentName();
  for (const Experiment& experiment : ExperimentList())
    if (experiment.ModeName() == name) return experiment;
  return DefaultExperiment();
}

ExperimentMode IdleTemplateInitialiser::DebugExperiment() {
  ExperimentMode mode = ExperimentMode::ZonesHigherCost;
  framework::SaveGameManager& store = saveGameManager();
  // A failed parse falls through to the literal below, so whatever it left in mode does not
  // matter. The authored debug mode plays no part in this answer.
  if (store.HasKey(ExperimentKey) && platform::EnumTryParse(store.GetString(ExperimentKey, ""), mode)) return mode;
  return ExperimentMode::ZonesHigherCost;
}

void IdleTemplateInitialiser::SetDebugExperiment(ExperimentMode mode) {
  framework::SaveGameManager& store = saveGameManager();
  store.SetString(ExperimentKey, platform::EnumToString(mode));
  store.Save();
}

void IdleTemplateInitialiser::ClearDebugExperiment() { saveGameManager().DeleteKey(ExperimentKey); }

void IdleTemplateInitialiser::OnBeforeSave() {
  // Only the authored records are refreshed; the copies in experimentList_ keep the hash they were
  // copied with.
  for (Experiment& experiment : embeddedData.experimentList) experiment.UpdateHash();
}

// ---- managers -------------------------------------------------------------------------

MetaDataStorageIdle* IdleTemplateInitialiser::MetaDataStorage() const { return metaDataStorage_.get(); }

IdleTemplateGameManager* IdleTemplateInitialiser::GameManager() const {
  return dynamic_cast<IdleTemplateGameManager*>(gameManager_.get());
}

IdleTemplateExperimentManager* IdleTemplateInitialiser::ExperimentManager() const { return experimentManager_.get(); }

BaseTemplateGameManager* IdleTemplateInitialiser::BaseGameManager() const { return GameManager(); }

BaseTemplateExperimentManager* IdleTemplateInitialiser::BaseExperimentManager() const { return ExperimentManager(); }

void IdleTemplateInitialiser::OnInitialise() {
  set_initialisationMarker("Experiment manager");
  // Acquired ahead of the base steps, so BaseExperimentManager() has an answer while they run.
  experimentManager_ = AcquireManager<IdleTemplateExperimentManager>();
  BaseTemplateInitialiser::OnInitialise();
  set_initialisationMarker("Game data");
  // The choice reads the save store, so it waits until the base steps are done.
  const Experiment& experiment = CurrentExperiment();
  // The managers read a copy of their own, made under the initialiser so it
  // lives as long as the scene.
  if (MetaDataStorageIdle* authored = experiment.metaDataStorage.get())
    metaDataStorage_ = platform::Ref<MetaDataStorageIdle>(platform::Instantiate(*authored, &transform()));
  set_initialisationMarker("Analytics experiment");
  analyticsManager()->SetExperiment(experiment.ModeName());
  set_initialisationMarker("Game manager");
  // Acquired last, when the experiment's game data and the analytics label are already in place.
  // The type comes from authored text, hence the base-class handle that GameManager() narrows.
  gameManager_ = platform::Ref<framework::BaseManager>(
      &AcquireManagerNamed(gameManagerType, platform::TypeOf<IdleTemplateGameManager>(), "gameManagerType"));
  set_initialisationMarker("Idle managers acquired");
}

}  // namespace tv::tmpl
