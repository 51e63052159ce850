/*
 * Stores booleans, doubles, 64-bit integers and dictionaries in a preference store through its int
 * and string entries. Each value kept as a string has a function that writes its text and one that
 * parses it, and these pairs must stay in step or saved values stop reading back. The double and
 * long getters also turn their default into text, so a missing key takes the same path through the
 * parser as a stored value. The legacy getters read an old key when the new one is absent.
 */
#include "framework/save/preference_store_helper.hpp"

#include <charconv>
#include <cmath>

#include "framework/json/json_helper.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/core/text/number_parse.hpp"
#include "platform/engine/engine.hpp"

namespace tv::framework {
namespace {

// The text with every culture's minus sign as "-" and the direction marks that
// some cultures put before it dropped.
std::string PlainMinus(std::string_view text) {
  // Matching runs on UTF-8 bytes. Copying one byte at a time is sound, because a continuation byte
  // can never match the first byte of these sequences. A direction mark, then U+2212, then "42"
  // becomes "-42".
  static constexpr std::string_view kMinusSign = "\u2212";
  static constexpr std::string_view kMarks[] = {"\u200E", "\u200F", "\u061C"};
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    if (text.starts_with(kMinusSign)) {
      out += '-';
      text.remove_prefix(kMinusSign.size());
      continue;
    }
    bool mark = false;
    for (std::string_view m : kMarks) {
      if (text.starts_with(m)) {
        text.remove_prefix(m.size());
        mark = true;
        break;
      }
    }
    if (mark) continue;
    out += text.front();
    text.remove_prefix(1);
  }
  return out;
}

}  // namespace

platform::PrefStore& PreferenceStoreHelper::Store() { return platform::Engine::Current().Prefs(); }

void PreferenceStoreHelper::SetBoolean(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

bool PreferenceStoreHelper::GetBoolean(std::string_view key, bool defaultValue) {
  // Any non-zero integer reads as true, not just the 1 that SetBoolean writes.
  return Store().GetInt(key, defaultValue ? 1 : 0) != 0;
}

// Seventeen significant digits are enough to recover the same finite double; 0.1 is written as
// 0.10000000000000001.
std::string PreferenceStoreHelper::DoubleText(double value) { return platform::ToStringG17(value); }

double PreferenceStoreHelper::ParseDouble(std::string_view text, double defaultValue) {
  double parsed = 0;
  // Text that is not a number gives the default, whereas a parsed NaN or infinity gives 0,
  // whatever the default is.
  if (!platform::TryParseDoubleInvariant(text, parsed)) return defaultValue;
  return std::isfinite(parsed) ? parsed : 0.0;
}

void PreferenceStoreHelper::SetDouble(std::string_view key, double value) { Store().SetString(key, DoubleText(value)); }

double PreferenceStoreHelper::GetDouble(std::string_view key, double defaultValue) {
  // The default goes through its own text, so a NaN or infinite default reads as 0 too.
  return ParseDouble(Store().GetString(key, DoubleText(defaultValue)), defaultValue);
}

std::string PreferenceStoreHelper::LongText(std::int64_t value) {
  // Always "-": a culture's own minus sign would make the text depend on the
  // device setting at the time of writing.
  char buffer[24];
  // The longest value, -9223372036854775808, takes 20 characters, so the buffer always suffices.
  // to_chars writes no terminator, hence the end pointer.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::int64_t PreferenceStoreHelper::ParseLong(std::string_view text, std::int64_t defaultValue) {
  std::int64_t parsed = 0;
  // The invariant form is tried first because LongText writes it; the later attempts matter only
  // for text it cannot read.
  if (platform::TryParseInt64(text, platform::NumberStyles::Integer, platform::Culture::Invariant(), parsed)) {
    return parsed;
  }
  // Texts written by earlier versions carry the minus sign of the culture of
  // that time: the current one's, or another's ("\u2212", with a direction mark).
  if (platform::TryParseInt64(text, platform::NumberStyles::Integer, platform::Culture::Current(), parsed)) {
    return parsed;
  }
  const std::string plain = PlainMinus(text);
  // When nothing was replaced, a third attempt would only repeat the first, so it is skipped.
  if (plain != text &&
      platform::TryParseInt64(plain, platform::NumberStyles::Integer, platform::Culture::Invariant(), parsed)) {
    return parsed;
  }
  return defaultValue;
}

void PreferenceStoreHelper::SetLong(std::string_view key, std::int64_t value) { Store().SetString(key, LongText(value)); }

std::int64_t PreferenceStoreHelper::GetLong(std::string_view key, std::int64_t defaultValue) {
  // With a default of 7, a missing key yields the text "7" and parses to 7; unreadable stored text
  // gives 7 through the second argument.
  return ParseLong(Store().GetString(key, LongText(defaultValue)), defaultValue);
}

std::string PreferenceStoreHelper::DictionaryText(const platform::Boxed& dictionary) {
  // The Auto type handling has to match the setting ParseDictionary uses to read this text.
  return JsonHelper::SerialiseObject(dictionary, false, JsonTypeHandling::Auto, false);
}

platform::Boxed PreferenceStoreHelper::ParseDictionary(std::string_view text, const platform::TypeInfo& dictionaryType) {
  return JsonHelper::DeserialiseValue(
      text, dictionaryType,
      JsonHelper::CreateJsonSerializerSettings<JsonHelper::CustomContractResolver>(false, JsonTypeHandling::Auto));
}

bool PreferenceStoreHelper::HasKey(std::string_view key) { return Store().HasKey(key); }

void PreferenceStoreHelper::SetDictionaryValue(std::string_view key, const platform::Boxed& dictionary) {
  Store().SetString(key, DictionaryText(dictionary));
}

platform::Boxed PreferenceStoreHelper::GetDictionaryValue(std::string_view key, const platform::TypeInfo& dictionaryType,
                                                         platform::Boxed defaultValue) {
  platform::PrefStore& store = Store();
  // A stored entry is always parsed, and the default is not used as a fallback for it. Checking
  // the key first also avoids turning the default into JSON.
  if (store.HasKey(key)) return ParseDictionary(store.GetString(key), dictionaryType);
  // A null default is replaced by a new default value of the requested type.
  return defaultValue.IsNull() ? dictionaryType.CreateDefault() : std::move(defaultValue);
}

std::int32_t PreferenceStoreHelper::GetIntLegacy(std::string_view key, std::string_view legacyKey,
                                                 std::int32_t defaultValue) {
  platform::PrefStore& store = Store();
  // The legacy value serves as the default for the new key: with only the legacy key set to 5 the
  // result is 5, and with both set the new key wins. Nothing is copied to the new key.
  return store.GetInt(key, store.GetInt(legacyKey, defaultValue));
}

std::string PreferenceStoreHelper::GetStringLegacy(std::string_view key, std::string_view legacyKey,
                                                   std::string_view defaultValue) {
  platform::PrefStore& store = Store();
  // Same order as GetIntLegacy: new key, then legacy key, then the caller's default.
  return store.GetString(key, store.GetString(legacyKey, defaultValue));
}

}  // namespace tv::framework
