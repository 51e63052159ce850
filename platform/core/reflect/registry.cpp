/*
 * Owns one TypeInfo per registered type and answers lookups by C++ type, full name and simple
 * name. Enums, built-in kinds, generic definitions and closed generics all pass through Commit,
 * which stores the entry and fills the indexes that the queries read. A closed generic is made on
 * request from run-time arguments, or when LookupType meets a template instance that has no entry
 * yet. These operations call one another while holding the lock, so the mutex has to be recursive.
 * Bases must be registered before derived types, because Commit copies from the base.
 */
#include "platform/core/reflect/registry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/errors.hpp"

namespace tv::platform {

namespace {

// The demangler allocates its result with malloc, hence the free, which also accepts null. If
// demangling fails, the mangled name is returned as it is.
std::string Demangle(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && text != nullptr) ? std::string(text) : std::string(mangled);
  std::free(text);
  return out;
}

}  // namespace

std::string DemangledName(const std::type_info& type) { return Demangle(type.name()); }

namespace detail {

void RethrowAsTargetInvocation() { throw TargetInvocationException(std::current_exception()); }

void CheckArgCount(std::span<const Boxed> args, std::size_t expected) {
  if (args.size() != expected) throw ArgumentException("Parameter count mismatch.");
}

// For "tv::platform::Boxed" the last "::" is at index 12, so the result starts at 14 and is
// "Boxed". The view shares the caller's characters.
std::string_view SimpleTypeName(std::string_view written) {
  auto colon = written.rfind("::");
  return colon == std::string_view::npos ? written : written.substr(colon + 2);
}

const TypeInfo* LookupType(TypeCache& cache, const std::type_info& type, const GenericInstance* instance,
                           bool mustFind) {
  TypeRegistry& registry = TypeRegistry::Instance();
  // Read before the search, so that a reset during the search leaves the cache marked with the old
  // generation and the next call looks again.
  const std::uint64_t generation = registry.generation();
  if (cache.generation.load(std::memory_order_acquire) == generation) {
    if (const TypeInfo* t = cache.type.load(std::memory_order_acquire)) return t;
  }
  const TypeInfo* t = registry.Find(type);
  // A template instance without an entry is bound to its registered definition on first use.
  if (t == nullptr && instance != nullptr) t = registry.BindGenericInstance(type, *instance, instance->ops(), mustFind);
  if (t != nullptr) {
    // The type is stored before the generation. A reader that sees the new generation through its
    // acquire load therefore also sees the matching type.
    cache.type.store(t, std::memory_order_release);
    cache.generation.store(generation, std::memory_order_release);
    return t;
  }
  // A miss is not cached, so a type registered later is found by the next call.
  if (mustFind) throw InvalidOperationException("Type '" + Demangle(type.name()) + "' is not registered.");
  return nullptr;
}

}  // namespace detail

const TypeInfo& RuntimeTypeOf(const std::type_info& type) { return TypeRegistry::Instance().Get(type); }

const TypeInfo* FindRuntimeTypeOf(const std::type_info& type) { return TypeRegistry::Instance().Find(type); }

// --- generic definitions ------------------------------------------------------------

GenericDefinition& GenericDefinition::Base(const TypeInfo& base) {
  // Clearing genericBase_ lets the last of Base and GenericBase win, since CloseGeneric looks at
  // genericBase_ first. Like the other setters, this changes the definition alone: closed forms
  // copy it when they are made, so finish describing it before closing it.
  def_.base = &base;
  def_.genericBase_ = nullptr;
  return *this;
}

GenericDefinition& GenericDefinition::GenericBase(const TypeInfo& baseDefinition) {
  if (!baseDefinition.IsGenericDefinition()) {
    throw ArgumentException("'" + baseDefinition.FullName() + "' is not a generic definition.");
  }
  // The definition itself shows the open base, while genericBase_ tells CloseGeneric to close that
  // base for each closed form.
  def_.base = &baseDefinition;
  def_.genericBase_ = &baseDefinition;
  return *this;
}

GenericDefinition& GenericDefinition::Interface(const TypeInfo& interfaceType) {
  def_.interfaces.push_back(&interfaceType);
  return *this;
}

