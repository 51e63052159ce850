// The one entry point for the program's JSON text. The markers of serialise_attributes.hpp
// decide which members appear and under which names; type names ("$type", written first,
// read wherever it stands in an object) say which type a value has where the declared type
// could hold several:
//   Off   no type names are written, none are honoured;
//   Auto  a type name wherever the run-time type differs from the declared type;
//   On    a type name on every object and array.
// An array (or list) with a type name takes the wrapped form {"$type": ..., "$values": [...]}.
// A type name read back chooses only the declared type or a type marked
// SerialisableTypeAttribute that can stand there (JsonSerializer::ResolveTypeName).
//
// Malformed JSON, type names that choose no allowed type, and values that do not fit their
// members are JsonException. Each call builds its own settings and resolver, so calls from
// several threads share nothing.
//
//   std::string text = JsonHelper::SerialiseObject(scores, false, JsonTypeHandling::Auto, false);
//   auto back = JsonHelper::DeserialiseObject<OrderedMap<std::string, Boxed>>(text, false, JsonTypeHandling::Auto);
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "framework/json/json_serializer.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

enum class JsonTypeHandling { Off = 0, Auto = 1, On = 2 };
TV_ENUM(JsonTypeHandling, Off, Auto, On)

// Where data objects are made: JSON read into a data-object type creates the object here,
// for that exact type.
class IDataObjectFactory {
 public:
  virtual ~IDataObjectFactory() = default;
  virtual bool IsDataObjectType(const platform::TypeInfo& type) const = 0;
  virtual platform::Boxed Create(const platform::TypeInfo& objectType) = 0;
};

// The engine's: its data objects (platform::DataObject and every type derived from it) are
// made by DataObject::CreateInstance, in the running engine's object heap.
class EngineDataObjectFactory final : public IDataObjectFactory {
 public:
  bool IsDataObjectType(const platform::TypeInfo& type) const override;
  platform::Boxed Create(const platform::TypeInfo& objectType) override;
};

class JsonHelper {
 public:
  using TypeInfo = platform::TypeInfo;

  // Applies the markers: members marked SerialiseIncludeAttribute (or a subclass) are taken
  // whatever their visibility; SerialiseIgnoreAttribute drops a member; in a type marked
  // SerialiseOptInAttribute only marked members are written; SerialiseNameAttribute renames;
  // SerialiseEnumerationAsStringAttribute writes enumeration names.
  class CustomContractResolver : public DefaultContractResolver {
   public:
    // The types met so far that carry SerialiseOptInAttribute.
    const std::unordered_set<const TypeInfo*>& optInSet() const { return optInSet_; }

   protected:
    bool ForceSerialisation(const platform::FieldInfo& member) override;
    std::unique_ptr<JsonObjectContract> CreateObjectContract(const TypeInfo& type) override;
    JsonProperty CreateProperty(const platform::FieldInfo& member) override;
    virtual bool ForceIncludeProperty(const JsonProperty& property);
    virtual bool ForceIgnoreProperty(const JsonProperty& property);

   private:
    std::unordered_set<const TypeInfo*> optInSet_;
  };

  // For engine data objects: their own "name" and "hideFlags" are neither written nor read.
  class DataObjectContractResolver : public CustomContractResolver {
   protected:
    bool ForceIgnoreProperty(const JsonProperty& property) override;
  };

  // Creates engine data objects through the data-object factory when JSON is read into
  // them; writing is left to the serialiser.
  class DataObjectConverter : public JsonConverter {
   public:
    // The factory converters made from now on use; null restores the engine's.
    static void SetFactory(std::shared_ptr<IDataObjectFactory> factory);
    static std::shared_ptr<IDataObjectFactory> factory();

    bool CanConvert(const TypeInfo& objectType) const override;
    bool CanWrite() const override { return false; }
    void ReadJson(const Json& in, const TypeInfo& type, void* object, JsonSerializer& serializer) const override;
    platform::Boxed Create(const TypeInfo& type) const override;
    std::string ToString() const override { return "Tarvolin.JsonHelper+DataObjectConverter"; }

   private:
    std::shared_ptr<IDataObjectFactory> factory_ = factory();
  };

  using StringEnumerationConverter = StringEnumConverter;

