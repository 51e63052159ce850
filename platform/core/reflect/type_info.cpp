/*
 * Answers questions about described types at run time: it looks up members, picks overloads, casts
 * untyped object pointers, creates objects, calls methods, and moves authored fields to and from
 * JSON or between objects. Objects travel as void*, so a pointer is meaningful only together with
 * its TypeInfo, and it must be adjusted by CastTo before a base's field or method touches it.
 * Calls by name first score the candidates against the boxed arguments, then cast the target, then
 * run the stored thunk. The JSON and copy functions at the end walk AllFields and rely on the same
 * casts and on each field's codec.
 */
#include "platform/core/reflect/type_info.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/invoke.hpp"

namespace tv::platform {
namespace {

// 0: no; 1: by a widening numeric conversion; 2: exact, derived or implemented.
int ParamScore(const ParameterInfo& param, const Boxed& arg) {
  // Null is settled first, by acceptsNull alone, and so fits a parameter fully or not at all.
  if (arg.IsNull()) return param.acceptsNull ? 2 : 0;
  // TryGet passes false to the resolver where get passes true; a parameter type that cannot be
  // resolved this way simply does not fit.
  const TypeInfo* t = param.type.TryGet();
  if (t == nullptr) return 0;
  if (t == arg.type()) return 2;
  // Inheritance counts for reference types only; a value type needs its exact type or a numeric
  // widening.
  if (!t->isValueType && arg.type()->IsAssignableTo(*t)) return 2;
  if (detail::CanWiden(arg.type()->primitive, t->primitive)) return 1;
  return 0;
}

// 0 when some argument does not fit, 1 when a widening is needed, 2 when all fit as they are.
int Score(const std::vector<ParameterInfo>& params, std::span<const Boxed> args) {
  if (params.size() != args.size()) return 0;
  // The weakest argument decides: scores of 2 and 1 make the call a 1, and a single 0 rules the
  // candidate out. An empty list for no parameters stays at 2.
  int worst = 2;
  for (std::size_t i = 0; i < args.size(); ++i) {
    worst = std::min(worst, ParamScore(params[i], args[i]));
    if (worst == 0) return 0;
  }
  return worst;
}

// The first candidate that fits without conversion wins outright; otherwise the first that needs
// widening does. Scores 1, 1, 2 pick the third and scores 1, 1 the first, so candidate order
// breaks ties. Null means nothing fits.
template <class Candidate>
const Candidate* Best(const std::vector<const Candidate*>& candidates, std::span<const Boxed> args) {
  const Candidate* widening = nullptr;
  for (const Candidate* c : candidates) {
    const int s = Score(c->params, args);
    if (s == 2) return c;
    if (s == 1 && widening == nullptr) widening = c;
  }
  return widening;
}

// Prefix for error messages; a field not attached to a type shows "?" as its owner.
std::string FieldContext(const FieldInfo& f) {
  return "Field '" + f.name + "' of " + (f.declaringType ? f.declaringType->FullName() : std::string("?")) + ": ";
}

// The current name beats any stored one, even if the data has both, and stored names are tried in
// their listed order. The result points into the given JSON and is valid only while that is
// unchanged.
const Json* FindKey(const Json& in, const FieldInfo& f) {
  auto it = in.find(f.name);
  if (it != in.end()) return &*it;
  for (const auto& stored : f.storedNames) {
    it = in.find(stored);
    if (it != in.end()) return &*it;
  }
  return nullptr;
}

}  // namespace

// Defaulted outside the class, so these members are generated here once and other translation
// units only link to them.
FieldInfo::FieldInfo() = default;
FieldInfo::FieldInfo(const FieldInfo&) = default;
FieldInfo::FieldInfo(FieldInfo&&) noexcept = default;
FieldInfo& FieldInfo::operator=(const FieldInfo&) = default;
FieldInfo& FieldInfo::operator=(FieldInfo&&) noexcept = default;
FieldInfo::~FieldInfo() = default;
MethodInfo::MethodInfo() = default;
MethodInfo::MethodInfo(const MethodInfo&) = default;
MethodInfo::MethodInfo(MethodInfo&&) noexcept = default;
MethodInfo& MethodInfo::operator=(const MethodInfo&) = default;
MethodInfo& MethodInfo::operator=(MethodInfo&&) noexcept = default;
MethodInfo::~MethodInfo() = default;
ConstructorInfo::ConstructorInfo() = default;
ConstructorInfo::ConstructorInfo(const ConstructorInfo&) = default;
ConstructorInfo::ConstructorInfo(ConstructorInfo&&) noexcept = default;
ConstructorInfo& ConstructorInfo::operator=(const ConstructorInfo&) = default;
ConstructorInfo& ConstructorInfo::operator=(ConstructorInfo&&) noexcept = default;
ConstructorInfo::~ConstructorInfo() = default;
TypeInfo::TypeInfo() = default;
TypeInfo::~TypeInfo() = default;

namespace detail {

std::unique_ptr<TypeInfo> NewTypeInfo() { return std::make_unique<TypeInfo>(); }
// push_back may relocate earlier entries, so pointers to fields, methods or constructors are
// stable only after the description is complete.
void AddField(TypeInfo& type, FieldInfo&& field) { type.fields.push_back(std::move(field)); }
void AddMethod(TypeInfo& type, MethodInfo&& method) { type.methods.push_back(std::move(method)); }
void AddCtor(TypeInfo& type, ConstructorInfo&& ctor) { type.ctors.push_back(std::move(ctor)); }

// The lambdas capture plain function pointers by value, so they depend on nothing that can go out
// of scope. A null assign leaves set empty, which SetValue reports as a constant field.
void BindFieldAccess(FieldInfo& field, void* (*address)(void*), Boxed (*box)(const void*),
                     void (*assign)(void*, const Boxed&)) {
  field.get = [address, box](const void* object) { return box(address(const_cast<void*>(object))); };
  if (assign != nullptr) {
    field.set = [address, assign](void* object, const Boxed& value) { assign(address(object), value); };
  }
}

}  // namespace detail

// Threads may race here and each run the resolver, so it has to give all of them the same pointer.
// The release store pairs with the acquire load, so a reader that sees the pointer also sees what
// was written before it was stored.
const TypeInfo* LazyType::get() const {
  const TypeInfo* t = cached_.load(std::memory_order_acquire);
  if (t != nullptr || resolver_ == nullptr) return t;
  t = resolver_(true);
  cached_.store(t, std::memory_order_release);
  return t;
}

const TypeInfo* LazyType::TryGet() const {
  const TypeInfo* t = cached_.load(std::memory_order_acquire);
  if (t != nullptr || resolver_ == nullptr) return t;
  t = resolver_(false);
  // Null is not stored: that keeps a later call able to try again and avoids overwriting a pointer
  // another thread has just cached.
  if (t != nullptr) cached_.store(t, std::memory_order_release);
  return t;
}

bool FieldInfo::HasKey(std::string_view key) const {
  return name == key || std::find(storedNames.begin(), storedNames.end(), key) != storedNames.end();
}

// A missing getter is reported before a missing target. A static member accepts a null object,
// since its getter ignores it.
Boxed FieldInfo::GetValue(const void* object) const {
  if (!get) throw ArgumentException("Property get method not found.");
  if (!isStatic && object == nullptr) throw InvalidOperationException("Non-static field requires a target.");
  return get(object);
}

void FieldInfo::SetValue(void* object, const Boxed& value) const {
  if (!set) {
    // Both cases lack a setter, but a property was declared read-only while a field is const or
    // not assignable, hence the different exceptions.
    if (isProperty) throw ArgumentException("Property set method not found.");
    throw InvalidOperationException("Cannot set a constant field.");
  }
  if (!isStatic && object == nullptr) throw InvalidOperationException("Non-static field requires a target.");
  set(object, value);
}

// The object must already point at the declaring type's part, as this function does no cast.
// Nested failures gain one prefix per level, giving "Field 'a' of X: Field 'b' of Y: ..." from the
// outside in. Other exception types pass through unchanged.
void FieldInfo::ReadJson(void* object, const Json& in, CodecContext& ctx) const {
  if (!codec) throw NotSupportedException(FieldContext(*this) + "the field has no JSON form.");
  try {
    // A data member has an address and uses the codec of its value type; a property has none and
    // uses functions that take the whole object. The same split holds in WriteJson and Copy.
    if (codec.value != nullptr) {
      codec.value->read(in, codec.address(object), ctx);
    } else {
      codec.read(object, in, ctx);
    }
  } catch (const JsonException& e) {
    throw JsonException(FieldContext(*this) + e.Message());
  }
}

Json FieldInfo::WriteJson(const void* object, CodecContext& ctx) const {
  Json out;
  if (codec.value != nullptr) {
    codec.value->write(codec.address(const_cast<void*>(object)), out, ctx);
  } else if (codec.write != nullptr) {
    codec.write(object, out, ctx);
  } else {
    throw NotSupportedException(FieldContext(*this) + "the field has no JSON form.");
  }
  return out;
}

// Both pointers must be to the declaring type's part of their objects, which may be different
// addresses from the ones the caller owns.
void FieldInfo::Copy(const void* fromObject, void* toObject, CodecContext& ctx) const {
  if (codec.value != nullptr) {
    codec.value->copy(codec.address(const_cast<void*>(fromObject)), codec.address(toObject), ctx);
    return;
  }
  if (codec.copy == nullptr) throw NotSupportedException(FieldContext(*this) + "the field cannot be copied.");
  codec.copy(fromObject, toObject, ctx);
}

// True also when some argument needs a widening conversion.
bool MethodInfo::Accepts(std::span<const Boxed> args) const { return Score(params, args) > 0; }

// Checks only the number of arguments; their conversion happens in the thunk. Unlike
// TypeInfo::Invoke it does not cast, so the object must already point at the declaring type.
Boxed MethodInfo::Invoke(void* object, std::span<const Boxed> args) const {
  detail::CheckArgCount(args, params.size());
  if (!isStatic && object == nullptr) throw InvalidOperationException("Non-static method requires a target.");
  return invoke(object, args);
}

Boxed MethodInfo::Invoke(void* object, std::initializer_list<Boxed> args) const {
  return Invoke(object, std::span<const Boxed>(args.begin(), args.size()));
}

bool ConstructorInfo::Accepts(std::span<const Boxed> args) const { return Score(params, args) > 0; }

// Walks the base chain and, at each level, recurses into the interfaces, so an interface inherited
// by another interface is found too. The object root accepts everything without a walk.
bool TypeInfo::IsAssignableTo(const TypeInfo& target) const {
  if (this == &target || target.objectRoot_) return true;
  for (const TypeInfo* t = this; t != nullptr; t = t->base) {
    if (t == &target) return true;
    for (const TypeInfo* i : t->interfaces) {
      if (i->IsAssignableTo(target)) return true;
    }
  }
  return false;
}

// Starts at the base, so a type is not a subclass of itself, and interfaces do not count.
bool TypeInfo::IsSubclassOf(const TypeInfo& target) const {
  for (const TypeInfo* t = base; t != nullptr; t = t->base) {
    if (t == &target) return true;
  }
  return false;
}

// Searches from the back, so of two fields with one name the later entry in the list wins.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (auto it = allFields_.rbegin(); it != allFields_.rend(); ++it) {
    if ((*it)->name == fieldName) return *it;
  }
  return nullptr;
}