GenericDefinition& GenericDefinition::Kind(TypeKind kind) {
  def_.kind = kind;
  def_.isValueType = kind == TypeKind::Struct || kind == TypeKind::Enum || kind == TypeKind::Primitive;
  // Other kinds leave isAbstract as it was, so switching away from Interface does not clear it.
  if (kind == TypeKind::Interface) def_.isAbstract = true;
  return *this;
}

GenericDefinition& GenericDefinition::Abstract(bool isAbstract) {
  def_.isAbstract = isAbstract;
  return *this;
}

GenericDefinition& GenericDefinition::Callbacks(EngineCallback flags) {
  def_.callbacks |= static_cast<std::uint32_t>(flags);
  return *this;
}

GenericDefinition& GenericDefinition::NestedIn(const TypeInfo& outer) {
  // The full name is fixed when the definition is registered; nesting changes it.
  def_.declaringType = &outer;
  def_.nameSpace = outer.nameSpace;
  def_.fullName_ = outer.FullName() + "+" + def_.name;
  return *this;
}

GenericDefinition& GenericDefinition::OnClose(std::function<void(ClosedGeneric&)> hook) {
  // Hooks run in the order they were added, once for each closed form, when that form is created.
  def_.closers_.push_back(std::move(hook));
  return *this;
}

// --- registry ---------------------------------------------------------------------------

namespace {

// Construction and value operations from the C++ type, where the entry has none yet.
void ApplyOps(TypeInfo& t, std::function<OwnedPtr()>& factory, const detail::CppTypeOps& ops) {
  // Each line fills only a gap, so operations set earlier are kept and a second call changes
  // nothing already present. Abstract types and interfaces get no factory.
  if (!factory && ops.create != nullptr && !t.isAbstract && t.kind != TypeKind::Interface) factory = ops.create;
  if (t.equals == nullptr) t.equals = ops.equals;
  if (t.valueCodec == nullptr) t.valueCodec = ops.codec;
  if (t.container == nullptr) t.container = ops.container;
}

// A type C nested in N.A becomes "N.A+C"; the outer name already carries the namespace. A
// definition N.P closed over System.Int32 and System.String becomes
// "N.P[System.Int32,System.String]".
std::string ComputeFullName(const TypeInfo& t) {
  std::string out;
  if (t.declaringType != nullptr) {
    out = t.declaringType->FullName() + "+" + t.name;
  } else if (t.nameSpace.empty()) {
    out = t.name;
  } else {
    out = t.nameSpace + "." + t.name;
  }
  if (t.IsClosedGeneric()) {
    out += "[";
    for (std::size_t i = 0; i < t.genericArguments.size(); ++i) {
      if (i != 0) out += ",";
      out += t.genericArguments[i]->FullName();
    }
    out += "]";
  }
  return out;
}

}  // namespace

// Runs while the static in Instance() is still being initialised. Registration reached from here
// has to use the registry passed to it, as entering Instance() again on the same thread at that
// point is undefined behaviour.
TypeRegistry::TypeRegistry() { RegisterCore(); }

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::RegisterCore() { core::RegisterTypes(*this); }

void TypeRegistry::ResetForTests() {
  std::lock_guard lock(mutex_);
  byCpp_.clear();
  byFullName_.clear();
  bySimpleName_.clear();
  definitionsByKey_.clear();
  closed_.clear();
  describing_.clear();
  objectType_ = nullptr;
  // The indexes cleared above hold raw pointers into these entries, which are destroyed here.
  entries_.clear();
  // Must come before RegisterCore: the new generation makes LookupType ignore cached pointers to
  // the destroyed entries while core's types are registered again.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  RegisterCore();
}

void TypeRegistry::BeginDescribe(const std::type_info& cpp) {
  // A type still in the set has been reached again through its own bases or interfaces.
  // EndDescribe must follow, or a later description of the same type would be taken for a cycle.
  if (!describing_.insert(std::type_index(cpp)).second) {
    throw InvalidOperationException("Type '" + DemangledName(cpp) + "' is its own base or interface.");
  }
}

