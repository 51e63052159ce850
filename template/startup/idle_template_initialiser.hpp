// The idle game's initialiser: the template's start-up between its own first
// and last steps. First of all it acquires the experiment manager; after the
// template's steps it picks the current experiment, makes the managers' own
// copy of that experiment's game data, names the experiment to analytics and
// acquires the game's idle game manager (gameManagerType, an
// IdleTemplateGameManager).
//
// Experiments: "Control 1" and "Control 2" (built in, both over
// embeddedData.defaultMetaData), then the authored ones. The current one is the
// first whose name is the stored override ("TemplateInitialiser_Experiment"),
// else the authored debug mode when useDebugExperiment is set, else
// "Control 1"; a name no experiment has selects "Control 1". Nothing draws one
// at random.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/serialisation_callbacks.hpp"
#include "template/startup/base_template_initialiser.hpp"
#include "template/startup/experiment_mode.hpp"

namespace tv::tmpl {

class IdleTemplateExperimentManager;
class IdleTemplateGameManager;
class MetaDataStorageIdle;

// One experiment (IdleTemplateInitialiser::Experiment).
class IdleTemplateExperiment {
  TV_REFLECTABLE(IdleTemplateExperiment);

 public:
  IdleTemplateExperiment() = default;
  // A built-in experiment: no mode, named, over the given game data.
  IdleTemplateExperiment(std::string name, platform::Ref<MetaDataStorageIdle> gameData);

  // None for a built-in experiment.
  std::optional<ExperimentMode> Mode() const;
  // The built-in name, else the mode's member name ("ZonesHigherCost").
  std::string ModeName() const;
  const std::string& Hash() const { return hash; }

  // "" without a mode; else the first 6 upper-case hexadecimal digits of the
  // MD5 of the mode's member name.
  static std::string ComputeHash(std::optional<ExperimentMode> mode);
  // The stored hash becomes ComputeHash(Mode()); done whenever the record is written.
  void UpdateHash() { hash = ComputeHash(Mode()); }

  // Authored.
  std::string hash;
  ExperimentMode mode = ExperimentMode::ZonesHigherCost;
  platform::Ref<MetaDataStorageIdle> metaDataStorage;
  // Built-in experiments only.
  bool Default = false;
  std::string Name;
};

// The experiment set-up, embedded in the initialiser.
class IdleTemplateInitialiserData {
  TV_REFLECTABLE(IdleTemplateInitialiserData);

 public:
  enum class OperationMode { AndroidOnly = 0, IosOnly = 1, Both = 2 };
  TV_NESTED_ENUM(OperationMode, AndroidOnly, IosOnly, Both)

  // Not read by any behaviour.
  OperationMode operationMode = OperationMode::AndroidOnly;
  // The game data of the two built-in experiments.
  platform::Ref<MetaDataStorageIdle> defaultMetaData;
  // Weight of each further experiment in a weighted draw (no start-up draws).
  std::int32_t individualPercentage = 5;
  std::vector<IdleTemplateExperiment> experimentList;
  bool useDebugExperiment = false;
  ExperimentMode debugExperimentMode = ExperimentMode::ZonesHigherCost;
};

class IdleTemplateInitialiser : public BaseTemplateInitialiser, public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(IdleTemplateInitialiser);

 public:
  using Experiment = IdleTemplateExperiment;

  static constexpr const char* ExperimentKey = "TemplateInitialiser_Experiment";
  static constexpr const char* FirstDefaultExperimentName = "Control 1";
  static constexpr const char* SecondDefaultExperimentName = "Control 2";

  ~IdleTemplateInitialiser() override;

  // Authored.
  IdleTemplateInitialiserData embeddedData;
  std::string gameManagerType = "IdleGameManager";

  // Built once, on first use.
  const std::vector<Experiment>& ExperimentList();
  const Experiment& DefaultExperiment() { return ExperimentList().front(); }
  std::string DebugExperimentName();
  const Experiment& CurrentExperiment();
  std::int32_t ExperimentPercentage() const { return embeddedData.individualPercentage; }
  IdleTemplateInitialiserData::OperationMode ExperimentOperationMode() const { return embeddedData.operationMode; }

  // The managers' copy of the current experiment's game data; none when it has none.
  MetaDataStorageIdle* MetaDataStorage() const;
  IdleTemplateGameManager* GameManager() const;
  IdleTemplateExperimentManager* ExperimentManager() const;
  BaseTemplateGameManager* BaseGameManager() const override;
  BaseTemplateExperimentManager* BaseExperimentManager() const override;

  // The debug switch of the experiment: the stored override as a mode (the
  // first mode when none is stored or it names none), storing a mode's name
  // (saved at once), and clearing it.
  ExperimentMode DebugExperiment();
  void SetDebugExperiment(ExperimentMode mode);
  void ClearDebugExperiment();

  // Writing the initialiser writes every authored experiment's hash afresh.
  void OnBeforeSave() override;
  void OnAfterLoad() override {}

 protected:
  IdleTemplateInitialiser();

  void OnInitialise() override;

 private:
  std::optional<std::vector<Experiment>> experimentList_;
  framework::ManagerRef<IdleTemplateExperimentManager> experimentManager_;
  platform::Ref<MetaDataStorageIdle> metaDataStorage_;
  platform::Ref<framework::BaseManager> gameManager_;
};

}  // namespace tv::tmpl
