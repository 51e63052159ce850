/*
 * Turns reflected values into JSON trees and fills values from them, driven by type descriptions.
 * Writing goes through WriteValue, which picks a converter, a plain form, or a container or object
 * writer; those writers call it again for their parts. Reading uses ReadInto for storage that
 * exists and ReadNew where a type name may choose the type. Both directions take a type's members
 * from the resolver's cached contracts. The write stack and read depth belong to the serialiser,
 * so an instance must not be used by two threads at once.
 */
#include "framework/json/json_serializer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "framework/json/serialise_attributes.hpp"
#include "platform/core/text/utf16.hpp"

namespace tv::framework {

using platform::Boxed;
using platform::CodecContext;
using platform::ContainerKind;
using platform::ContainerOps;
using platform::FieldInfo;
using platform::PrimitiveKind;
using platform::TypeInfo;
using platform::Visibility;

namespace {

// Counts the objects, arrays and dictionaries open at one time. It ends very deep nesting with a
// JsonException before the recursion exhausts the call stack.
constexpr int kMaxWriteDepth = 1000;

std::string KindName(const Json& in) {
  if (in.is_number()) return "number";
  return in.type_name();
}

[[noreturn]] void ThrowRequires(const Json& in, const TypeInfo& type, const char* what) {
  throw JsonException("Cannot deserialise the current JSON " + KindName(in) + " into type '" + type.FullName() +
                      "' because the type requires a JSON " + what + ".");
}

// The message of what a member's code threw, looking through the reflection wrapper.
std::string InnerMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const TargetInvocationException& e) {
    // Wrappers can be nested, so this recurses down to the first cause; a wrapper with nothing
    // inside gives its own text.
    if (e.InnerException()) return InnerMessage(e.InnerException());
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error.";
  }
}

// Call this only inside a catch block: it takes the exception being handled, keeps it as the inner
// one and adds its text to the message.
[[noreturn]] void ThrowWrapped(const std::string& message) {
  const std::exception_ptr inner = std::current_exception();
  throw JsonException(message + " " + InnerMessage(inner), inner);
}

}  // namespace

// --- converters ---------------------------------------------------------------------------

JsonConverter::~JsonConverter() = default;

// A converter whose CanWrite returns true has to override this, because WriteValue calls it with
// no further check. The same holds for ReadJson and CanRead.
Json JsonConverter::WriteJson(const ReflectedValue&, JsonSerializer&) const {
  throw NotSupportedException(ToString() + " does not write JSON.");
}

void JsonConverter::ReadJson(const Json&, const TypeInfo&, void*, JsonSerializer&) const {
  throw NotSupportedException(ToString() + " does not read JSON.");
}

// A null result means the converter has no special way to make the object, and CreateObject goes
// on to the type's default constructor.
Boxed JsonConverter::Create(const TypeInfo&) const { return {}; }

std::string JsonConverter::ToString() const { return FullTypeName(typeid(*this)); }

bool StringEnumConverter::CanConvert(const TypeInfo& objectType) const {
  if (objectType.enumInfo != nullptr) return true;
  // An optional enumeration is accepted as well, so the marker can stand on a member that may be
  // empty.
  return IsContainer(objectType, ContainerKind::Optional) && objectType.container->Item().enumInfo != nullptr;
}

Json StringEnumConverter::WriteJson(const ReflectedValue& value, JsonSerializer&) const {
  // The value must be the enumeration itself, already taken out of an optional, because enumInfo
  // is dereferenced without a test.
  const platform::EnumInfo& info = *value.type->enumInfo;
  const std::uint64_t raw = EnumRaw(value);
  const std::string text = info.ToString(raw);
  if (text == info.FormatNumber(raw)) return json_values::EnumNumber(value);  // no member has this value
  return lowerCase_ ? platform::ToLowerInvariant(text) : text;
}

void StringEnumConverter::ReadJson(const Json& in, const TypeInfo& type, void* object, JsonSerializer&) const {
  // Takes names and numbers alike, so text written with or without this converter can be read
  // back.
  json_values::ReadEnum(in, type, object);
}

// --- contracts ------------------------------------------------------------------------------

const JsonProperty* JsonObjectContract::Find(std::string_view key) const {
  // Two passes let an exact match beat one that differs only in case. With properties "ID" and
  // "id", the key "id" finds the second, while "Id" falls to the second pass and finds the first.
  for (const JsonProperty& p : properties) {
    if (p.propertyName == key) return &p;
  }
  for (const JsonProperty& p : properties) {
    if (platform::EqualsOrdinalIgnoreCase(p.propertyName, key)) return &p;
  }
  return nullptr;
}