void TypeRegistry::EndDescribe(const std::type_info& cpp) { describing_.erase(std::type_index(cpp)); }

const TypeInfo& TypeRegistry::Commit(std::unique_ptr<TypeInfo> info, const std::type_info* cpp,
                                     const detail::CppTypeOps* ops) {
  std::lock_guard lock(mutex_);
  if (cpp != nullptr) {
    // The first registration wins: the new info is discarded and the caller gets the existing
    // entry.
    if (const TypeInfo* existing = Find(*cpp)) return *existing;
  }
  if (info->fullName_.empty()) info->fullName_ = ComputeFullName(*info);
  // Checked before the entry is stored or indexed, so a name clash throws without leaving a
  // half-registered type.
  if (byFullName_.count(info->fullName_) != 0) {
    throw InvalidOperationException("A type named '" + info->fullName_ + "' is already registered.");
  }
  // Takes a snapshot of the base, whose fields come first, followed by the type's own. Flags or
  // fields the base gains later do not reach this entry.
  if (info->base != nullptr) {
    info->callbacks |= info->base->callbacks;
    info->allFields_ = info->base->allFields_;
  }
  for (const FieldInfo& f : info->fields) info->allFields_.push_back(&f);
  if (cpp != nullptr) info->cppType = std::type_index(*cpp);
  // Has to precede the constructor step below, which tests factory_, because this call may be what
  // sets it.
  if (ops != nullptr) ApplyOps(*info, info->factory_, *ops);
  // An implicit public parameterless constructor, as a class without declared ones has.
  if (info->ctors.empty() && info->factory_ && info->enumInfo == nullptr && info->primitive == PrimitiveKind::None &&
      !info->IsClosedGeneric()) {
    ConstructorInfo c;
    c.declaringType = info.get();
    // The lambda holds its own copy of the factory, so it does not depend on the entry's factory_
    // member afterwards.
    auto factory = info->factory_;
    c.create = [factory](std::span<const Boxed> args) -> OwnedPtr {
      detail::CheckArgCount(args, 0);
      try {
        return factory();
      } catch (...) {
        detail::RethrowAsTargetInvocation();
      }
    };
    info->ctors.push_back(std::move(c));
  }
  // Equals the position in entries_, so the first entry gets 0 and the numbers follow registration
  // order.
  info->registrationIndex = static_cast<std::uint32_t>(entries_.size());
  TypeInfo* t = info.get();
  entries_.push_back(std::move(info));
  // Generic definitions and closed generics arrive without a C++ type and are left out of this
  // index; BindGenericInstance adds a closed form later if C++ code asks for it.
  if (cpp != nullptr) byCpp_[std::type_index(*cpp)] = t;
  byFullName_[t->fullName_] = t;
  // A simple name may belong to several types, such as the closed forms of one definition, whereas
  // a full name belongs to one.
  bySimpleName_[t->name].push_back(t);
  return *t;
}

const TypeInfo& TypeRegistry::AddEnumEntry(const std::type_info& cpp, const EnumInfo& enumInfo, std::string nameSpace,
                                           const TypeInfo* declaringType, const detail::CppTypeOps* ops) {
  std::lock_guard lock(mutex_);
  if (const TypeInfo* existing = Find(cpp)) return *existing;
  auto info = std::make_unique<TypeInfo>();
  info->name = enumInfo.Name();
  info->nameSpace = std::move(nameSpace);
  info->declaringType = declaringType;
  info->kind = TypeKind::Enum;
  info->isValueType = true;
  // Only the address is kept, so the EnumInfo must live as long as the registry entry.
  info->enumInfo = &enumInfo;
  return Commit(std::move(info), &cpp, ops);
}

const TypeInfo& TypeRegistry::AddBuiltinEntry(const std::type_info& cpp, std::string name, std::string nameSpace,
                                              TypeKind kind, bool isValueType, PrimitiveKind primitive,
                                              const detail::CppTypeOps* ops) {
  std::lock_guard lock(mutex_);
  if (const TypeInfo* existing = Find(cpp)) return *existing;
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->nameSpace = std::move(nameSpace);
  info->kind = kind;
  info->isValueType = isValueType;
  info->primitive = primitive;
  const bool isObject = cpp == typeid(Boxed);
  info->objectRoot_ = isObject;
  const TypeInfo& t = Commit(std::move(info), &cpp, ops);
  // ObjectType() dereferences this pointer, so the Boxed entry must be registered before that is
  // called.
  if (isObject) objectType_ = &t;
  return t;
}

