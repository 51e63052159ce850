// Markers for the authoring tools' field display. They carry data only; nothing
// in the running program reads them.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

// These markers are plain data holders in two layers: some derive straight from the platform's
// attribute, while the enumeration and identifier markers build on LabelAttribute and so carry a
// display text too. The enumeration marker derives its lookup map from its names at construction,
// and the identifier marker compiles its expression there. The fields are public, but nothing
// recomputes the derived ones after a change.
class LabelAttribute : public platform::Attribute {
  TV_REFLECTABLE(LabelAttribute);

 public:
  explicit LabelAttribute(std::string overrideLabel) : label(std::move(overrideLabel)) {}
  std::string label;
};

// Used without an argument, the marker carries allowPlayingScene as false.
class ReadOnlyInInspectorAttribute : public platform::Attribute {
  TV_REFLECTABLE(ReadOnlyInInspectorAttribute);

 public:
  explicit ReadOnlyInInspectorAttribute(bool allowPlayingSceneEdit = false) : allowPlayingScene(allowPlayingSceneEdit) {}
  bool allowPlayingScene = false;
};

// Stores a property name and a value to hold against it. The comparison itself is not made here.
class DisabledInInspectorAttribute : public platform::Attribute {
  TV_REFLECTABLE(DisabledInInspectorAttribute);

 public:
  // Boxes a plain bool and leaves Inverted false. In a call with three arguments the third is
  // therefore absoluteProperty; setting the inversion takes the four-argument form.
  DisabledInInspectorAttribute(std::string disablingProperty, bool disablingValue, bool absoluteProperty = false)
      : Property(std::move(disablingProperty)), Value(disablingValue), Inverted(false), Absolute(absoluteProperty) {}
  DisabledInInspectorAttribute(std::string disablingProperty, platform::Boxed disablingValue, bool conditionInverted,
                               bool absoluteProperty)
      : Property(std::move(disablingProperty)),
        Value(std::move(disablingValue)),
        Inverted(conditionInverted),
        Absolute(absoluteProperty) {}
  std::string Property;
  platform::Boxed Value;
  bool Inverted = false;
  bool Absolute = false;
};

// Has no data of its own; its presence on a field is all it says.
class EmbeddedDataObjectAttribute : public platform::Attribute {
  TV_REFLECTABLE(EmbeddedDataObjectAttribute);
};

class EnumerationFlagsAttribute : public platform::Attribute {
  TV_REFLECTABLE(EnumerationFlagsAttribute);
};

// The order of construction matters: the names are copied first, then the map is filled from them.
class EnumerationStringAttribute : public LabelAttribute {
  TV_REFLECTABLE(EnumerationStringAttribute);

 public:
  // Names in the platform's order (by value); DuplicateKeyException when two
  // names collide (case-insensitively, with `caseInsensitive`).
  EnumerationStringAttribute(const platform::EnumInfo& type, bool caseInsensitive, std::string label);

  // Returns false and sets index to 0 for an unknown name.
  bool TryGetIndex(const std::string& name, int& index) const;

  // The position of a name here is what IndexMap stores, so reordering the list makes the map
  // stale.
  std::vector<std::string> Names;
  // Keys are lower-cased when CaseInsensitive is set, while Names keeps the original spelling.
  std::map<std::string, int> IndexMap;
  // Has to keep its constructed value: the keys are already folded or not, and a later change
  // would make lookups miss.
  bool CaseInsensitive = false;
};

class IdentifierStringAttribute : public LabelAttribute {
  TV_REFLECTABLE(IdentifierStringAttribute);

 public:
  // Takes any expression std::regex accepts in its default ECMAScript grammar.
  IdentifierStringAttribute(const std::string& regex, std::string label);
  // Matches any character that is not allowed.
  IdentifierStringAttribute(bool allowLetter, bool allowDigit, bool allowHypen, bool allowUnderscore, bool allowSpace,
                            bool allowTilde, std::string label);

  // Static, because the flag constructor calls it to make the argument for the other constructor,
  // before the object exists.
  static std::string Expression(bool allowLetter, bool allowDigit, bool allowHypen, bool allowUnderscore,
                                bool allowSpace, bool allowTilde);
  // The text the expression was compiled from.
  const std::string& Pattern() const { return pattern_; }

  // Separate from the kept text: assigning a new expression here does not change what Pattern()
  // returns.
  std::regex Regex;

 private:
  std::string pattern_;
};

}  // namespace tv::framework