DefaultContractResolver::~DefaultContractResolver() = default;

const JsonObjectContract& DefaultContractResolver::ResolveContract(const TypeInfo& type) {
  auto it = contracts_.find(&type);
  if (it != contracts_.end()) return *it->second;
  std::unique_ptr<JsonObjectContract> contract = CreateObjectContract(type);
  // The contract is stored only once it is complete, so a failed build leaves no entry behind.
  // Holding it by unique_ptr keeps the returned reference valid while more contracts are added.
  return *contracts_.emplace(&type, std::move(contract)).first->second;
}

std::vector<const FieldInfo*> DefaultContractResolver::GetSerializableMembers(const TypeInfo& type) {
  std::vector<const FieldInfo*> members;
  for (const FieldInfo* f : type.AllFields()) {
    if (f->isStatic) continue;
    // Public members come in by default. ForceSerialisation is the way in for a single non-public
    // member, without opening the rest of the type.
    const bool byDefault = f->visibility == Visibility::Public || includeNonPublicMembers_;
    if (byDefault || ForceSerialisation(*f)) members.push_back(f);
  }
  return members;
}

JsonProperty DefaultContractResolver::CreateProperty(const FieldInfo& member) {
  JsonProperty p;
  p.propertyName = member.name;
  p.member = &member;
  p.declaringType = member.declaringType;
  p.propertyType = member.fieldType.get();
  // A non-public member admitted by ForceSerialisation is still neither readable nor writable at
  // this point; an overriding resolver has to open it.
  const bool accessible = member.visibility == Visibility::Public || includeNonPublicMembers_;
  p.readable = accessible && member.canRead && static_cast<bool>(member.get);
  p.writable = accessible && member.canWrite && static_cast<bool>(member.set);
  if (const auto* marker = member.attributes.Find<JsonConverterAttribute>()) p.converter = marker->factory();
  return p;
}

bool DefaultContractResolver::ForceSerialisation(const FieldInfo&) { return false; }

std::unique_ptr<JsonObjectContract> DefaultContractResolver::CreateObjectContract(const TypeInfo& type) {
  auto contract = std::make_unique<JsonObjectContract>();
  contract->type = &type;
  for (const FieldInfo* member : GetSerializableMembers(type)) {
    JsonProperty property = CreateProperty(*member);
    // Looks for an earlier property with the same JSON name, which may come from a base class or
    // from a rename. A replacement takes over the earlier one's position in the list.
    auto same = std::find_if(contract->properties.begin(), contract->properties.end(),
                             [&](const JsonProperty& p) { return p.propertyName == property.propertyName; });
    if (same == contract->properties.end()) {
      contract->properties.push_back(std::move(property));
    } else if (same->ignored || property.declaringType->IsSubclassOf(*same->declaringType)) {
      *same = std::move(property);  // a more derived member hides the base's, and a written one beats an ignored one
    } else if (!property.ignored) {
      // Reached when the earlier property is written and the new one is neither ignored nor more
      // derived, as when two members of one class are renamed to "id". An ignored newcomer is
      // dropped without an error.
      throw JsonException("A member with the name '" + property.propertyName + "' already exists on '" +
                          type.FullName() + "'. Use SerialiseNameAttribute to specify another name.");
    }
  }
  std::vector<const TypeInfo*> chain;
  // Inserting at the front puts the root base first, so the callbacks of a base class run before
  // those of the classes derived from it.
  for (const TypeInfo* t = &type; t != nullptr; t = t->base) chain.insert(chain.begin(), t);
  for (const TypeInfo* t : chain) {
    for (const platform::MethodInfo& m : t->methods) {
      if (!m.isStatic && m.params.empty() && m.attributes.Has<JsonOnDeserialisedAttribute>()) {
        contract->onDeserialised.push_back(&m);
      }
    }
  }
  return contract;
}

// --- values without members -------------------------------------------------------------------