GenericDefinition TypeRegistry::AddGenericDefinitionEntry(std::string name, std::string nameSpace, std::size_t arity,
                                                          const void* key) {
  std::lock_guard lock(mutex_);
  if (arity == 0) throw ArgumentException("A generic definition takes at least one argument.", "arity");
  if (key != nullptr) {
    // Registering the same template again returns a handle on the existing definition and ignores
    // the new name and arity. Definitions without a key skip this, and a repeated full name makes
    // Commit throw.
    auto it = definitionsByKey_.find(key);
    if (it != definitionsByKey_.end()) return GenericDefinition(*it->second);
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->nameSpace = std::move(nameSpace);
  info->isGeneric = true;
  info->genericArity = arity;
  TypeInfo& t = const_cast<TypeInfo&>(Commit(std::move(info), nullptr, nullptr));
  if (key != nullptr) definitionsByKey_[key] = &t;
  return GenericDefinition(t);
}

GenericDefinition TypeRegistry::AddGenericDefinition(std::string name, std::string nameSpace, std::size_t arity) {
  return AddGenericDefinitionEntry(std::move(name), std::move(nameSpace), arity, nullptr);
}

const TypeInfo& TypeRegistry::CloseGeneric(const TypeInfo& definition, std::vector<const TypeInfo*> arguments) {
  std::lock_guard lock(mutex_);
  if (!definition.IsGenericDefinition()) {
    throw ArgumentException("'" + definition.FullName() + "' is not a generic type definition.", "definition");
  }
  if (arguments.size() != definition.genericArity ||
      std::any_of(arguments.begin(), arguments.end(), [](const TypeInfo* a) { return a == nullptr; })) {
    throw ArgumentException("The number of generic arguments provided doesn't equal the arity of the generic type "
                            "definition.",
                            "instantiation");
  }
  // Arguments are compared by entry address and in order, so the same list finds the same closed
  // form.
  auto key = std::make_pair(&definition, arguments);
  if (auto it = closed_.find(key); it != closed_.end()) return *it->second;

  auto info = std::make_unique<TypeInfo>();
  info->name = definition.name;
  info->nameSpace = definition.nameSpace;
  info->declaringType = definition.declaringType;
  info->kind = definition.kind;
  info->isAbstract = definition.isAbstract;
  info->isValueType = definition.isValueType;
  info->isGeneric = true;
  info->genericDefinition = &definition;
  info->genericArguments = arguments;
  info->genericArity = definition.genericArity;
  info->interfaces = definition.interfaces;
  info->attributes = definition.attributes;
  info->callbacks = definition.callbacks;
  info->executionOrder = definition.executionOrder;
  // Keeps closed forms out of TypesWhere and the queries built on it; AllTypes still lists them.
  info->programType_ = false;
  if (definition.genericBase_ != nullptr) {
    // The base takes the leading arguments it has room for: with arguments A and B and a base of
    // arity 1, the base is closed over A. If the base wants more than there are, the nested call
    // throws on the count.
    std::vector<const TypeInfo*> baseArgs(arguments.begin(),
                                          arguments.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  arguments.size(), definition.genericBase_->genericArity)));
    info->base = &CloseGeneric(*definition.genericBase_, std::move(baseArgs));
  } else {
    info->base = definition.base;
  }
  info->fullName_ = ComputeFullName(*info);
  TypeInfo& t = const_cast<TypeInfo&>(Commit(std::move(info), nullptr, nullptr));
  // Recorded before the hooks run, so a hook that asks for this same closed form gets this entry
  // instead of creating it again.
  closed_[key] = &t;
  if (!definition.closers_.empty()) {
    ClosedGeneric closed(t);
    for (const auto& hook : definition.closers_) hook(closed);
    // Commit gathered the fields before the hooks ran, so the list is rebuilt from the base and
    // the type's current fields rather than appended to, which would repeat entries.
    t.allFields_ = t.base != nullptr ? t.base->allFields_ : std::vector<const FieldInfo*>{};
    for (const FieldInfo& f : t.fields) t.allFields_.push_back(&f);
  }
  return t;
}

