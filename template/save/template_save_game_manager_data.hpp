// An inventory of the preference keys the game writes, with each key's value
// kind, for tooling: which keys exist, and reading them back by their kind.
// A key may stand for a family of keys:
//
//   Level[1-20]        Level1 ... Level20 (start and end as 32-bit integers, end >= start)
//   Level["00"1-3]     Level01, Level02, Level03 (a number format in quotes)
//   Ornament{Tree,Lamp} OrnamentTree, OrnamentLamp
//   Item{A,B}[1-2]     ItemA1, ItemA2, ItemB1, ItemB2 (patterns nest)
//
// A pattern that does not parse stands for no key. Two entries that stand for
// the same concrete key are an error of the asset (a DuplicateKeyException
// when expanding). Stored as two parallel lists, kept in memory as a map.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/objects/framework_data_object.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::tmpl {

class TemplateSaveGameManagerData final : public framework::FrameworkDataObject,
                                          public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(TemplateSaveGameManagerData);

 public:
  enum class ValueType { Int = 0, Bool = 1, String = 2, Float = 3, Double = 4, Dictionary = 5 };
  TV_NESTED_ENUM(ValueType, Int, Bool, String, Float, Double, Dictionary)

  using KeyMap = platform::OrderedMap<std::string, ValueType>;

  // A range wider than this stands for no key: an authored typo such as
  // Level[1-2000000000] must not fill the memory.
  static constexpr std::int64_t MaximumRangeLength = 100000;

  TemplateSaveGameManagerData() = default;

  // Authored.
  bool ignore = true;             // recording is off
  bool complete = false;          // the inventory is believed complete
  bool releasedComplete = false;  // new keys are tolerated even when complete
  std::vector<std::string> keyList;
  std::vector<ValueType> valueList;

  const KeyMap& keyMap() const { return keyMap_; }
  const KeyMap& expandedMap() const { return expandedMap_; }

  // Every expanded key.
  std::vector<std::string> Keys() const;
  // Keys of the map that are no pattern and hold a decimal digit.
  std::vector<std::string> NumericKeys() const;
  // The range and set patterns of the map.
  std::vector<std::string> ExpandableKeys() const;
  // Keys of the map that are no pattern and hold no digit.
  std::vector<std::string> OtherKeys() const;
  bool Valid() const { return complete; }

  static bool IsRangeKey(std::string_view key);
  static bool IsSetKey(std::string_view key);
  static bool IsPattern(std::string_view key) { return IsRangeKey(key) || IsSetKey(key); }
  // Whether the pattern stands for the key (a plain key stands for itself).
  static bool MatchKey(std::string_view pattern, std::string_view key);
  // The concrete keys the pattern stands for, in expansion order.
  static std::vector<std::string> ExpandKey(std::string_view pattern);

  // Records a key with the kind of its value (while recording is on).
  // ArgumentException for a key holding "[" or "]" and for a value of a kind
  // the store does not keep. A key met again with another kind marks the
  // inventory incomplete and keeps its first kind.
  void Include(const std::string& key, const platform::Boxed& value);
  void DeleteKey(const std::string& key) { keyMap_.Remove(key); }
  // replaceKey takes over key's kind, unless the map holds it already; when
  // it is a pattern, the concrete keys it stands for leave the map.
  void ReplaceKey(const std::string& key, const std::string& replaceKey);
  // Rebuilds the expanded map; DuplicateKeyException when two entries stand
  // for one key (the expanded map then holds the keys before it).
  void Expand();
  // The stored value of an expanded key, read by its recorded kind; false
  // when the key is not expanded, not stored or its dictionary text does not
  // parse.
  bool Recover(const std::string& key, platform::Boxed& value) const;

  void OnBeforeSave() override;
  // The map from the two lists when their lengths agree (else it stays
  // empty), then expanded.
  void OnAfterLoad() override;

 private:
  static void ExpandInto(std::string_view pattern, std::vector<std::string>& keys);
  void PauseEditor() const;

  KeyMap keyMap_;
  KeyMap expandedMap_;
};

}  // namespace tv::tmpl
