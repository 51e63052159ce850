/*
 * Forwards the save store's calls by two routes: key, text, integer and float operations go
 * straight to the running engine's preference store, while booleans, doubles, 64-bit integers and
 * dictionaries go through PreferenceStoreHelper, which turns them into kinds that store can hold.
 * No state is kept here, so both routes work on the same set of keys. The legacy reads are put
 * together from this class's own virtual reads and not from the helper's versions.
 */
#include "framework/save/save_game_manager.hpp"

#include "framework/save/preference_store_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/pref_store.hpp"

namespace tv::framework {

TV_TYPE(SaveGameManager, Manager, "Tarvolin")
TV_TYPE_END

namespace {

// Fetched anew on each call; nothing here holds a reference to the store between calls.
platform::PrefStore& Store() { return PreferenceStoreHelper::Store(); }

}  // namespace

bool SaveGameManager::HasKey(std::string_view key) { return Store().HasKey(key); }
void SaveGameManager::DeleteAll() { Store().DeleteAll(); }
void SaveGameManager::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void SaveGameManager::Save() { Store().Save(); }

void SaveGameManager::SetBoolean(std::string_view key, bool value) { PreferenceStoreHelper::SetBoolean(key, value); }
bool SaveGameManager::GetBoolean(std::string_view key, bool defaultValue) {
  return PreferenceStoreHelper::GetBoolean(key, defaultValue);
}

void SaveGameManager::SetString(std::string_view key, std::string_view value) {
  // The view is copied into a string of its own, so the caller's buffer need only last for this
  // call.
  Store().SetString(key, std::string(value));
}
std::string SaveGameManager::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}

void SaveGameManager::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
std::int32_t SaveGameManager::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Store().GetInt(key, defaultValue);
}

void SaveGameManager::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
float SaveGameManager::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }

void SaveGameManager::SetDouble(std::string_view key, double value) { PreferenceStoreHelper::SetDouble(key, value); }
double SaveGameManager::GetDouble(std::string_view key, double defaultValue) {
  return PreferenceStoreHelper::GetDouble(key, defaultValue);
}

void SaveGameManager::SetLong(std::string_view key, std::int64_t value) { PreferenceStoreHelper::SetLong(key, value); }
std::int64_t SaveGameManager::GetLong(std::string_view key, std::int64_t defaultValue) {
  return PreferenceStoreHelper::GetLong(key, defaultValue);
}

void SaveGameManager::SetDictionaryValue(std::string_view key, const platform::Boxed& dictionary) {
  PreferenceStoreHelper::SetDictionaryValue(key, dictionary);
}
platform::Boxed SaveGameManager::GetDictionaryValue(std::string_view key, const platform::TypeInfo& dictionaryType,
                                                    platform::Boxed defaultValue) {
  return PreferenceStoreHelper::GetDictionaryValue(key, dictionaryType, std::move(defaultValue));
}

std::int32_t SaveGameManager::GetIntLegacy(std::string_view key, std::string_view legacyKey,
                                           std::int32_t defaultValue) {
  // The inner read runs first, even when key is present, and its result becomes the default of the
  // outer one. With key absent, 7 under legacyKey and a default of 3, this gives 7; with both
  // absent it gives 3.
  return GetInt(key, GetInt(legacyKey, defaultValue));
}

std::string SaveGameManager::GetStringLegacy(std::string_view key, std::string_view legacyKey,
                                             std::string_view defaultValue) {
  // The inner result is a temporary that lives until the outer read has returned, so an override
  // of GetString must not keep the view it gets as default.
  return GetString(key, GetString(legacyKey, defaultValue));
}

}  // namespace tv::framework