// Two passes let a current name beat a stored one wherever each sits: if one field is named
// "speed" and a later one only stores "speed", the key finds the first.
const FieldInfo* TypeInfo::FindAuthoredField(std::string_view key) const {
  for (auto it = allFields_.rbegin(); it != allFields_.rend(); ++it) {
    if ((*it)->authored && (*it)->name == key) return *it;
  }
  for (auto it = allFields_.rbegin(); it != allFields_.rend(); ++it) {
    if ((*it)->authored && (*it)->HasKey(key)) return *it;
  }
  return nullptr;
}

namespace {

// Own methods, then each base's, then the interfaces' (of the type and its bases).
template <class Visit>
bool VisitMethods(const TypeInfo& type, std::string_view methodName, Visit&& visit) {
  // A visitor that returns true ends the search. An interface reached along two paths is visited
  // twice, so a collecting visitor can see the same method more than once.
  for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
    for (const MethodInfo& m : t->methods) {
      if (m.name == methodName && visit(m)) return true;
    }
  }
  for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
    for (const TypeInfo* i : t->interfaces) {
      if (VisitMethods(*i, methodName, visit)) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view methodName) const {
  std::vector<const MethodInfo*> out;
  VisitMethods(*this, methodName, [&](const MethodInfo& m) {
    out.push_back(&m);
    return false;
  });
  return out;
}

// Gives the nearest declaration without looking at arguments; for overloads in one class that is
// the first registered.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  const MethodInfo* found = nullptr;
  VisitMethods(*this, methodName, [&](const MethodInfo& m) {
    found = &m;
    return true;
  });
  return found;
}

