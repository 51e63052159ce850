// A colour value node whose colour depends on the game's language: one entry
// per language (stored under its language in lower case), each with its own
// colour or a colour value node to follow, and the node's own reference and
// value for every other language. The lookup takes the converter's language
// text as it is, so only lower-case language codes find their entry.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "ui/data/value_nodes.hpp"

namespace tv::ui {

class UiDataStorageNodeLocalisedColourValue : public UiDataStorageNodeColourValue,
                                              public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(UiDataStorageNodeLocalisedColourValue);

 public:
  struct Entry {
    TV_REFLECTABLE(Entry);

   public:
    Entry() = default;
    std::string language;
    platform::Color value;
    bool used = false;
    platform::Ref<UiDataStorageNodeColourValue> reference;

    // Its reference is assigned, or (without one) its flag is set.
    bool Assigned() const;
  };

  UiDataStorageNodeLocalisedColourValue() = default;

  platform::Ref<UiDataStorageNodeColourValue> reference;
  std::vector<Entry> entryList;

  // Before the node's asset is initialised, the locale's language; after,
  // the language of the node's localisation converter.
  std::string Language() const;

  const platform::Color& Value() const override;
  bool Assigned() const override;

  void OnBeforeSave() override {}
  // Rebuilds the language map from entryList.
  void OnAfterLoad() override;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  const Entry* Find() const;

  std::unordered_map<std::string, std::size_t> map;  // language -> index in entryList
};

}  // namespace tv::ui
