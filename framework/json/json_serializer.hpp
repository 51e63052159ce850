// The JSON serialiser under JsonHelper: it maps registered values to JSON documents and back
// through a contract resolver (which members appear, under which names, with which
// converter) and converters (values with a JSON form of their own). Documents are
// nlohmann's insertion-ordered JSON, so members stay in the order they were written.
//
// Values are walked through the reflection registry: reflected classes and structs as JSON
// objects of their members, sequences as arrays, dictionaries as objects, `object` slots
// (Boxed) and shared references by the value they hold, nullables as their value or null.
// Type names ("$type") say which type a value has where a slot could hold several; a type
// name read back only ever chooses the declared type or a type that may be named (see
// ResolveTypeName).
//
// One serialiser serves one call; it keeps its resolver's contracts and is not shared
// between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/reflection/reflected_value.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

using Json = platform::Json;

enum class TypeNameHandling : std::uint8_t { None, Objects, Arrays, All, Auto };
// Default: a type name counts only as an object's first member; ReadAhead: anywhere in it.
enum class MetadataPropertyHandling : std::uint8_t { Default, ReadAhead };

class JsonSerializer;

// A value with its own JSON form, or (a creation converter) a type whose objects it makes.
// Converters see values themselves: nullables and shared references are looked through
// before a converter is asked.
class JsonConverter {
 public:
  virtual ~JsonConverter();
  virtual bool CanConvert(const platform::TypeInfo& objectType) const = 0;
  virtual bool CanRead() const { return true; }
  virtual bool CanWrite() const { return true; }
  // The JSON of the value. NotSupportedException unless overridden.
  virtual Json WriteJson(const ReflectedValue& value, JsonSerializer& serializer) const;
  // Fills the object of exactly `type` at `object`. NotSupportedException unless overridden.
  virtual void ReadJson(const Json& in, const platform::TypeInfo& type, void* object, JsonSerializer& serializer) const;
  // A new object of `type`, or null to leave its making to the serialiser.
  virtual platform::Boxed Create(const platform::TypeInfo& type) const;
  // Its type name, as messages show a converter.
  virtual std::string ToString() const;
};

// Enumeration members by name ("Blue"; in lower case with lowerCase, "blue"); flag sets as
// their names joined by ", "; values without a name as numbers. Reads a name in any letter
// case, or a number.
class StringEnumConverter : public JsonConverter {
 public:
  explicit StringEnumConverter(bool lowerCase = false) : lowerCase_(lowerCase) {}
  bool lowerCase() const { return lowerCase_; }

  // Enumerations and nullable enumerations.
  bool CanConvert(const platform::TypeInfo& objectType) const override;
  Json WriteJson(const ReflectedValue& value, JsonSerializer& serializer) const override;
  void ReadJson(const Json& in, const platform::TypeInfo& type, void* object, JsonSerializer& serializer) const override;
  std::string ToString() const override { return "Tarvolin.StringEnumConverter"; }

 private:
  bool lowerCase_;
};

// On a member: the converter of its values.
class JsonConverterAttribute : public platform::Attribute {
 public:
  using Factory = std::shared_ptr<const JsonConverter> (*)();
  explicit JsonConverterAttribute(Factory converterFactory) : factory(converterFactory) {}
  Factory factory;
};

// On a method without parameters: called after an object of the type was filled from JSON
// (base types' methods first). What it throws is a JsonException of the reading.
class JsonOnDeserialisedAttribute : public platform::Attribute {};

// One member as JSON sees it.
struct JsonProperty {
  std::string propertyName;  // the JSON key
  const platform::FieldInfo* member = nullptr;
  const platform::TypeInfo* declaringType = nullptr;
  const platform::TypeInfo* propertyType = nullptr;
  bool readable = false;
  bool writable = false;
  bool ignored = false;
  std::shared_ptr<const JsonConverter> converter;
};

struct JsonObjectContract {
  const platform::TypeInfo* type = nullptr;
  std::vector<JsonProperty> properties;  // in the order they are written
  std::vector<const platform::MethodInfo*> onDeserialised;

  // By key; an exact match first, then one that differs in letter case only.
  const JsonProperty* Find(std::string_view key) const;
};

// Builds and caches the object contracts. By default the members are the public instance
// fields and properties (inherited ones first); with non-public members included, instance
// members of every visibility.
class DefaultContractResolver {
 public:
  virtual ~DefaultContractResolver();

  void SetIncludeNonPublicMembers(bool include) { includeNonPublicMembers_ = include; }
  bool includeNonPublicMembers() const { return includeNonPublicMembers_; }

  // Errors raised while a contract is built reach the caller; nothing is cached then.
  const JsonObjectContract& ResolveContract(const platform::TypeInfo& type);

 protected:
  virtual std::unique_ptr<JsonObjectContract> CreateObjectContract(const platform::TypeInfo& type);
  // The members that become properties: those the default rules take, plus every other
  // member for which ForceSerialisation answers true.
  virtual std::vector<const platform::FieldInfo*> GetSerializableMembers(const platform::TypeInfo& type);
  virtual JsonProperty CreateProperty(const platform::FieldInfo& member);
  // The member-candidate hook: whether a member the default rules leave out is taken anyway.
  virtual bool ForceSerialisation(const platform::FieldInfo& member);

