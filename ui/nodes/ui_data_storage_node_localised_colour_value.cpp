/*
 * Picks a colour by the current language, with fallbacks for languages that have no entry. Loading
 * builds a map from lower-cased language to a position in entryList, and Assigned and Value look
 * the language up through it on each call. An entry holds its own colour or refers to another
 * colour node.
 */
#include "ui/nodes/ui_data_storage_node_localised_colour_value.hpp"

#include "framework/localisation/locale.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeLocalisedColourValue::Entry, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiDataStorageNodeLocalisedColourValue))
  TV_FIELD(language)
  TV_FIELD(value)
  TV_FIELD(used)
  TV_FIELD(reference)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeLocalisedColourValue, UiDataStorageNodeColourValue, "Tarvolin.UI",
        TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_FIELD(reference)
  TV_FIELD(entryList)
TV_TYPE_END

bool UiDataStorageNodeLocalisedColourValue::Entry::Assigned() const {
  // A referenced node decides alone: while it is unassigned the entry counts as unassigned, even
  // with used set.
  if (UiDataStorageNodeColourValue* node = reference.get()) return node->Assigned();
  return used;
}

std::string UiDataStorageNodeLocalisedColourValue::Language() const {
  // The converter is asked for only when there is a manager; without either, the global locale
  // answers.
  if (Manager() == nullptr) return framework::Locale::Language();
  framework::ILocalisationConverter* converter = LocalisationConverter();
  return converter ? converter->Language() : framework::Locale::Language();
}

const UiDataStorageNodeLocalisedColourValue::Entry* UiDataStorageNodeLocalisedColourValue::Find() const {
  // Keys were lower-cased on loading and the language is looked up as returned, so it has to be in
  // lower case to match.
  auto it = map.find(Language());
  // Indices, not pointers: entryList may be edited after the map was built.
  return it == map.end() || it->second >= entryList.size() ? nullptr : &entryList[it->second];
}

bool UiDataStorageNodeLocalisedColourValue::Assigned() const {
  // An entry for the language settles the answer; the common reference and the base class are
  // asked only when there is none.
  if (const Entry* entry = Find()) return entry->Assigned();
  if (UiDataStorageNodeColourValue* node = reference.get()) return node->Assigned();
  return UiDataStorageNodeColourValue::Assigned();
}

const platform::Color& UiDataStorageNodeLocalisedColourValue::Value() const {
  if (const Entry* entry = Find(); entry && entry->Assigned()) {
    UiDataStorageNodeColourValue* node = entry->reference.get();
    // The entry's own colour is reached only when it refers to no node. The result may point into
    // entryList, so copy it before editing that list.
    return node && node->Assigned() ? node->AssignedValue() : entry->value;
  }
  if (UiDataStorageNodeColourValue* node = reference.get(); node && node->Assigned()) return node->AssignedValue();
  return overridden ? overrideValue : value;
}

void UiDataStorageNodeLocalisedColourValue::OnAfterLoad() {
  std::unordered_map<std::string, std::size_t> rebuilt;
  // For duplicate languages the last entry wins: "EN" at 0 and "en" at 2 share the key "en", which
  // ends up as 2. Entries added later are not found until this runs again.
  for (std::size_t i = 0; i < entryList.size(); ++i) rebuilt[platform::ToLowerInvariant(entryList[i].language)] = i;
  map = std::move(rebuilt);
}

void UiDataStorageNodeLocalisedColourValue::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeColourValue::RemapReferences(referenceMap);
  referenceMap.TryRemap(reference);
  for (Entry& entry : entryList) referenceMap.TryRemap(entry.reference);
}

void UiDataStorageNodeLocalisedColourValue::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNodeColourValue::ForEachNodeReference(visit);
  visit(reference.get(), "reference");
  // Entries share one field name, and those without a reference are passed as null.
  for (const Entry& entry : entryList) visit(entry.reference.get(), "entryList");
}

}  // namespace tv::ui
