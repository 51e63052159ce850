/*
 * Gives engine objects their control block with an id and builds the type names and errors that
 * handles report. The block is shared with the handles, so the destructor only clears its pointer
 * and marks it destroyed, and a handle can still ask it afterwards.
 */
#include "platform/engine/object.hpp"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "platform/core/reflect/type_builder.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/static_state.hpp"

namespace tv::platform {
namespace {
struct IdCounters {
  std::atomic<int32_t> scene{0};
  std::atomic<int32_t> asset{0};
};
IdCounters& Ids() {
  static IdCounters* ids = [] {
    // Never deleted, because the registered reset keeps this pointer; that reset starts both id
    // sequences over.
    auto* c = new IdCounters();
    StaticState::Register([c] {
      c->scene = 0;
      c->asset = 0;
    });
    return c;
  }();
  return *ids;
}
}  // namespace

namespace detail {
std::string SimpleTypeName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string full = status == 0 && raw ? raw : type.name();
  std::free(raw);
  // Drop namespaces but keep template arguments whole: "a::B<c::D>" -> "B<c::D>".
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    char ch = full[i];
    // In "a::B<c::D>" the first "::" moves start to 3, while the one inside the brackets is met at
    // depth 1 and ignored.
    if (ch == '<') ++depth;
    else if (ch == '>') --depth;
    else if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2, ++i;
  }
  return full.substr(start);
}

void ThrowDestroyed(const ObjectControl& control) {
  std::string type = "Object";
  if (control.type) {
    const TypeInfo* t = FindRuntimeTypeOf(*control.type);
    type = t ? t->name : SimpleTypeName(*control.type);
  }
  throw DestroyedObjectError("The object of type '" + type +
                             "' has been destroyed but you are still trying to access it.");
}

void ThrowUnassigned() { throw NullReferenceException("Object reference not set to an instance of an object."); }
}  // namespace detail

Object::Object(IdSpace space) : control_(std::make_shared<ObjectControl>()) {
  control_->ptr = this;
  // While this constructor runs the derived part does not exist, so the exact type is filled in
  // later by StampType or MarkDestroyed.
  control_->type = &typeid(Object);
  // The first scene object gets 1 and the first asset -1, which leaves 0 for a handle that holds
  // nothing.
  control_->instanceId = space == IdSpace::Scene ? ++Ids().scene : -++Ids().asset;
}

Object::~Object() {
  control_->ptr = nullptr;
  control_->destroyed = true;
}

const TypeInfo& Object::GetType() const { return RuntimeTypeOf(typeid(*this)); }

std::string Object::TypeName() const {
  if (const TypeInfo* t = FindRuntimeTypeOf(typeid(*this))) return t->name;
  return detail::SimpleTypeName(typeid(*this));
}

std::string Object::ToString() const { return name() + " (" + TypeName() + ")"; }

}  // namespace tv::platform

TV_TYPE(tv::platform::Object, void, "Engine", TV_ABSTRACT)
TV_TYPE_END