 private:
  bool includeNonPublicMembers_ = false;
  std::unordered_map<const platform::TypeInfo*, std::unique_ptr<JsonObjectContract>> contracts_;
};

struct JsonSerializerSettings {
  TypeNameHandling typeNameHandling = TypeNameHandling::None;
  MetadataPropertyHandling metadataPropertyHandling = MetadataPropertyHandling::Default;
  std::vector<std::shared_ptr<const JsonConverter>> converters;
  std::shared_ptr<DefaultContractResolver> contractResolver;  // a new DefaultContractResolver when empty
  // Types a type name may choose besides those marked SerialisableTypeAttribute.
  std::vector<const platform::TypeInfo*> allowedTypes;
  int maxDepth = 64;  // nesting of a document being read
};

class JsonSerializer {
 public:
  static constexpr const char* kTypeMember = "$type";
  static constexpr const char* kValuesMember = "$values";

  explicit JsonSerializer(JsonSerializerSettings settings);

  // The document of a text (comments allowed). Malformed text: JsonException.
  static Json Parse(std::string_view text);
  // Indented with two blanks, or on one line. Invalid UTF-8 in texts is replaced.
  static std::string Write(const Json& document, bool indented);

  // The JSON of a value held where `declaredType` is declared (type names compare the two).
  Json Serialize(const ReflectedValue& value, const platform::TypeInfo& declaredType);
  // Fills the object of exactly `type` at `object` from the JSON. JSON that does not fit the
  // type: JsonException.
  void Populate(const Json& in, const platform::TypeInfo& type, void* object);
  // An object's members only, as a creation converter fills what it made.
  void PopulateObject(const Json& in, const platform::TypeInfo& type, void* object);
  // A new object of `type`: a creation converter's, or the type's default construction.
  platform::Boxed CreateObject(const platform::TypeInfo& type);

  // The type a JSON type name chooses where `declaredType` is expected: a registered type
  // that can stand there and is the declared type itself, carries SerialisableTypeAttribute,
  // is listed in the settings, or is a list or dictionary of such types (or of primitives,
  // enumerations and objects). Anything else is a JsonException.
  const platform::TypeInfo& ResolveTypeName(std::string_view name, const platform::TypeInfo& declaredType) const;
  std::string TypeNameOf(const platform::TypeInfo& type) const { return type.FullName(); }

  const JsonSerializerSettings& settings() const { return settings_; }
  DefaultContractResolver& contractResolver() { return *settings_.contractResolver; }

 private:
  enum class Shape { Object, Array };
  struct DepthGuard;

  Json WriteValue(const ReflectedValue& value, const platform::TypeInfo& declared, const JsonConverter* memberConverter);
  Json WriteObject(const ReflectedValue& value, const platform::TypeInfo& declared);
  Json WriteSequence(const ReflectedValue& value, const platform::TypeInfo& declared);
  Json WriteDictionary(const ReflectedValue& value, const platform::TypeInfo& declared);
  bool ShouldWriteType(Shape shape, const platform::TypeInfo& type, const platform::TypeInfo& declared) const;

  void ReadInto(const Json& in, const platform::TypeInfo& type, void* object, const JsonConverter* memberConverter);
  platform::Boxed ReadNew(const Json& in, const platform::TypeInfo& declared, const JsonConverter* memberConverter);
  void ReadObject(const Json& in, const platform::TypeInfo& type, void* object);
  void ReadSequence(const Json& in, const platform::TypeInfo& type, void* object);
  void ReadDictionary(const Json& in, const platform::TypeInfo& type, void* object);
  void ReadMember(const JsonProperty& property, const Json& in, const platform::TypeInfo& type, void* object);
  // The type name of a JSON object when type names are honoured, or null.
  const std::string* TypeNameIn(const Json& in) const;
  void CheckExactTypeName(const Json& in, const platform::TypeInfo& type) const;
  bool IsNameable(const platform::TypeInfo& type) const;
  const JsonConverter* ConverterFor(const platform::TypeInfo& type, bool reading) const;

  JsonSerializerSettings settings_;
  std::unordered_set<const platform::TypeInfo*> allowed_;
  int readDepth_ = 0;
  std::vector<std::pair<const platform::TypeInfo*, const void*>> writeStack_;  // values being written, to refuse loops
};

// Reading and writing of the values without members, shared with converters.
namespace json_values {

Json WritePrimitive(const ReflectedValue& value);
void ReadPrimitive(const Json& in, const platform::TypeInfo& type, void* object);
// An enumeration's number (as the JSON integer of its underlying kind).
Json EnumNumber(const ReflectedValue& value);
// Sets the enumeration at `object` from a name in any letter case or a number.
void ReadEnum(const Json& in, const platform::TypeInfo& type, void* object);
// Key texts of dictionaries: strings, numbers, flags and enumerations.
std::string KeyText(const ReflectedValue& key);
void ReadKey(const std::string& text, const platform::TypeInfo& type, void* object);

}  // namespace json_values

}  // namespace tv::framework