namespace json_values {
namespace {

// JSON has no number for these values and the library would write null for them, so they become
// strings that ReadSpecialReal recognises.
Json WriteReal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

// Matches the exact spelling only. False leaves the value untouched and tells the caller to treat
// the JSON as an ordinary number.
bool ReadSpecialReal(const Json& in, double& value) {
  if (!in.is_string()) return false;
  const std::string& text = in.get_ref<const std::string&>();
  if (text == "NaN") {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (text == "Infinity") {
    value = std::numeric_limits<double>::infinity();
  } else if (text == "-Infinity") {
    value = -std::numeric_limits<double>::infinity();
  } else {
    return false;
  }
  return true;
}

void CodecRead(const Json& in, const TypeInfo& type, void* object) {
  if (type.valueCodec == nullptr) throw JsonException("Type '" + type.FullName() + "' cannot be read from JSON.");
  type.valueCodec->read(in, object, CodecContext::Empty());
}

// A number written as an enumeration value of its underlying kind.
Json RawNumber(const platform::EnumInfo& info, std::uint64_t raw) {
  // The raw bits travel as unsigned 64-bit. Without this cast, a signed -1 would appear in JSON as
  // 18446744073709551615.
  if (info.IsSigned()) return static_cast<std::int64_t>(info.Normalise(raw));
  return info.Normalise(raw);
}

}  // namespace

Json WritePrimitive(const ReflectedValue& v) {
  switch (v.type->primitive) {
    case PrimitiveKind::Double: return WriteReal(v.As<double>());
    case PrimitiveKind::Single: {
      const float f = v.As<float>();
      // Only NaN and the infinities are handled here; a finite float goes on to its own codec
      // instead of being widened to double.
      if (!std::isfinite(f)) return WriteReal(f);
      break;
    }
    case PrimitiveKind::Char: {
      const char16_t unit = v.As<char16_t>();
      return platform::ToUtf8(std::u16string_view(&unit, 1));
    }
    default: break;
  }
  if (v.type->valueCodec == nullptr) throw JsonException("Type '" + v.type->FullName() + "' cannot be written as JSON.");
  Json out;
  v.type->valueCodec->write(v.ptr, out, CodecContext::Empty());
  return out;
}

void ReadPrimitive(const Json& in, const TypeInfo& type, void* object) {
  double special = 0;
  switch (type.primitive) {
    case PrimitiveKind::String:
      // A std::string cannot be null, so JSON null becomes the empty string.
      if (in.is_null()) {
        static_cast<std::string*>(object)->clear();
        return;
      }
      break;
    case PrimitiveKind::Double:
      if (ReadSpecialReal(in, special)) {
        *static_cast<double*>(object) = special;
        return;
      }
      break;
    case PrimitiveKind::Single:
      if (ReadSpecialReal(in, special)) {
        *static_cast<float*>(object) = static_cast<float>(special);
        return;
      }
      break;
    case PrimitiveKind::Char:
      if (in.is_string()) {
        const std::u16string units = platform::ToUtf16(in.get_ref<const std::string&>());
        // The length is counted in UTF-16 units. "é" as a single code point is one unit and
        // passes, while an emoji outside the basic plane takes two and is refused, as is a JSON
        // number.
        if (units.size() == 1) {
          *static_cast<char16_t*>(object) = units[0];
          return;
        }
      }
      throw JsonException("Expected a one-character string for System.Char, found " + in.dump() + ".");
    default: break;
  }
  CodecRead(in, type, object);
}

Json EnumNumber(const ReflectedValue& value) { return value.Box().ToJson(); }

void ReadEnum(const Json& in, const TypeInfo& type, void* object) {
  const platform::EnumInfo& info = *type.enumInfo;
  if (in.is_string()) {
    std::uint64_t raw = 0;
    const std::string& text = in.get_ref<const std::string&>();
    if (!info.TryParse(text, true, raw)) {
      throw JsonException("Error converting value \"" + text + "\" to type '" + type.FullName() + "'.");
    }
    // The parsed name is handed on as a number, so the codec stores it in the enumeration's own
    // width, just as it does for a number in the text.
    CodecRead(RawNumber(info, raw), type, object);
    return;
  }
  CodecRead(in, type, object);  // integers in range, with the codec's errors for other JSON
}

std::string KeyText(const ReflectedValue& key) {
  // JSON member names are strings, so there is no form that could stand for a null key.
  if (key.IsNull()) throw JsonException("A dictionary key cannot be null.");
  const TypeInfo& type = *key.type;
  if (type.enumInfo != nullptr) return type.enumInfo->ToString(EnumRaw(key));
  switch (type.primitive) {
    case PrimitiveKind::String: return key.As<std::string>();
    case PrimitiveKind::Boolean: return key.As<bool>() ? "True" : "False";
    case PrimitiveKind::None: break;
    default: {
      const Json value = WritePrimitive(key);
      // A key that already has a string form is used without quotes; others are dumped, so the
      // integer 5 becomes "5".
      return value.is_string() ? value.get<std::string>() : value.dump();
    }
  }
  throw JsonException("Type '" + type.FullName() + "' cannot be a dictionary key.");
}

// The counterpart of KeyText: it turns a member name back into a key of the given type. Text that
// does not fit is a JsonException.
void ReadKey(const std::string& text, const TypeInfo& type, void* object) {
  const auto fail = [&]() -> void {
    throw JsonException("Could not convert string '" + text + "' to dictionary key type '" + type.FullName() + "'.");
  };
  if (type.enumInfo != nullptr) {
    // Wrapped as a JSON string so that enumeration keys follow the same parsing as enumeration
    // values.
    ReadEnum(Json(text), type, object);
    return;
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  switch (type.primitive) {
    case PrimitiveKind::String: *static_cast<std::string*>(object) = text; return;
    case PrimitiveKind::Char: ReadPrimitive(Json(text), type, object); return;
    case PrimitiveKind::Boolean:
      // KeyText writes "True" and "False"; ignoring case also admits the lower-case form usual in
      // JSON.
      if (platform::EqualsOrdinalIgnoreCase(text, "true")) {
        *static_cast<bool*>(object) = true;
      } else if (platform::EqualsOrdinalIgnoreCase(text, "false")) {
        *static_cast<bool*>(object) = false;
      } else {
        fail();
      }
      return;
    case PrimitiveKind::Single:
    case PrimitiveKind::Double:
    case PrimitiveKind::Decimal: {
      double value = 0;
      if (ReadSpecialReal(Json(text), value)) {
        ReadPrimitive(Json(text), type, object);
        return;
      }
      auto [ptr, ec] = std::from_chars(begin, end, value);
      // The whole text must be used up, so "1.5x" fails. std::from_chars also refuses leading
      // spaces and a plus sign, and does not depend on the locale.
      if (ec != std::errc() || ptr != end) fail();
      CodecRead(Json(value), type, object);
      return;
    }
    case PrimitiveKind::None: fail(); return;
    default: {
      Json number;
      // The sign picks the parser, so both ends of the 64-bit range are reachable:
      // 18446744073709551615 fits only the unsigned form and -5 only the signed one. Empty text
      // goes to the unsigned branch and fails there.
      if (!text.empty() && text[0] == '-') {
        std::int64_t value = 0;
        auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || ptr != end) fail();
        number = value;
      } else {
        std::uint64_t value = 0;
        auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || ptr != end) fail();
        number = value;
      }
      CodecRead(number, type, object);
      return;
    }
  }
}

}  // namespace json_values

