/*
 * Turns remote texts into typed values and keeps the accepted text in the save store.
 * Variable::Set calls the kind's SetValue and stores the text only when that succeeds; Load passes
 * the stored text through the same SetValue, so both routes obey the same rules. The parsing kinds
 * therefore read into a local and assign the value last, which leaves it untouched on failure.
 * StringValue goes the other way, using the same invariant culture for numbers.
 */
#include "template/experiments/experiment_variables.hpp"

#include <cmath>
#include <vector>

#include "framework/save/save_game_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/core/text/number_parse.hpp"
#include "template/experiments/template_experiment_manager.hpp"

namespace tv::tmpl {

namespace {

// Remote values are written by the service's authors with a decimal point, not
// in the player's language; group separators are refused, so "1,5" can never
// quietly become 15.
constexpr platform::NumberStyles kIntegerStyle = platform::NumberStyles::Integer;
constexpr platform::NumberStyles kRealStyle = platform::NumberStyles::Float;

const platform::Culture& Invariant() { return platform::Culture::Invariant(); }

// Changes only A to Z, so the result does not depend on the device's locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// ---- shared part -------------------------------------------------------------------------

VariableBase::VariableBase(BaseTemplateExperimentManager& manager, std::string id)
    : manager_(manager), id_(std::move(id)) {
  // Tests id_ because id has already been moved from. Twelve bytes pass and thirteen throw, in
  // which case no variable is constructed.
  if (id_.size() > MaximumIdLength)
    throw Exception("Experiment ID: " + id_ + ": is too long. Maximum id length is " +
                    std::to_string(MaximumIdLength));
}

std::string VariableBase::StoredValueString() const {
  return manager_.SaveGameManager().GetString(PlayerPreferencesKey(), "");
}

void VariableBase::StoreValueString(const std::string& text) const {
  manager_.SaveGameManager().SetString(PlayerPreferencesKey(), text);
}

void VariableBase::DeleteValueString() const { manager_.SaveGameManager().DeleteKey(PlayerPreferencesKey()); }

// ---- kinds -------------------------------------------------------------------------------

bool StringVariable::SetValue(const std::string& stringValue) {
  // Any text is acceptable here, so Set on a text variable never fails to parse.
  value_ = stringValue;
  return true;
}

// The HasPattern test is needed because Matches alone would accept an empty text for an empty
// pattern. Change detection in Set still uses SameValue, so it compares the patterns themselves.
bool WildcardVariable::Compare(const std::string& text) const { return HasPattern() && Matches(value_, text); }

bool WildcardVariable::Matches(std::string_view pattern, std::string_view text) {
  // Greedy matching with one remembered star: linear in practice, and never
  // worse than pattern length times text length.
  std::size_t p = 0, t = 0;
  // On a mismatch the last star takes one more character and matching restarts behind it. For
  // "a*c" and "abcc" the star first takes "b"; the next "c" matches but leaves text over, so the
  // star grows to "bc" and the final "c" fits.
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    // A star in the pattern is kept out of the literal test, or "*" would use itself up on the
    // star in "*a" and fail.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars may match nothing, so "ab*" fits "ab", while "abc" has a letter left over and
  // does not.
  return p == pattern.size();
}

bool IntegerVariable::SetValue(const std::string& stringValue) {
  std::int32_t parsed = 0;
  if (!platform::TryParseInt32(stringValue, kIntegerStyle, Invariant(), parsed)) return false;
  value_ = parsed;
  return true;
}

std::string IntegerVariable::StringValue() const { return std::to_string(value_); }

bool DoubleVariable::SetValue(const std::string& stringValue) {
  double parsed = 0;
  // NaN compares false with everything, which would quietly switch pacing rules off.
  if (!platform::TryParseDouble(stringValue, kRealStyle, Invariant(), parsed) || std::isnan(parsed)) return false;
  value_ = parsed;
  return true;
}

std::string DoubleVariable::StringValue() const { return platform::FormatNumber(value_, "R", Invariant()); }

bool BooleanVariable::TryParse(std::string_view text, bool& result) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") {
    result = true;
    return true;
  }
  if (lower == "false" || lower == "0" || lower == "no" || lower == "off") {
    result = false;
    return true;
  }
  return false;
}

bool BooleanVariable::SetValue(const std::string& stringValue) {
  bool parsed = false;
  if (!TryParse(stringValue, parsed)) return false;
  value_ = parsed;
  return true;
}

bool Vector2Variable::TryParse(std::string_view text, platform::Vector2& result) {
  std::string bare;
  bare.reserve(text.size());
  for (const char c : text)
    if (c != '(' && c != ')') bare.push_back(c);
  const std::size_t comma = bare.find(',');
  // Exactly one comma may remain: "(1, 2.5)" splits into "1" and " 2.5", while "1,2,3" is refused.
  if (comma == std::string::npos || bare.find(',', comma + 1) != std::string::npos) return false;
  float x = 0, y = 0;
  if (!platform::TryParseSingle(std::string_view(bare).substr(0, comma), kRealStyle, Invariant(), x)) return false;
  if (!platform::TryParseSingle(std::string_view(bare).substr(comma + 1), kRealStyle, Invariant(), y)) return false;
  if (std::isnan(x) || std::isnan(y)) return false;
  // Written only once both halves have parsed, so the caller never sees half a vector.
  result = platform::Vector2{x, y};
  return true;
}

bool Vector2Variable::SetValue(const std::string& stringValue) {
  platform::Vector2 parsed;
  if (!TryParse(stringValue, parsed)) return false;
  value_ = parsed;
  return true;
}

std::string Vector2Variable::StringValue() const {
  // TryParse can split this form again because the invariant culture writes a decimal point; a
  // decimal comma would add further commas.
  return "(" + platform::FormatNumber(value_.x, "R", Invariant()) + ", " +
         platform::FormatNumber(value_.y, "R", Invariant()) + ")";
}

}  // namespace tv::tmpl
