// The template's data manager: it loads the template's and the game's
// localisation tables, decides which languages the game supports and which
// one is active, and is the one translator of the whole program (the UI
// manager, notifications and panels translate through it).
//
//   data.ConvertLocalisationText("loc_template_ok");   // the game's text, else the template's, else the key
//
// The language is chosen at initialisation (and again by LanguageChanged).
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/data/base_data_manager.hpp"
#include "framework/localisation/localisation_data_storage.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/ordered_set.hpp"
#include "platform/engine/object.hpp"

namespace tv::tmpl {

class TemplateDataManager final : public framework::BaseDataManager, public framework::ILocalisationConverter {
  TV_REFLECTABLE(TemplateDataManager);

 public:
  static const std::string LogCategory;
  // Where the resource store keeps the two tables.
  static constexpr const char* kTemplateLocalisationResource = "localisation/data_template_localisation";
  static constexpr const char* kGameLocalisationResource = "localisation/data_game_localisation";

  TemplateDataManager();
  ~TemplateDataManager() override;

  // Not supported: NotImplementedException.
  void LoadRemoteData(std::function<void()> onCompleteCallback) override;

  // The active language ("en") and language with region ("en-US").
  std::string Language() override;
  std::string LanguageCode() override;
  // The game table's text when it has one for the key, else the template
  // table's, else the key unchanged.
  std::string ConvertLocalisationText(const std::string& key) override;

  // Language code -> name, from the template table's language rows.
  const platform::OrderedMap<std::string, std::string>& LanguageNameMap() const { return languageNameMap_; }
  // The codes both tables carry and the template table names.
  const platform::OrderedSet<std::string>& SupportedLanguages() const { return supportedLanguages_; }

  // The device's (or stored) language when supported, else the default
  // language; set on every loaded table.
  void UpdateLanguage();
  // Chooses the language again (a language switch).
  void LanguageChanged();

  // None when the resource store has no such table.
  framework::LocalisationDataStorage* TemplateLocalisationData() const { return templateLocalisationData.get(); }
  framework::LocalisationDataStorage* GameLocalisationData() const { return gameLocalisationData.get(); }

 protected:
  void OnInitialise() override;
  void OnShutdown() override;

 private:
  platform::Ref<framework::LocalisationDataStorage> templateLocalisationData;
  platform::Ref<framework::LocalisationDataStorage> gameLocalisationData;
  platform::OrderedMap<std::string, std::string> languageNameMap_;
  platform::OrderedSet<std::string> supportedLanguages_;
  std::string activeLanguage;
  std::string activeLanguageCode;
};

}  // namespace tv::tmpl