// Climbs one link at a time, adjusting the pointer at each step, until the target is reached. Null
// means the types do not match, but a null object also gives null.
void* TypeInfo::TryCastTo(void* object, const TypeInfo& target) const {
  if (!IsAssignableTo(target) && !(carrier_ && carrier_->IsAssignableTo(target))) return nullptr;
  if (object == nullptr || this == &target || target.objectRoot_) return object;
  // The carrier shares the object's address, so the search continues from it with the pointer
  // unadjusted.
  if (carrier_ != nullptr && carrier_->IsAssignableTo(target)) return carrier_->TryCastTo(object, target);
  if (base != nullptr && baseLink_.up != nullptr && base->IsAssignableTo(target)) {
    return base->TryCastTo(baseLink_.up(object), target);
  }
  for (const BaseLink& link : interfaceLinks_) {
    if (link.up != nullptr && link.type->IsAssignableTo(target)) return link.type->TryCastTo(link.up(object), target);
  }
  // Types known only at run time have no C++ layout of their own: the object is the same.
  return object;
}

void* TypeInfo::CastTo(void* object, const TypeInfo& target) const {
  void* p = TryCastTo(object, target);
  // A null object is a valid cast, so only a null result from a real object counts as failure.
  if (p == nullptr && object != nullptr) throw InvalidCastException("Specified cast is not valid.");
  return p;
}

