/*
 * Loads two localisation tables, works out which languages the game can offer, and translates keys
 * through them. Initialisation attaches each table to a child object, reads the language names,
 * builds the supported set and only then picks the active language, as each step uses the one
 * before. Translation asks the game's table first and falls back to the template's. Shutdown
 * destroys the child objects and drops the references.
 */
#include "template/data/template_data_manager.hpp"

#include <exception>
#include <utility>

#include "framework/localisation/locale.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateDataManager, framework::BaseDataManager, "Tarvolin.Template",
        TV_INTERFACES(framework::ILocalisationConverter))
TV_TYPE_END

const std::string TemplateDataManager::LogCategory = "Tarvolin.Template.TemplateDataManager";

namespace {

using framework::LocalisationDataStorage;
using framework::LocalisationDataStorageAsset;

// Names the table in a failure that would otherwise only say what broke.
[[noreturn]] void RethrowWithin(const std::string& path, const std::string& what) {
  // A bare throw raises the exception now being handled again, so this may be called only from
  // inside a catch block; elsewhere it would end the program. Duplicate keys gain the path and the
  // kind of row, and other exceptions pass through unchanged.
  try {
    throw;
  } catch (const DuplicateKeyException& e) {
    throw DuplicateKeyException(e.Message() + " (" + path + ": " + what + ")");
  }
}

}  // namespace

TemplateDataManager::TemplateDataManager() = default;
TemplateDataManager::~TemplateDataManager() = default;

void TemplateDataManager::LoadRemoteData(std::function<void()> onCompleteCallback) {
  (void)onCompleteCallback;
  throw NotImplementedException("The method or operation is not implemented.");
}

namespace {

// A table the store lacks is none; one that is there but does not load as a
// localisation table is the load's own error (file, object and field), or
// names the path when the file is of another kind.
platform::AssetRef<LocalisationDataStorageAsset> LoadTableAsset(const std::string& path) {
  platform::Resources& resources = platform::Engine::Current().GetResources();
  // Asking first keeps an absent table, which is allowed, apart from one that fails to load, which
  // is an error.
  if (!resources.Exists(path)) return {};
  const platform::TypeInfo* wanted = &platform::TypeOf<LocalisationDataStorageAsset>();
  auto table = platform::AssetRefCast<LocalisationDataStorageAsset>(resources.LoadOrThrow(path, wanted));
  if (!table) throw InvalidCastException("The resource '" + path + "' is not a " + wanted->FullName() + ".");
  return table;
}

}  // namespace

void TemplateDataManager::OnInitialise() {
  framework::BaseDataManager::OnInitialise();
  auto attach = [this](const std::string& path) {
    platform::AssetRef<LocalisationDataStorageAsset> asset = LoadTableAsset(path);
    if (!asset) return platform::Ref<LocalisationDataStorage>();
    // The holder is named after the last part of the path: "localisation/data_game_localisation"
    // gives "data_game_localisation". A path with no slash is used whole, because npos + 1 wraps
    // to 0.
    platform::SceneObject* holder = platform::SceneObject::Create(path.substr(path.rfind('/') + 1), transform());
    auto* table = holder->AddComponent<LocalisationDataStorage>();
    table->SetAsset(std::move(asset));
    return platform::Ref<LocalisationDataStorage>(table);
  };
  templateLocalisationData = attach(kTemplateLocalisationResource);
  gameLocalisationData = attach(kGameLocalisationResource);

  // Emptied before filling so that names from an earlier initialisation do not linger or clash
  // with the new rows.
  languageNameMap_.Clear();
  if (LocalisationDataStorage* table = templateLocalisationData.get()) {
    try {
      for (const auto& row : table->GetDataStorage<framework::LocalisationDataStorageLanguage>()) {
        if (row) languageNameMap_.Add(row->code, row->languageName);
      }
    } catch (...) {
      RethrowWithin(kTemplateLocalisationResource, "language rows");
    }
  }

  // Both tables must carry a language and the template must name it.
  supportedLanguages_.Clear();
  LocalisationDataStorage* game = gameLocalisationData.get();
  LocalisationDataStorage* templ = templateLocalisationData.get();
  // With either table absent the supported set stays empty, and UpdateLanguage falls back to the
  // default language.
  if (game && templ) {
    platform::OrderedSet<std::string> templateCodes;
    try {
      templateCodes = templ->Localisations();
    } catch (...) {
      RethrowWithin(kTemplateLocalisationResource, "text rows");
    }
    platform::OrderedSet<std::string> gameCodes;
    try {
      gameCodes = game->Localisations();
    } catch (...) {
      RethrowWithin(kGameLocalisationResource, "text rows");
    }
    // If the game has en, fr and de, the template has en and fr, and all three are named, the
    // result is en and fr.
    for (const std::string& code : gameCodes) {
      if (templateCodes.Contains(code) && languageNameMap_.ContainsKey(code)) supportedLanguages_.Add(code);
    }
  }
  UpdateLanguage();
}

void TemplateDataManager::UpdateLanguage() {
  const std::string language = framework::Locale::Language();
  // The test uses the language without its region, so "fr" in the set admits a device set to
  // "fr-CA", and the region is kept in the active code.
  if (supportedLanguages_.Contains(language)) {
    activeLanguage = language;
    activeLanguageCode = framework::Locale::LanguageCode();
  } else {
    // The default is taken without consulting the supported set, so there is an active language
    // even when that set is empty.
    activeLanguage = framework::Locale::DefaultLanguage();
    activeLanguageCode = framework::Locale::DefaultLanguageCode();
  }
  if (LocalisationDataStorage* table = templateLocalisationData.get()) table->SetLanguage(activeLanguageCode);
  if (LocalisationDataStorage* table = gameLocalisationData.get()) table->SetLanguage(activeLanguageCode);
}

void TemplateDataManager::LanguageChanged() { UpdateLanguage(); }

std::string TemplateDataManager::Language() { return activeLanguage; }

std::string TemplateDataManager::LanguageCode() { return activeLanguageCode; }

std::string TemplateDataManager::ConvertLocalisationText(const std::string& key) {
  if (LocalisationDataStorage* game = gameLocalisationData.get()) {
    std::string text = game->Translate(key);
    // Getting the key back counts as no translation, so a game text identical to its key also
    // falls through to the template's table.
    if (text != key) return text;
  }
  if (LocalisationDataStorage* templ = templateLocalisationData.get()) return templ->Translate(key);
  return key;
}

void TemplateDataManager::OnShutdown() {
  for (platform::Ref<LocalisationDataStorage>* table : {&templateLocalisationData, &gameLocalisationData}) {
    // Destroys the whole holder object made by attach, not just its component. Once the references
    // are reset, ConvertLocalisationText returns keys unchanged.
    if (LocalisationDataStorage* live = table->get()) framework::HierarchyHelper::Destroy(&live->sceneObject());
    table->reset();
  }
  framework::BaseDataManager::OnShutdown();
}

}  // namespace tv::tmpl