// --- serialiser -------------------------------------------------------------------------------

// One level of JSON nesting being read (an object or an array).
struct JsonSerializer::DepthGuard {
  explicit DepthGuard(JsonSerializer& serializer) : depth_(serializer.readDepth_) {
    if (++depth_ > serializer.settings_.maxDepth) {
      // A constructor that throws gets no destructor call, so the count is taken back by hand.
      // Otherwise the serialiser would stay one level too deep for later reads.
      --depth_;
      throw JsonException("The reader's MaxDepth of " + std::to_string(serializer.settings_.maxDepth) +
                          " has been exceeded.");
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  // Refers to the serialiser's own counter, so nested guards add up: with a maxDepth of 2, the
  // third open object or array is refused.
  int& depth_;
};

JsonSerializer::JsonSerializer(JsonSerializerSettings settings) : settings_(std::move(settings)) {
  if (!settings_.contractResolver) settings_.contractResolver = std::make_shared<DefaultContractResolver>();
  // Copied into a set because IsNameable looks types up here for type names in the text.
  allowed_.insert(settings_.allowedTypes.begin(), settings_.allowedTypes.end());
}

Json JsonSerializer::Parse(std::string_view text) {
  try {
    // The last two arguments make the parser throw on malformed text and skip comments. The catch
    // turns the library's exception into the one type callers have to handle.
    return Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const nlohmann::json::exception& e) {
    throw JsonException(e.what());
  }
}

std::string JsonSerializer::Write(const Json& document, bool indented) {
  // An indent of -1 gives compact text on one line. The replace handler puts U+FFFD in place of
  // invalid UTF-8, where the default would throw.
  return document.dump(indented ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Json JsonSerializer::Serialize(const ReflectedValue& value, const TypeInfo& declaredType) {
  return WriteValue(value, DeclaredValueType(declaredType), nullptr);
}

void JsonSerializer::Populate(const Json& in, const TypeInfo& type, void* object) { ReadInto(in, type, object, nullptr); }

bool JsonSerializer::ShouldWriteType(Shape shape, const TypeInfo& type, const TypeInfo& declared) const {
  switch (settings_.typeNameHandling) {
    case TypeNameHandling::None: return false;
    case TypeNameHandling::All: return true;
    case TypeNameHandling::Objects: return shape == Shape::Object;
    case TypeNameHandling::Arrays: return shape == Shape::Array;
    // Types are compared by address. A SystemPath held where BasePath is declared gets a name;
    // held where SystemPath is declared, it gets none.
    case TypeNameHandling::Auto: return &type != &declared;
  }
  return false;
}

const JsonConverter* JsonSerializer::ConverterFor(const TypeInfo& type, bool reading) const {
  for (const auto& c : settings_.converters) {
    // The first match in the list wins, so order matters. A converter that only reads is passed
    // over when writing, and the value then takes its normal form.
    if ((reading ? c->CanRead() : c->CanWrite()) && c->CanConvert(type)) return c.get();
  }
  return nullptr;
}

Json JsonSerializer::WriteValue(const ReflectedValue& value, const TypeInfo& declared,
                                const JsonConverter* memberConverter) {
  if (value.IsNull()) return nullptr;
  const TypeInfo& type = *value.type;
  // The member's own converter comes before those of the settings. Both come before the built-in
  // forms, and what they write is not entered on the stack below.
  if (memberConverter != nullptr && memberConverter->CanWrite()) return memberConverter->WriteJson(value, *this);
  if (const JsonConverter* c = ConverterFor(type, false)) return c->WriteJson(value, *this);
  if (type.enumInfo != nullptr) return json_values::EnumNumber(value);
  if (type.primitive != PrimitiveKind::None) return json_values::WritePrimitive(value);

  // The same object of the same type (a first member shares its owner's address) is a loop.
  const std::pair<const TypeInfo*, const void*> self{&type, value.ptr};
  // Only objects still being written are on the stack, so one object may appear twice side by
  // side; it is refused only inside itself.
  if (std::find(writeStack_.begin(), writeStack_.end(), self) != writeStack_.end()) {
    throw JsonException("Self referencing loop detected with type '" + type.FullName() + "'.");
  }
  if (writeStack_.size() >= kMaxWriteDepth) {
    throw JsonException("The value is nested more than " + std::to_string(kMaxWriteDepth) + " levels deep.");
  }
  writeStack_.push_back(self);
  struct Pop {
    std::vector<std::pair<const TypeInfo*, const void*>>& stack;
    // Runs on every way out, exceptions included, so the stack stays in step with the recursion.
    ~Pop() { stack.pop_back(); }
  } pop{writeStack_};

  if (IsContainer(type, ContainerKind::Sequence)) return WriteSequence(value, declared);
  if (IsContainer(type, ContainerKind::Dictionary)) return WriteDictionary(value, declared);
  return WriteObject(value, declared);
}

Json JsonSerializer::WriteObject(const ReflectedValue& value, const TypeInfo& declared) {
  const TypeInfo& type = *value.type;
  const JsonObjectContract& contract = contractResolver().ResolveContract(type);
  Json out = Json::object();
  // Goes in ahead of the members, because a reader without ReadAhead looks for the type name only
  // at the first key.
  if (ShouldWriteType(Shape::Object, type, declared)) out[kTypeMember] = TypeNameOf(type);
  for (const JsonProperty& p : contract.properties) {
    if (p.ignored || !p.readable) continue;
    // Lives outside the try block because the value written below is read through it. Only the
    // getter is wrapped, so an error from deeper down does not gain a further message at each
    // level.
    Boxed memberValue;
    try {
      // A base part can lie at another address than the whole object, so the pointer is moved to
      // the class that declares the member.
      memberValue = p.member->GetValue(type.CastTo(value.ptr, *p.member->declaringType));
    } catch (...) {
      ThrowWrapped("Error getting value from '" + p.member->name + "' on '" + type.FullName() + "'.");
    }
    out[p.propertyName] = WriteValue(Deref(memberValue), DeclaredValueType(*p.propertyType), p.converter.get());
  }
  return out;
}

Json JsonSerializer::WriteSequence(const ReflectedValue& value, const TypeInfo& declared) {
  const ContainerOps& ops = *value.type->container;
  struct State {
    JsonSerializer* self;
    const TypeInfo* itemType;
    Json items;
  } state{this, &ops.Item(), Json::array()};
  // The callback captures nothing, so the serialiser, the item type and the result reach it
  // through the state pointer.
  ops.forEach(value.ptr, &state, [](void* s, const void*, const void* item) {
    auto& st = *static_cast<State*>(s);
    st.items.push_back(st.self->WriteValue(Deref(*st.itemType, item), DeclaredValueType(*st.itemType), nullptr));
  });
  // An array has no place for a type name, so the bare form is used only when none is needed;
  // otherwise the items go under the values member of an object.
  if (!ShouldWriteType(Shape::Array, *value.type, declared)) return std::move(state.items);
  Json wrapped = Json::object();
  wrapped[kTypeMember] = TypeNameOf(*value.type);
  wrapped[kValuesMember] = std::move(state.items);
  return wrapped;
}

Json JsonSerializer::WriteDictionary(const ReflectedValue& value, const TypeInfo& declared) {
  const ContainerOps& ops = *value.type->container;
  struct State {
    JsonSerializer* self;
    const TypeInfo* keyType;
    const TypeInfo* itemType;
    Json out;
  } state{this, &ops.Key(), &ops.Item(), Json::object()};
  // A dictionary is a JSON object already, so its type name can stand beside the entries without a
  // wrapper.
  if (ShouldWriteType(Shape::Object, *value.type, declared)) state.out[kTypeMember] = TypeNameOf(*value.type);
  ops.forEach(value.ptr, &state, [](void* s, const void* key, const void* item) {
    auto& st = *static_cast<State*>(s);
    st.out[json_values::KeyText(Deref(*st.keyType, key))] =
        st.self->WriteValue(Deref(*st.itemType, item), DeclaredValueType(*st.itemType), nullptr);
  });
  return std::move(state.out);
}

// --- reading ------------------------------------------------------------------------------------

const std::string* JsonSerializer::TypeNameIn(const Json& in) const {
  // With type names off, the member is not even looked at. The pointer returned leads into the
  // given JSON, which must outlive its use.
  if (settings_.typeNameHandling == TypeNameHandling::None || !in.is_object() || in.empty()) return nullptr;
  const Json* name = nullptr;
  if (settings_.metadataPropertyHandling == MetadataPropertyHandling::ReadAhead) {
    auto it = in.find(kTypeMember);
    if (it != in.end()) name = &*it;
  } else if (in.begin().key() == kTypeMember) {
    name = &in.begin().value();
  }
  if (name == nullptr) return nullptr;
  if (!name->is_string()) throw JsonException("A type name in JSON must be a string, found " + KindName(*name) + ".");
  return &name->get_ref<const std::string&>();
}

bool JsonSerializer::IsNameable(const TypeInfo& type) const {
  if (type.attributes.Has<SerialisableTypeAttribute>() || allowed_.count(&type) != 0) return true;
  if (!type.IsClosedGeneric() || !IsCollection(type)) return false;
  // A collection is as nameable as its arguments: a list of SystemPath passes because SystemPath
  // is marked, while a list of an unmarked class does not. Nested collections are judged by the
  // same rule.
  return std::all_of(type.genericArguments.begin(), type.genericArguments.end(), [this](const TypeInfo* a) {
    return IsPlainValue(*a) || IsObjectType(*a) || IsNameable(*a);
  });
}

const TypeInfo& JsonSerializer::ResolveTypeName(std::string_view name, const TypeInfo& declaredType) const {
  const TypeInfo* named = platform::TypeRegistry::Instance().FindByFullName(name);
  if (named == nullptr) throw JsonException("Error resolving type specified in JSON '" + std::string(name) + "'.");
  // Comes before the type is used anywhere: storing an unrelated type through the declared one
  // would misread memory.
  if (!named->IsAssignableTo(declaredType)) {
    throw JsonException("Type specified in JSON '" + named->FullName() + "' is not compatible with '" +
                        declaredType.FullName() + "'.");
  }
  // The declared type needs no mark, since naming it chooses nothing new. Other types must be
  // marked, listed in the settings or be a collection of permitted types.
  if (named != &declaredType && !IsNameable(*named)) {
    throw JsonException("Type specified in JSON '" + named->FullName() + "' may not be read where '" +
                        declaredType.FullName() + "' is expected.");
  }
  return *named;
}

void JsonSerializer::CheckExactTypeName(const Json& in, const TypeInfo& type) const {
  const std::string* name = TypeNameIn(in);
  if (name == nullptr) return;
  const TypeInfo& named = ResolveTypeName(*name, type);
  // The storage already exists with its exact type, so even an allowed derived type cannot be put
  // into it.
  if (&named != &type) {
    throw JsonException("Type specified in JSON '" + named.FullName() + "' cannot be read into a value of type '" +
                        type.FullName() + "'.");
  }
}

Boxed JsonSerializer::CreateObject(const TypeInfo& type) {
  // Asked before the abstract test, so that a converter can supply an object for a type that could
  // not be constructed directly.
  if (const JsonConverter* c = ConverterFor(type, true)) {
    Boxed made = c->Create(type);
    if (!made.IsNull()) return made;
  }
  if (type.kind == platform::TypeKind::Interface || type.isAbstract || type.IsGenericDefinition()) {
    throw JsonException("Could not create an instance of type '" + type.FullName() +
                        "'. Type is an interface or abstract class and cannot be instantiated.");
  }
  if (!type.CanCreateDefault()) throw JsonException("Unable to find a constructor to use for type '" + type.FullName() + "'.");
  return type.CreateDefault();
}

Boxed JsonSerializer::ReadNew(const Json& in, const TypeInfo& declared, const JsonConverter* memberConverter) {
  if (in.is_null()) return {};
  const TypeInfo* type = &declared;
  // Settled before anything is created, so the object made below already has the type named in the
  // text.
  if (const std::string* name = TypeNameIn(in)) type = &ResolveTypeName(*name, declared);
  if (IsObjectType(*type)) {
    // Untyped JSON: its own values, objects as dictionaries and arrays as lists of objects.
    if (in.is_object()) {
      // For untyped JSON, {"a": [1]} becomes a map whose "a" holds a list of boxed values; the 1
      // inside takes the FromJson branch.
      type = &platform::TypeOf<platform::OrderedMap<std::string, Boxed>>();
    } else if (in.is_array()) {
      type = &platform::TypeOf<std::vector<Boxed>>();
    } else {
      return Boxed::FromJson(in);
    }
  }
  Boxed made = CreateObject(*type);
  ReadInto(in, *type, made.get(), memberConverter);
  return made;
}

void JsonSerializer::ReadInto(const Json& in, const TypeInfo& type, void* object, const JsonConverter* memberConverter) {
  // Untyped, shared and optional slots come first because they can be empty or have their type
  // chosen by the text. Converters and the plain readers then see the value inside them.
  if (IsObjectType(type)) {
    *static_cast<Boxed*>(object) = ReadNew(in, type, memberConverter);
    return;
  }
  if (IsContainer(type, ContainerKind::Shared)) {
    const TypeInfo& item = type.container->Item();
    Boxed made = ReadNew(in, item, memberConverter);
    if (made.IsNull()) {
      type.container->clear(object);
    } else {
      // The slot shares ownership of the whole object while pointing at its item part, whose
      // address may differ when the object is of a derived type.
      type.container->share(object, made.shared(), made.type()->CastTo(made.get(), item));
    }
    return;
  }
  if (IsContainer(type, ContainerKind::Optional)) {
    if (in.is_null()) {
      type.container->clear(object);
      return;
    }
    const TypeInfo& item = type.container->Item();
    // Built aside and put in only after reading succeeds, so a failure leaves the old optional
    // value in place.
    Boxed value = CreateObject(item);
    ReadInto(in, item, value.get(), memberConverter);
    type.container->add(object, nullptr, value.get());
    return;
  }
  // A converter that cannot read is skipped, and the settings' converters and the built-in readers
  // get their turn.
  if (memberConverter != nullptr && memberConverter->CanRead()) {
    memberConverter->ReadJson(in, type, object, *this);
    return;
  }
  if (const JsonConverter* c = ConverterFor(type, true)) {
    c->ReadJson(in, type, object, *this);
    return;
  }
  if (type.enumInfo != nullptr) {
    json_values::ReadEnum(in, type, object);
  } else if (type.primitive != PrimitiveKind::None) {
    json_values::ReadPrimitive(in, type, object);
  } else if (IsContainer(type, ContainerKind::Sequence)) {
    ReadSequence(in, type, object);
  } else if (IsContainer(type, ContainerKind::Dictionary)) {
    ReadDictionary(in, type, object);
  } else {
    ReadObject(in, type, object);
  }
}

void JsonSerializer::ReadObject(const Json& in, const TypeInfo& type, void* object) {
  if (in.is_null()) return;  // the object stays as it was made
  if (!in.is_object()) ThrowRequires(in, type, "object");
  CheckExactTypeName(in, type);
  PopulateObject(in, type, object);
}

void JsonSerializer::PopulateObject(const Json& in, const TypeInfo& type, void* object) {
  // Tested again because converters call this directly. It checks no type name, and members that
  // the JSON leaves out keep their present values.
  if (!in.is_object()) ThrowRequires(in, type, "object");
  DepthGuard depth(*this);
  const JsonObjectContract& contract = contractResolver().ResolveContract(type);
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (it.key() == kTypeMember) continue;
    const JsonProperty* property = contract.Find(it.key());
    if (property == nullptr || property->ignored) continue;  // members the JSON names but the type lacks are skipped
    ReadMember(*property, it.value(), type, object);
  }
  // Runs once the members are in place, so a callback can check or complete the object as a whole.
  for (const platform::MethodInfo* m : contract.onDeserialised) {
    try {
      m->invoke(type.CastTo(object, *m->declaringType), {});
    } catch (...) {
      ThrowWrapped("Error after reading '" + type.FullName() + "':");
    }
  }
}

void JsonSerializer::ReadMember(const JsonProperty& property, const Json& in, const TypeInfo& type, void* object) {
  const FieldInfo& member = *property.member;
  const TypeInfo& slot = *property.propertyType;
  void* owner = type.CastTo(object, *member.declaringType);
  // Objects and collections held by value in a field are filled where they are, when the
  // field hands out the member itself rather than a copy.
  if (!member.isProperty && member.canWrite && !IsObjectType(slot) && !IsContainer(slot, ContainerKind::Shared) &&
      !slot.isValueType && (property.readable || property.writable)) {
    const Boxed current = member.GetValue(owner);
    // A use count of zero means that the box owns nothing and points at the field itself. A box
    // that owns its value holds a copy, and filling that would leave the field unchanged.
    if (current.type() == &slot && current.shared().use_count() == 0) {
      // Null empties a collection, which ReadInto would refuse; a plain object is left as it is by
      // ReadObject.
      if (in.is_null() && IsCollection(slot)) {
        slot.container->clear(current.get());
      } else {
        ReadInto(in, slot, current.get(), property.converter.get());
      }
      return;
    }
  }
  // A member that can be neither filled in place nor set is passed over without an error.
  if (!property.writable) return;
  Boxed value;
  if (IsObjectType(slot)) {
    // Gives the value itself. Creating an object for the slot's own type would put one box inside
    // another.
    value = ReadNew(in, slot, property.converter.get());
  } else {
    value = CreateObject(slot);
    ReadInto(in, slot, value.get(), property.converter.get());
  }
  try {
    // A setter may reject the value; its exception then reaches the caller as a JsonException that
    // names the member.
    member.SetValue(owner, value);
  } catch (...) {
    ThrowWrapped("Error setting value to '" + member.name + "' on '" + type.FullName() + "'.");
  }
}

void JsonSerializer::ReadSequence(const Json& in, const TypeInfo& type, void* object) {
  const Json* items = &in;
  // An object here is the wrapped form. Its name has to match the list's type, and the items are
  // taken from its values member.
  if (in.is_object()) {
    CheckExactTypeName(in, type);
    auto values = in.find(kValuesMember);
    if (values == in.end()) ThrowRequires(in, type, "array");
    items = &*values;
  }
  if (!items->is_array()) ThrowRequires(*items, type, "array");
  DepthGuard depth(*this);
  const ContainerOps& ops = *type.container;
  const TypeInfo& itemType = ops.Item();
  // Comes after the shape checks, so JSON of the wrong kind leaves the old items alone. Reading
  // [1, 2] into a list holding 9 gives 1 and 2.
  ops.clear(object);
  for (const Json& item : *items) {
    Boxed value = CreateObject(itemType);
    // The item is filled before it is added, so a failing item is not added, though the ones
    // before it stay.
    ReadInto(item, itemType, value.get(), nullptr);
    ops.add(object, nullptr, value.get());
  }
}

void JsonSerializer::ReadDictionary(const Json& in, const TypeInfo& type, void* object) {
  if (!in.is_object()) ThrowRequires(in, type, "object");
  CheckExactTypeName(in, type);
  DepthGuard depth(*this);
  const ContainerOps& ops = *type.container;
  const TypeInfo& keyType = ops.Key();
  const TypeInfo& itemType = ops.Item();
  ops.clear(object);
  for (auto it = in.begin(); it != in.end(); ++it) {
    // This member is metadata already checked above, not an entry; without the skip it would be
    // read as a key.
    if (it.key() == kTypeMember) continue;
    Boxed key = CreateObject(keyType);
    // Member names are strings in JSON, so the key goes through its own text parser while the
    // value is read like any other.
    json_values::ReadKey(it.key(), keyType, key.get());
    Boxed value = CreateObject(itemType);
    ReadInto(it.value(), itemType, value.get(), nullptr);
    ops.add(object, key.get(), value.get());
  }
}

}  // namespace tv::framework