// The reverse of TryCastTo. With C over B over A and a pointer to the A part, the recursion first
// has B turn it into a B pointer, then C's own down link turns that into a C pointer. A link built
// on dynamic_cast yields null, not an exception, for an object of another type.
void* TypeInfo::CastFrom(void* subobject, const TypeInfo& from) const {
  if (this == &from || subobject == nullptr) return subobject;
  if (base != nullptr && base->IsAssignableTo(from)) {
    void* b = base->CastFrom(subobject, from);
    if (baseLink_.down != nullptr) return baseLink_.down(b);
    // With neither link, this level adds no C++ layout and shares its base's address. An up link
    // without a down link cannot be reversed and ends in the throw below.
    if (baseLink_.up == nullptr) return b;
  } else {
    for (const BaseLink& link : interfaceLinks_) {
      if (!link.type->IsAssignableTo(from)) continue;
      void* i = link.type->CastFrom(subobject, from);
      if (link.down != nullptr) return link.down(i);
      break;
    }
  }
  throw InvalidCastException("Specified cast is not valid.");
}

// Interfaces are tested first because TV_INTERFACE also marks the type abstract, which would
// otherwise produce the message for abstract classes.
void TypeInfo::CheckConstructible() const {
  if (kind == TypeKind::Interface) throw MissingMemberException("Cannot create an instance of an interface.");
  if (IsGenericDefinition()) {
    throw ArgumentException("Cannot create an instance of " + FullName() +
                            " because Type.ContainsGenericParameters is true.");
  }
  if (isAbstract) throw MissingMemberException("Cannot create an abstract class.");
}

// Registration order breaks ties, and visibility plays no part in the choice.
const ConstructorInfo* TypeInfo::SelectCtor(std::span<const Boxed> args) const {
  std::vector<const ConstructorInfo*> candidates;
  for (const ConstructorInfo& c : ctors) candidates.push_back(&c);
  return Best(candidates, args);
}

// Own methods precede inherited ones, so they win ties; yet a base overload that fits exactly
// beats an own one that needs widening.
const MethodInfo* TypeInfo::SelectMethod(std::string_view method, std::span<const Boxed> args) const {
  return Best(FindMethods(method), args);
}

OwnedPtr TypeInfo::ConstructRaw(std::span<const Boxed> args) const {
  CheckConstructible();
  const ConstructorInfo* c = SelectCtor(args);
  if (c == nullptr) throw MissingMemberException("Constructor on type '" + FullName() + "' not found.");
  return c->create(args);
}

Boxed TypeInfo::Construct(std::span<const Boxed> args) const {
  OwnedPtr p = ConstructRaw(args);
  // Copied before release so that the shared_ptr can take over pointer and deleter together; if
  // its allocation throws, it runs the deleter itself and nothing leaks.
  auto deleter = p.get_deleter();
  return Boxed::Raw(*this, std::shared_ptr<void>(p.release(), deleter));
}

Boxed TypeInfo::Construct(std::initializer_list<Boxed> args) const {
  return Construct(std::span<const Boxed>(args.begin(), args.size()));
}

