/*
 * Implements the JSON entry points as thin steps over JsonSerializer. Settings are built with a
 * data-object converter and a contract resolver, then moved into a serialiser that lives for one
 * call. The resolver turns the attribute markers into JsonProperty values when the serialiser asks
 * for a type's contract. The converter makes data objects through a factory, which comes from a
 * mutex-guarded slot shared by the process and emptied through StaticState.
 */
#include "framework/json/json_helper.hpp"

#include <mutex>
#include <typeinfo>

#include "platform/engine/data_object.hpp"
#include "platform/engine/static_state.hpp"

namespace tv::framework {

using platform::Boxed;
using platform::FieldInfo;
using platform::TypeInfo;

// --- resolvers --------------------------------------------------------------------------------

bool JsonHelper::CustomContractResolver::ForceSerialisation(const FieldInfo& member) {
  // A true result brings a non-public member into the contract; CreateProperty then opens it for
  // access.
  return member.attributes.Has<SerialiseIncludeAttribute>();
}

std::unique_ptr<JsonObjectContract> JsonHelper::CustomContractResolver::CreateObjectContract(const TypeInfo& type) {
  // Must come before the base call, which runs CreateProperty for the members: an opt-in type has
  // to be in the set by the time its own members are judged.
  if (type.HasAttribute<SerialiseOptInAttribute>(true)) optInSet_.insert(&type);
  return DefaultContractResolver::CreateObjectContract(type);
}

bool JsonHelper::CustomContractResolver::ForceIncludeProperty(const JsonProperty&) { return false; }

bool JsonHelper::CustomContractResolver::ForceIgnoreProperty(const JsonProperty&) { return false; }

JsonProperty JsonHelper::CustomContractResolver::CreateProperty(const FieldInfo& member) {
  JsonProperty property = DefaultContractResolver::CreateProperty(member);
  const auto* include = member.attributes.Find<SerialiseIncludeAttribute>();
  if (include == nullptr && !ForceIncludeProperty(property)) {
    // Opt-in is judged on the type that declares the member, once its contract was asked for.
    if (member.attributes.Has<SerialiseIgnoreAttribute>() || ForceIgnoreProperty(property) ||
        optInSet_.count(member.declaringType) != 0) {
      property.ignored = true;
    }
    return property;
  }

  // The accessors alone decide here, replacing the base's visibility test, so a marked private
  // field can be read and written even when non-public members are off.
  property.readable = static_cast<bool>(member.get);
  property.writable = static_cast<bool>(member.set);
  for (const SerialiseIncludeAttribute* marker : member.attributes.All<SerialiseIncludeAttribute>()) {
    // Compares the exact type, so a subclass of the name marker is passed over; the first match
    // wins.
    if (typeid(*marker) == typeid(SerialiseNameAttribute)) {
      property.propertyName = static_cast<const SerialiseNameAttribute*>(marker)->Name;
      break;
    }
  }
  if (const auto* asString = member.attributes.Find<SerialiseEnumerationAsStringAttribute>()) {
    // The base may have set a converter from JsonConverterAttribute. Replacing it would drop that
    // choice silently, so the two markers on one member are an error.
    if (property.converter) {
      throw InvalidOperationException("Would override custom propery converter: " + property.converter->ToString() +
                                      ": because of attribute: " + FullTypeName(typeid(*asString)));
    }
    auto converter = std::make_shared<StringEnumerationConverter>(asString->LowerCase);
    if (!converter->CanConvert(*property.propertyType)) {
      throw InvalidOperationException("Cannot convert: " + property.propertyName + " with " + converter->ToString() +
                                      ", which converts enumerations only");
    }
    property.converter = std::move(converter);
    // Comes after the loop over the name markers, so a non-empty name given here wins.
    if (!asString->Name.empty()) property.propertyName = asString->Name;
  }
  return property;
}

// Asked only about members without an include marker, so a field called "name" that carries one is
// kept.
bool JsonHelper::DataObjectContractResolver::ForceIgnoreProperty(const JsonProperty& property) {
  return property.propertyName == "name" || property.propertyName == "hideFlags";
}

// --- data objects ---------------------------------------------------------------------------------

namespace {

struct FactorySlot {
  std::mutex mutex;
  std::shared_ptr<IDataObjectFactory> factory;
};

FactorySlot& DataObjectFactorySlot() {
  static FactorySlot& slot = []() -> FactorySlot& {
    static FactorySlot made;
    // Each engine starts with its own factory.
    platform::StaticState::Register([] {
      std::lock_guard lock(made.mutex);
      made.factory.reset();
    });
    return made;
  }();
  return slot;
}

}  // namespace

void JsonHelper::DataObjectConverter::SetFactory(std::shared_ptr<IDataObjectFactory> factory) {
  FactorySlot& slot = DataObjectFactorySlot();
  std::lock_guard lock(slot.mutex);
  slot.factory = std::move(factory);
}

std::shared_ptr<IDataObjectFactory> JsonHelper::DataObjectConverter::factory() {
  FactorySlot& slot = DataObjectFactorySlot();
  std::lock_guard lock(slot.mutex);
  // Made on demand, so a null factory and the reset between engines both lead back to the engine's
  // factory here.
  if (!slot.factory) slot.factory = std::make_shared<EngineDataObjectFactory>();
  return slot.factory;
}

bool EngineDataObjectFactory::IsDataObjectType(const TypeInfo& type) const {
  const TypeInfo* dataObject = platform::FindTypeOf<platform::DataObject>();
  // Without a registered DataObject type, no type counts as a data object.
  return dataObject != nullptr && type.IsAssignableTo(*dataObject);
}

Boxed EngineDataObjectFactory::Create(const TypeInfo& objectType) {
  return Boxed::Shared(platform::DataObject::CreateInstance(objectType).shared());
}

bool JsonHelper::DataObjectConverter::CanConvert(const TypeInfo& objectType) const {
  return factory_->IsDataObjectType(objectType);
}

void JsonHelper::DataObjectConverter::ReadJson(const Json& in, const TypeInfo& type, void* object,
                                               JsonSerializer& serializer) const {
  // Goes straight to PopulateObject, because ReadInto would find this converter again for the same
  // type and recurse without end.
  serializer.PopulateObject(in, type, object);
}

Boxed JsonHelper::DataObjectConverter::Create(const TypeInfo& type) const {
  Boxed made = factory_->Create(type);
  // The caller fills the object through an untyped pointer as exactly this type, so even a derived
  // type is refused.
  if (made.IsNull() || made.type() != &type) {
    throw InvalidOperationException("The data-object factory did not make a '" + type.FullName() + "'.");
  }
  return made;
}

// --- entry points ----------------------------------------------------------------------------------

JsonSerializerSettings JsonHelper::CreateJsonSerializerSettings(bool includePrivateVariable,
                                                                JsonTypeHandling typeHandling,
                                                                std::shared_ptr<DefaultContractResolver> contractResolver) {
  JsonSerializerSettings settings;
  // The converter takes the current factory when it is constructed; a later SetFactory does not
  // reach settings already made.
  settings.converters.push_back(std::make_shared<DataObjectConverter>());
  switch (typeHandling) {
    case JsonTypeHandling::On:
      settings.typeNameHandling = TypeNameHandling::All;
      settings.metadataPropertyHandling = MetadataPropertyHandling::ReadAhead;
      break;
    case JsonTypeHandling::Auto:
      settings.typeNameHandling = TypeNameHandling::Auto;
      settings.metadataPropertyHandling = MetadataPropertyHandling::ReadAhead;
      break;
    case JsonTypeHandling::Off: break;
  }
  if (!contractResolver) contractResolver = std::make_shared<CustomContractResolver>();
  // Has to happen before the resolver builds contracts, since those are cached with the visibility
  // judged at that time. False leaves a supplied resolver as it was.
  if (includePrivateVariable) contractResolver->SetIncludeNonPublicMembers(true);
  settings.contractResolver = std::move(contractResolver);
  return settings;
}

std::string JsonHelper::SerialiseValue(const ReflectedValue& value, const TypeInfo& declaredType,
                                       JsonSerializerSettings settings, bool indented) {
  JsonSerializer serializer(std::move(settings));
  return JsonSerializer::Write(serializer.Serialize(value, declaredType), indented);
}

Boxed JsonHelper::DeserialiseValue(std::string_view json, const TypeInfo& type, JsonSerializerSettings settings) {
  JsonSerializer serializer(std::move(settings));
  // Made before the text is looked at, so blank text gives the default object and members absent
  // from the JSON keep their defaults. A type that cannot be created fails even for blank text.
  Boxed made = serializer.CreateObject(type);
  if (platform::IsNullOrWhiteSpace(json)) return made;
  serializer.Populate(JsonSerializer::Parse(json), type, made.get());
  return made;
}

std::string JsonHelperObject::SerialiseObject(const Boxed& jsonObject, bool includePrivateVariables,
                                              JsonTypeHandling typeHandling, bool indented) {
  return JsonHelper::SerialiseObject(jsonObject, includePrivateVariables, typeHandling, indented);
}

Boxed JsonHelperObject::DeserialiseObject(std::string_view json, const TypeInfo& type, bool includePrivateVariables,
                                          JsonTypeHandling typeHandling) {
  return JsonHelper::DeserialiseValue(
      json, type, JsonHelper::CreateJsonSerializerSettings(includePrivateVariables, typeHandling, nullptr));
}

}  // namespace tv::framework
