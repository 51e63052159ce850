/*
 * Keeps a map from preference key or key pattern to value kind, and expands it into a second map
 * of concrete keys used to read stored values back. Include and ReplaceKey change only the first
 * map, so Recover and Keys see such a change only after Expand has run. Loading fills the first
 * map from the two parallel lists and expands it, and saving writes the lists anew from that map.
 * Pattern expansion is recursive, and a pattern that fails anywhere yields no keys at all.
 */
#include "template/save/template_save_game_manager_data.hpp"

#include <algorithm>
#include <optional>

#include "framework/json/json_helper.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/container.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/core/text/number_parse.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"

namespace tv::tmpl {

// The two maps are not among these fields; their content reaches storage through keyList and
// valueList, which OnBeforeSave fills and OnAfterLoad reads.
TV_TYPE(TemplateSaveGameManagerData, framework::FrameworkDataObject, "Tarvolin",
        TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_FIELD(ignore)
  TV_FIELD(complete)
  TV_FIELD(releasedComplete)
  TV_FIELD(keyList)
  TV_FIELD(valueList)
TV_TYPE_END

namespace {

// Past this many keys a pattern stands for no key (nested ranges multiply).
constexpr std::size_t kMaximumExpandedKeys = 100000;

bool HasDigit(std::string_view key) {
  return std::any_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseBound(std::string_view text, std::int32_t& value) {
  return platform::TryParseInt32(text, platform::NumberStyles::Integer, platform::Culture::Invariant(), value);
}

// Expands `pattern` into `keys`; false when it stands for no key (then
// `keys` may hold a part, which the caller drops).
bool ExpandPattern(std::string_view pattern, std::vector<std::string>& keys) {
  // The list is shared by the whole recursion and filled depth first, so nested ranges stop soon
  // after the limit instead of multiplying out first.
  if (keys.size() > kMaximumExpandedKeys) return false;
  // Ranges are resolved before sets, leftmost first, which fixes the order: Item{A,B}[1-2] becomes
  // Item{A,B}1 and Item{A,B}2, then ItemA1, ItemB1, ItemA2, ItemB2.
  const std::size_t open = pattern.find('[');
  if (open != std::string_view::npos) {
    const std::size_t dash = pattern.find('-', open + 1);
    const std::size_t close = pattern.find(']', open + 1);
    // A "[" that opens no well-formed range fails the whole pattern; it is not kept as literal
    // text.
    if (dash == std::string_view::npos || close == std::string_view::npos || close < dash) return false;
    // The first dash ends the start bound, so a negative start leaves this text empty and fails to
    // parse, and a quoted format cannot contain a dash.
    std::string_view startText = pattern.substr(open + 1, dash - open - 1);
    std::string format;
    if (!startText.empty() && startText.front() == '"') {
      const std::size_t quote = startText.find('"', 1);
      if (quote == std::string_view::npos) return false;
      // For Level["00"1-3] the start text is "00"1 with its quotes; the format becomes 00 and the
      // bound 1, giving Level01 to Level03.
      format = std::string(startText.substr(1, quote - 1));
      startText = startText.substr(quote + 1);
    }
    std::int32_t start = 0, end = 0;
    if (!ParseBound(startText, start) || !ParseBound(pattern.substr(dash + 1, close - dash - 1), end) || end < start)
      return false;
    // The subtraction is done in 64 bits because two 32-bit bounds can differ by more than 32 bits
    // hold. 1-100000 passes with a difference of 99999, while 0-100000 is refused.
    if (static_cast<std::int64_t>(end) - start >= TemplateSaveGameManagerData::MaximumRangeLength) return false;
    const std::string_view before = pattern.substr(0, open);
    const std::string_view after = pattern.substr(close + 1);
    // A 64-bit counter lets the loop end even when the end bound is the largest 32-bit integer.
    for (std::int64_t i = start; i <= end; ++i) {
      std::string number;
      try {
        number = format.empty() ? std::to_string(i)
                                : platform::FormatNumber(static_cast<std::int32_t>(i), format, platform::Culture::Invariant());
      } catch (const std::exception&) {
        return false;  // a number format that does not parse
      }
      std::string key;
      key.reserve(before.size() + number.size() + after.size());
      key.append(before).append(number).append(after);
      // The text after the bracket may hold further patterns, so each result is expanded again
      // before it counts as a key.
      if (!ExpandPattern(key, keys)) return false;
    }
    return true;
  }
  // IsSetKey guarantees both braces in the right order, so the positions below are valid. A lone
  // brace falls through and stays part of a plain key.
  if (TemplateSaveGameManagerData::IsSetKey(pattern)) {
    const std::size_t brace = pattern.find('{');
    const std::size_t close = pattern.find('}', brace + 1);
    const std::string_view before = pattern.substr(0, brace);
    const std::string_view after = pattern.substr(close + 1);
    const std::string_view items = pattern.substr(brace + 1, close - brace - 1);
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = items.find(',', from);
      // Items are taken as written, spaces included. An empty item counts too: Lamp{A,} gives
      // LampA and Lamp.
      const std::string_view item = items.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
      std::string key;
      key.reserve(before.size() + item.size() + after.size());
      key.append(before).append(item).append(after);
      if (!ExpandPattern(key, keys)) return false;
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    return true;
  }
  keys.emplace_back(pattern);
  return keys.size() <= kMaximumExpandedKeys;
}

// The kind chosen here decides which read Recover uses later, so float and double stay apart. No
// value means null or an unsupported type, which Include turns into an exception.
std::optional<TemplateSaveGameManagerData::ValueType> KindOf(const platform::Boxed& value) {
  using ValueType = TemplateSaveGameManagerData::ValueType;
  if (value.IsNull()) return std::nullopt;
  if (value.Is<bool>()) return ValueType::Bool;
  if (value.IsIntegerNumber()) return ValueType::Int;
  if (value.Is<std::string>()) return ValueType::String;
  if (value.Is<float>()) return ValueType::Float;
  if (value.Is<double>()) return ValueType::Double;
  const platform::TypeInfo* type = value.type();
  if (type->container != nullptr && type->container->kind == platform::ContainerKind::Dictionary)
    return ValueType::Dictionary;
  return std::nullopt;
}

}  // namespace

// ---- key kinds --------------------------------------------------------------------------

bool TemplateSaveGameManagerData::IsRangeKey(std::string_view key) {
  const std::size_t open = key.find('[');
  return open != std::string_view::npos && key.find('-', open + 1) != std::string_view::npos &&
         key.find(']', open + 1) != std::string_view::npos;
}

bool TemplateSaveGameManagerData::IsSetKey(std::string_view key) {
  const std::size_t open = key.find('{');
  return open != std::string_view::npos && key.find('}', open + 1) != std::string_view::npos;
}

std::vector<std::string> TemplateSaveGameManagerData::ExpandKey(std::string_view pattern) {
  std::vector<std::string> keys;
  ExpandInto(pattern, keys);
  return keys;
}

void TemplateSaveGameManagerData::ExpandInto(std::string_view pattern, std::vector<std::string>& keys) {
  const std::size_t before = keys.size();
  // Cuts the list back to its earlier length, so a pattern that fails halfway leaves no partial
  // keys behind.
  if (!ExpandPattern(pattern, keys)) keys.resize(before);
}

bool TemplateSaveGameManagerData::MatchKey(std::string_view pattern, std::string_view key) {
  // A key with an unfinished "[" also goes through expansion, where it stands for nothing and so
  // does not match even itself.
  if (!IsPattern(pattern) && pattern.find('[') == std::string_view::npos) return pattern == key;
  // Matching compares generated text, so Level["00"1-3] matches Level01 but not Level1. Each call
  // builds the full expansion, which is costly for wide ranges.
  const std::vector<std::string> keys = ExpandKey(pattern);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::vector<std::string> TemplateSaveGameManagerData::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(expandedMap_.Count());
  for (const auto& key : expandedMap_.Keys()) keys.push_back(key);
  return keys;
}

// Together with ExpandableKeys and OtherKeys this splits the recorded map without overlap.
// Patterns are ruled out first, since the bounds of Level[1-20] are digits too.
std::vector<std::string> TemplateSaveGameManagerData::NumericKeys() const {
  std::vector<std::string> keys;
  for (const auto& key : keyMap_.Keys())
    if (!IsPattern(key) && HasDigit(key)) keys.push_back(key);
  return keys;
}

std::vector<std::string> TemplateSaveGameManagerData::ExpandableKeys() const {
  std::vector<std::string> keys;
  for (const auto& key : keyMap_.Keys())
    if (IsPattern(key)) keys.push_back(key);
  return keys;
}

std::vector<std::string> TemplateSaveGameManagerData::OtherKeys() const {
  std::vector<std::string> keys;
  for (const auto& key : keyMap_.Keys())
    if (!IsPattern(key) && !HasDigit(key)) keys.push_back(key);
  return keys;
}

// ---- recording --------------------------------------------------------------------------

void TemplateSaveGameManagerData::Include(const std::string& key, const platform::Boxed& value) {
  if (ignore) return;
  // A recorded key is concrete; brackets would read back as a range.
  if (key.find('[') != std::string::npos || key.find(']') != std::string::npos)
    throw ArgumentException("The key: " + key + ": contains invalid characters ([, ])", "key");
  const std::optional<ValueType> kind = KindOf(value);
  if (!kind) {
    const std::string typeName = value.IsNull() ? std::string("null") : value.type()->name;
    throw ArgumentException("Value for key: " + key + ": is not of a supported type (" + typeName + ")", "value");
  }
  // A directly recorded key is checked for its kind, whereas one covered only by an expanded
  // pattern is accepted below without that check.
  if (const ValueType* recorded = keyMap_.Find(key)) {
    if (*recorded != *kind) {
      complete = false;
      PauseEditor();
    }
    return;
  }
  if (expandedMap_.ContainsKey(key)) return;
  // Clearing the flag means only the first unknown key raises the warning; later ones are simply
  // added.
  if (complete && !releasedComplete) {
    complete = false;
    PauseEditor();
  }
  keyMap_.Add(key, *kind);
}

void TemplateSaveGameManagerData::ReplaceKey(const std::string& key, const std::string& replaceKey) {
  if (keyMap_.ContainsKey(replaceKey)) return;
  const ValueType* recorded = keyMap_.Find(key);
  if (recorded == nullptr) return;
  // The kind is copied before Remove, because the pointer refers to the entry being removed.
  const ValueType kind = *recorded;
  keyMap_.Remove(key);
  if (IsPattern(replaceKey)) {
    // Concrete keys left beside the pattern would make Expand fail on duplicates. Replacing Level1
    // by Level[1-3] also drops a recorded Level2, whose own kind is lost in favour of Level1's.
    for (const std::string& concrete : ExpandKey(replaceKey)) keyMap_.Remove(concrete);
  }
  keyMap_.Add(replaceKey, kind);
}

void TemplateSaveGameManagerData::Expand() {
  expandedMap_.Clear();
  for (const auto& [key, kind] : keyMap_) {
    for (const std::string& concrete : ExpandKey(key)) expandedMap_.Add(concrete, kind);
  }
}

bool TemplateSaveGameManagerData::Recover(const std::string& key, platform::Boxed& value) const {
  const ValueType* kind = expandedMap_.Find(key);
  if (kind == nullptr) return false;
  const platform::PrefStore& store = framework::PreferenceStoreHelper::Store();
  // Checking first keeps a missing key distinct from a stored zero or empty text; the output value
  // is untouched on this path.
  if (!store.HasKey(key)) return false;
  switch (*kind) {
    case ValueType::Int:
      value = platform::Boxed(store.GetInt(key, 0));
      return true;
    case ValueType::Bool:
      value = platform::Boxed(framework::PreferenceStoreHelper::GetBoolean(key, false));
      return true;
    case ValueType::String:
      value = platform::Boxed(store.GetString(key));
      return true;
    case ValueType::Float:
      value = platform::Boxed(store.GetFloat(key, 0.0f));
      return true;
    case ValueType::Double:
      value = platform::Boxed(framework::PreferenceStoreHelper::GetDouble(key, 0.0));
      return true;
    case ValueType::Dictionary:
      try {
        using Dictionary = platform::OrderedMap<std::string, platform::Boxed>;
        value = platform::Boxed(framework::JsonHelper::DeserialiseObject<Dictionary>(
            store.GetString(key), false, framework::JsonTypeHandling::Auto));
        return true;
      } catch (const std::exception&) {
        // The assignment happens only after parsing succeeds, so the caller's value keeps its old
        // content here.
        return false;
      }
  }
  return false;
}

// ---- storage ----------------------------------------------------------------------------

void TemplateSaveGameManagerData::OnBeforeSave() {
  // The lists are rebuilt from the map, so edits made to them directly since loading are
  // overwritten.
  keyList.clear();
  valueList.clear();
  for (const auto& [key, kind] : keyMap_) {
    keyList.push_back(key);
    valueList.push_back(kind);
  }
}

void TemplateSaveGameManagerData::OnAfterLoad() {
  keyMap_.Clear();
  // The length check keeps the loop from reading past the shorter list.
  if (keyList.size() == valueList.size()) {
    for (std::size_t i = 0; i < keyList.size(); ++i) keyMap_.Add(keyList[i], valueList[i]);
  }
  // A duplicate among the expanded keys throws from here, and so out of loading.
  Expand();
}

void TemplateSaveGameManagerData::PauseEditor() const {
  // Only a running editor pauses; a device build carries on.
  platform::Engine* engine = platform::Engine::TryCurrent();
  if (engine == nullptr || !engine->Device().Application().IsEditor()) return;
  platform::Logger::Get().Log(platform::LogType::Warning, "TemplateSaveGameManagerData",
                              "The key inventory is no longer complete", nullptr);
}

}  // namespace tv::tmpl