// Uses the stored factory, not the constructor list, so overload selection is not involved. An
// exception from the factory leaves through RethrowAsTargetInvocation, which must not return
// because no value follows it.
OwnedPtr TypeInfo::CreateDefaultRaw() const {
  CheckConstructible();
  if (!factory_) throw MissingMemberException("No parameterless constructor defined for type '" + FullName() + "'.");
  try {
    return factory_();
  } catch (...) {
    detail::RethrowAsTargetInvocation();
  }
}

Boxed TypeInfo::CreateDefault() const {
  OwnedPtr p = CreateDefaultRaw();
  auto deleter = p.get_deleter();
  return Boxed::Raw(*this, std::shared_ptr<void>(p.release(), deleter));
}

// Selection has already matched the argument count, so the thunk is called directly, without
// MethodInfo::Invoke and its check.
Boxed TypeInfo::Invoke(void* object, std::string_view method, std::span<const Boxed> args) const {
  const MethodInfo* m = SelectMethod(method, args);
  if (m == nullptr) throw MissingMemberException("Method '" + FullName() + "." + std::string(method) + "' not found.");
  if (m->isStatic) return m->invoke(nullptr, args);
  if (object == nullptr) throw InvalidOperationException("Non-static method requires a target.");
  // The method may belong to a base or interface at another address inside the object, so the
  // pointer is moved to that part first.
  return m->invoke(CastTo(object, *m->declaringType), args);
}

Boxed TypeInfo::Invoke(void* object, std::string_view method, std::initializer_list<Boxed> args) const {
  return Invoke(object, method, std::span<const Boxed>(args.begin(), args.size()));
}

void ReadFieldsJson(const TypeInfo& type, void* object, const Json& in, CodecContext& ctx, UnknownKeys unknown) {
  if (!in.is_object()) codec::ThrowKind(in, "an object", type.FullName());
  // All keys are checked before any field is written, so an unknown key leaves the object
  // untouched.
  if (unknown == UnknownKeys::Error) {
    for (auto it = in.begin(); it != in.end(); ++it) {
      if (type.FindAuthoredField(it.key()) == nullptr) {
        throw JsonException("Unknown field '" + it.key() + "' in " + type.FullName() + ".");
      }
    }
  }
  // Fields are read in AllFields order, whatever the order in the JSON. A key that is absent
  // leaves its field at its present value.
  for (const FieldInfo* f : type.AllFields()) {
    if (!f->authored || !f->codec) continue;
    if (const Json* value = FindKey(in, *f)) f->ReadJson(type.CastTo(object, *f->declaringType), *value, ctx);
  }
}

Json WriteFieldsJson(const TypeInfo& type, const void* object, CodecContext& ctx) {
  // Starts as an object so that a type without authored fields gives {} and not null, which
  // ReadFieldsJson would reject.
  Json out = Json::object();
  for (const FieldInfo* f : type.AllFields()) {
    if (!f->authored || !f->codec) continue;
    // Only the current name is written, so data loaded under a stored name is saved under the new
    // one.
    out[f->name] = f->WriteJson(type.CastTo(object, *f->declaringType), ctx);
  }
  return out;
}

void CopyFields(const TypeInfo& type, const void* from, void* to, CodecContext& ctx) {
  for (const FieldInfo* f : type.AllFields()) {
    if (!f->authored || !f->codec) continue;
    // Source and target are both treated as the given type, so each must be at least that type and
    // both get the same adjustment per field.
    f->Copy(type.CastTo(from, *f->declaringType), type.CastTo(to, *f->declaringType), ctx);
  }
}

// Value types qualify whatever the other flags say; a class must be concrete and, unless
// includeGenerics is set, not generic.
bool IsConcreteImplementation(const TypeInfo& type, const TypeInfo& base, bool includeGenerics) {
  const bool qualifies =
      (type.kind == TypeKind::Class && !type.isAbstract && (includeGenerics || !type.isGeneric)) || type.isValueType;
  if (!qualifies) return false;
  if (base.IsGenericDefinition()) {
    // A generic definition is matched through the base chain only, either directly or as the
    // definition of a constructed base, and the type itself is not considered.
    for (const TypeInfo* t = type.base; t != nullptr; t = t->base) {
      if (t->genericDefinition == &base || t == &base) return true;
    }
    return false;
  }
  // For an ordinary base, interfaces count and the type also matches itself.
  return type.IsAssignableTo(base);
}

}  // namespace tv::platform
