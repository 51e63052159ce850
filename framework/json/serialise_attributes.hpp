// Markers that decide which members of the program's types appear in JSON text, and under
// which names. Put them on members with TV_ATTR(...) in the type's reflection entry; the
// JSON contract resolver and the reflective walk over serialisable members read them.
#pragma once

#include <string>
#include <utility>

#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

// The member is serialised whatever its visibility and whatever the rules of its type.
class SerialiseIncludeAttribute : public platform::Attribute {
  TV_REFLECTABLE(SerialiseIncludeAttribute);
};

// The member is serialised under the JSON key `Name`.
class SerialiseNameAttribute : public SerialiseIncludeAttribute {
  TV_REFLECTABLE(SerialiseNameAttribute);

 public:
  explicit SerialiseNameAttribute(std::string propertyName) : Name(std::move(propertyName)) {}
  std::string Name;
};

// An enumeration member written as its member name (in lower case with `LowerCase`), read
// back in any letter case; a non-empty `Name` is the JSON key.
class SerialiseEnumerationAsStringAttribute : public SerialiseIncludeAttribute {
  TV_REFLECTABLE(SerialiseEnumerationAsStringAttribute);

 public:
  SerialiseEnumerationAsStringAttribute(std::string propertyName, bool forceLowerCase)
      : Name(std::move(propertyName)), LowerCase(forceLowerCase) {}
  std::string Name;
  bool LowerCase = false;
};

// The member is never serialised.
class SerialiseIgnoreAttribute : public platform::Attribute {
  TV_REFLECTABLE(SerialiseIgnoreAttribute);
};

// On a type: only its members marked with SerialiseIncludeAttribute (or a subclass) are
// serialised.
class SerialiseOptInAttribute : public platform::Attribute {
  TV_REFLECTABLE(SerialiseOptInAttribute);
};

// On a type: JSON type names may name it. A type name read from JSON only ever chooses the
// declared type itself or a type carrying this mark (not inherited: each type opts in), so
// no text can make the program build an arbitrary registered type.
class SerialisableTypeAttribute : public platform::Attribute {
  TV_REFLECTABLE(SerialisableTypeAttribute);
};

// On a constructor: the one meant for deserialisation. Documentation only.
class SerialiseConstructorAttribute : public platform::Attribute {
  TV_REFLECTABLE(SerialiseConstructorAttribute);
};

// Inspector: an element of a list is shown through this one field of it.
class SingleFieldClassAttribute : public platform::Attribute {
  TV_REFLECTABLE(SingleFieldClassAttribute);

 public:
  explicit SingleFieldClassAttribute(std::string singleFieldName) : fieldName(std::move(singleFieldName)) {}
  std::string fieldName;
};

// Markers of components whose engine serialisation is controlled per field; read by editor
// tooling only.
class ISerialisationControl {
 public:
  virtual ~ISerialisationControl() = default;
  virtual bool AllowPrefabReferences() const = 0;
};

class ExtendedAttribute : public platform::Attribute {
  TV_REFLECTABLE(ExtendedAttribute);
};

class IgnorePrefabSerialisationAttribute : public ExtendedAttribute {
  TV_REFLECTABLE(IgnorePrefabSerialisationAttribute);
};

class NullPrefabSerialisationAttribute : public ExtendedAttribute {
  TV_REFLECTABLE(NullPrefabSerialisationAttribute);
};

}  // namespace tv::framework
