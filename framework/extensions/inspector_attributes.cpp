/*
 * Holds the reflection blocks of the inspector markers and the two constructors that do real work.
 * The enumeration marker copies the names and builds a map from name to position, which
 * TryGetIndex later searches with the same case folding. The identifier marker turns its flags
 * into a regular expression for the characters that are not allowed and compiles it.
 */
#include "framework/extensions/inspector_attributes.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

TV_TYPE(LabelAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(label)
TV_TYPE_END

TV_TYPE(ReadOnlyInInspectorAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(allowPlayingScene)
TV_TYPE_END

TV_TYPE(DisabledInInspectorAttribute, void, "Tarvolin")
  TV_RUNTIME_FIELD(Property)
  TV_RUNTIME_FIELD(Inverted)
  TV_RUNTIME_FIELD(Absolute)
TV_TYPE_END

TV_TYPE(EmbeddedDataObjectAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(EnumerationFlagsAttribute, void, "Tarvolin")
TV_TYPE_END

TV_TYPE(EnumerationStringAttribute, LabelAttribute, "Tarvolin")
  TV_RUNTIME_FIELD(Names)
  TV_RUNTIME_FIELD(CaseInsensitive)
TV_TYPE_END

TV_TYPE(IdentifierStringAttribute, LabelAttribute, "Tarvolin")
TV_TYPE_END

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of
// multi-byte UTF-8 characters stay intact.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

EnumerationStringAttribute::EnumerationStringAttribute(const platform::EnumInfo& type, bool caseInsensitive,
                                                       std::string text)
    : LabelAttribute(std::move(text)), Names(type.Names()), CaseInsensitive(caseInsensitive) {
  // The stored index is the position in Names, not the enumerator's value: two names with the
  // values 10 and 20 get 0 and 1.
  for (std::size_t i = 0; i < Names.size(); ++i) {
    const std::string key = caseInsensitive ? Lower(Names[i]) : Names[i];
    // emplace leaves an existing key alone and reports false, which reveals the collision. "On"
    // and "ON" collide only when case is ignored.
    if (!IndexMap.emplace(key, static_cast<int>(i)).second)
      throw DuplicateKeyException("An item with the same key has already been added. Key: " + key);
  }
}

bool EnumerationStringAttribute::TryGetIndex(const std::string& name, int& index) const {
  auto found = IndexMap.find(CaseInsensitive ? Lower(name) : name);
  if (found == IndexMap.end()) {
    // 0 is also the index of the first name, so only the return value tells a miss from a hit.
    index = 0;
    return false;
  }
  index = found->second;
  return true;
}

// The text is kept beside the compiled expression because std::regex cannot give it back. A
// malformed expression makes the std::regex constructor throw.
IdentifierStringAttribute::IdentifierStringAttribute(const std::string& regex, std::string text)
    : LabelAttribute(std::move(text)), Regex(regex), pattern_(regex) {}

IdentifierStringAttribute::IdentifierStringAttribute(bool allowLetter, bool allowDigit, bool allowHypen,
                                                     bool allowUnderscore, bool allowSpace, bool allowTilde,
                                                     std::string text)
    : IdentifierStringAttribute(Expression(allowLetter, allowDigit, allowHypen, allowUnderscore, allowSpace, allowTilde),
                                std::move(text)) {}

// The hyphen goes last so that it reads as itself, not as a range.
std::string IdentifierStringAttribute::Expression(bool allowLetter, bool allowDigit, bool allowHypen,
                                                  bool allowUnderscore, bool allowSpace, bool allowTilde) {
  // The leading '^' negates the set: letters and digits alone give "[^a-zA-Z0-9]", so a search
  // that finds something has found a character that is not allowed.
  std::string expression = "[^";
  if (allowLetter) expression += "a-zA-Z";
  if (allowDigit) expression += "0-9";
  if (allowSpace) expression += " ";
  if (allowUnderscore) expression += "_";
  if (allowTilde) expression += "~";
  if (allowHypen) expression += "-";
  return expression + "]";
}

}  // namespace tv::framework