const TypeInfo* TypeRegistry::BindGenericInstance(const std::type_info& cpp, const detail::GenericInstance& instance,
                                                  const detail::CppTypeOps& ops, bool mustFind) {
  std::lock_guard lock(mutex_);
  if (const TypeInfo* existing = Find(cpp)) return existing;
  auto it = definitionsByKey_.find(instance.key);
  if (it == definitionsByKey_.end()) return nullptr;
  TypeInfo& def = *it->second;
  // Extra template arguments are accepted and ignored: a std::vector has two, the element and the
  // allocator, but a definition of arity 1 uses the first.
  if (instance.argCount < def.genericArity) return nullptr;
  std::vector<const TypeInfo*> args;
  for (std::size_t i = 0; i < def.genericArity; ++i) {
    // Resolving an argument may bind another instance first, as the inner vector of a vector of
    // vectors needs. An argument that cannot be found abandons the binding before anything is
    // created for the outer type.
    const TypeInfo* a = instance.args[i](mustFind);
    if (a == nullptr) return nullptr;
    args.push_back(a);
  }
  TypeInfo& t = const_cast<TypeInfo&>(CloseGeneric(def, std::move(args)));
  // C++ types that differ only in ignored arguments share one entry. The first one bound stays as
  // cppType, while byCpp_ below maps each of them to the entry.
  if (!t.cppType) t.cppType = std::type_index(cpp);
  // CloseGeneric commits without operations, so the factory, equality, codec and container come
  // from here.
  ApplyOps(t, t.factory_, ops);
  byCpp_[std::type_index(cpp)] = &t;
  return &t;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  std::lock_guard lock(mutex_);
  auto it = byCpp_.find(type);
  return it == byCpp_.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::Get(std::type_index type) const {
  if (const TypeInfo* t = Find(type)) return *t;
  throw InvalidOperationException("Type '" + Demangle(type.name()) + "' is not registered.");
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) const {
  std::lock_guard lock(mutex_);
  // The map's transparent comparator allows searching with a string_view without building a
  // std::string.
  auto it = byFullName_.find(fullName);
  return it == byFullName_.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::GetByFullName(std::string_view fullName) const {
  if (const TypeInfo* t = FindByFullName(fullName)) return *t;
  throw ArgumentException("Type '" + std::string(fullName) + "' is not registered.", "typeName");
}

std::vector<const TypeInfo*> TypeRegistry::FindBySimpleName(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = bySimpleName_.find(name);
  if (it == bySimpleName_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes() const {
  std::lock_guard lock(mutex_);
  std::vector<const TypeInfo*> out;
  out.reserve(entries_.size());
  // The caller gets a separate list, so later registrations do not change it, but the pointers
  // still refer to entries that a reset destroys.
  for (const auto& e : entries_) out.push_back(e.get());
  return out;
}

std::vector<const TypeInfo*> TypeRegistry::TypesWhere(const std::function<bool(const TypeInfo&)>& predicate) const {
  std::lock_guard lock(mutex_);
  std::vector<const TypeInfo*> out;
  for (const auto& e : entries_) {
    // The predicate runs under the lock. It may look types up, but it must not register a type or
    // close a generic: that could grow entries_ and invalidate this loop's iterators.
    if (e->programType_ && predicate(*e)) out.push_back(e.get());
  }
  return out;
}

std::vector<const TypeInfo*> TypeRegistry::ProgramTypes() const {
  // The predicate accepts everything, which leaves the programType_ test in TypesWhere as the sole
  // filter.
  return TypesWhere([](const TypeInfo&) { return true; });
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteImplementationsOf(const TypeInfo& base, bool includeGenerics) const {
  return TypesWhere([&](const TypeInfo& t) { return IsConcreteImplementation(t, base, includeGenerics); });
}

}  // namespace tv::platform