  template <class T>
  static std::string SerialiseObject(const T& jsonObject, bool includePrivateVariables, JsonTypeHandling typeHandling,
                                     bool indented) {
    return SerialiseObject(jsonObject, std::make_shared<CustomContractResolver>(), includePrivateVariables,
                           typeHandling, indented);
  }
  template <class TContractResolver, class T>
  static std::string SerialiseObject(const T& jsonObject, bool includePrivateVariables, JsonTypeHandling typeHandling,
                                     bool indented) {
    return SerialiseObject(jsonObject, std::make_shared<TContractResolver>(), includePrivateVariables, typeHandling,
                           indented);
  }
  template <class T>
  static std::string SerialiseObject(const T& jsonObject, std::shared_ptr<DefaultContractResolver> contractResolver,
                                     bool includePrivateVariables, JsonTypeHandling typeHandling, bool indented) {
    const ReflectedValue value = ValueOf(jsonObject);
    // An untyped root (Boxed) is its own declared type, so it carries no type name under Auto.
    const TypeInfo& declared = std::is_same_v<T, platform::Boxed> && !value.IsNull() ? *value.type : platform::TypeOf<T>();
    return SerialiseValue(value, declared,
                          CreateJsonSerializerSettings(includePrivateVariables, typeHandling, std::move(contractResolver)),
                          indented);
  }

  // TObject is a registered type, a container of such types, a shared reference to one
  // (for objects whose type the text names) or Boxed. Empty text gives a default value.
  template <class TObject>
  static TObject DeserialiseObject(std::string_view json, bool includePrivateVariables, JsonTypeHandling typeHandling) {
    return DeserialiseObject<TObject>(json, std::make_shared<CustomContractResolver>(), includePrivateVariables,
                                      typeHandling);
  }
  template <class TObject, class TContractResolver>
  static TObject DeserialiseObject(std::string_view json, bool includePrivateVariables, JsonTypeHandling typeHandling) {
    return DeserialiseObject<TObject>(json, std::make_shared<TContractResolver>(), includePrivateVariables,
                                      typeHandling);
  }
  template <class TObject>
  static TObject DeserialiseObject(std::string_view json, std::shared_ptr<DefaultContractResolver> contractResolver,
                                   bool includePrivateVariables, JsonTypeHandling typeHandling) {
    platform::Boxed made = DeserialiseValue(
        json, platform::TypeOf<TObject>(),
        CreateJsonSerializerSettings(includePrivateVariables, typeHandling, std::move(contractResolver)));
    return std::move(*static_cast<TObject*>(made.get()));
  }

  template <class TContractResolver>
  static JsonSerializerSettings CreateJsonSerializerSettings(bool includePrivateVariable, JsonTypeHandling typeHandling) {
    return CreateJsonSerializerSettings(includePrivateVariable, typeHandling, std::make_shared<TContractResolver>());
  }
  static JsonSerializerSettings CreateJsonSerializerSettings(bool includePrivateVariable, JsonTypeHandling typeHandling,
                                                             std::shared_ptr<DefaultContractResolver> contractResolver);

  // The untyped forms under the typed ones: the text of a value held where `declaredType`
  // is declared, and a new value of `type` read from a text.
  static std::string SerialiseValue(const ReflectedValue& value, const TypeInfo& declaredType,
                                    JsonSerializerSettings settings, bool indented);
  static platform::Boxed DeserialiseValue(std::string_view json, const TypeInfo& type, JsonSerializerSettings settings);

 private:
  template <class T>
  static ReflectedValue ValueOf(const T& value) {
    if constexpr (std::is_polymorphic_v<T>) {
      const platform::TypedPtr p = platform::TypedPtrOf(&value);
      return {p.type, p.ptr};
    } else {
      return Deref(platform::TypeOf<T>(), &value);
    }
  }
};

// The entry point as an object, for callers that hold the serialiser.
class IJsonHelperObject {
 public:
  virtual ~IJsonHelperObject() = default;
  virtual std::string SerialiseObject(const platform::Boxed& jsonObject, bool includePrivateVariables,
                                      JsonTypeHandling typeHandling, bool indented) = 0;
  virtual platform::Boxed DeserialiseObject(std::string_view json, const platform::TypeInfo& type,
                                            bool includePrivateVariables, JsonTypeHandling typeHandling) = 0;

  template <class TObject>
  TObject DeserialiseObject(std::string_view json, bool includePrivateVariables, JsonTypeHandling typeHandling) {
    platform::Boxed made = DeserialiseObject(json, platform::TypeOf<TObject>(), includePrivateVariables, typeHandling);
    return std::move(*static_cast<TObject*>(made.get()));
  }
};

class JsonHelperObject : public IJsonHelperObject {
 public:
  using IJsonHelperObject::DeserialiseObject;
  std::string SerialiseObject(const platform::Boxed& jsonObject, bool includePrivateVariables,
                              JsonTypeHandling typeHandling, bool indented) override;
  platform::Boxed DeserialiseObject(std::string_view json, const platform::TypeInfo& type, bool includePrivateVariables,
                                    JsonTypeHandling typeHandling) override;
};

}  // namespace tv::framework
