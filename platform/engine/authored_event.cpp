/*
 * Turns authored listener lists into bound reflected calls and back again. Reading finds each
 * method on the target's run-time type and converts its argument once, so invoking only has to
 * cast the target and make the call. Writing emits the argument's original JSON, not the converted
 * value, and copying keeps the resolved methods while re-pointing the targets.
 */
#include "platform/engine/authored_event.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"

namespace tv::platform {
namespace {

constexpr std::string_view kTypeName = "Engine.AuthoredEvent";

// Accepts every object as a target; whether it has the named method is settled afterwards by
// ResolveMethod.
bool AnyObject(const Object&) { return true; }

// Overloads are told apart by parameter count alone, so the first instance method with the right
// count is bound. The caller keeps the address of the result.
const MethodInfo& ResolveMethod(const Object& target, const std::string& method, bool hasArgument) {
  const TypeInfo* type = FindRuntimeTypeOf(typeid(target));
  if (!type) {
    throw JsonException("the type of '" + target.ToString() + "' is not registered, so '" + method +
                        "' cannot be bound.");
  }
  const std::size_t count = hasArgument ? 1 : 0;
  for (const MethodInfo* m : type->FindMethods(method)) {
    if (!m->isStatic && m->params.size() == count) return *m;
  }
  throw JsonException("no method '" + method + "' taking " + std::to_string(count) + " parameter" +
                      (count == 1 ? "" : "s") + " on " + type->FullName() + ".");
}

// A parameter of the root object type, or with no known type, lets the JSON decide the type of the
// value. The unsupported case is rethrown as JsonException so that Read can add the listener's
// index to it.
Boxed ReadArgument(const Json& in, const MethodInfo& method) {
  const TypeInfo* type = method.params[0].type.get();
  try {
    if (!type || type == &TypeRegistry::Instance().ObjectType()) return Boxed::FromJson(in);
    return Boxed::FromJson(in, *type);
  } catch (const NotSupportedException& e) {
    throw JsonException("the argument of '" + method.name + "' cannot be authored: " + e.Message());
  }
}

}  // namespace

void AuthoredEvent::Invoke() const {
  for (const AuthoredListener& l : persistent_) {
    Object* target = l.target.get();
    if (!target || !l.resolved) continue;
    // The dynamic_cast to void* gives the start of the whole object, which CastTo needs to find
    // the part belonging to the declaring type; that part can lie at another address.
    void* self = RuntimeTypeOf(typeid(*target)).CastTo(dynamic_cast<void*>(target), *l.resolved->declaringType);
    if (l.hasArgument) {
      l.resolved->Invoke(self, {l.argument});
    } else {
      l.resolved->Invoke(self, std::span<const Boxed>());
    }
  }
  runtime_.Invoke();
}

void FieldTraits<AuthoredEvent>::Read(const Json& in, AuthoredEvent& out, CodecContext& ctx) {
  if (!in.is_array()) codec::ThrowKind(in, "an array of listeners", kTypeName);
  // Filled apart from the event, so an error in any listener leaves the event's old list as it
  // was.
  std::vector<AuthoredListener> list;
  list.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Json& item = in[i];
    const std::string where = "listener " + std::to_string(i) + ": ";
    try {
      if (!item.is_object()) codec::ThrowKind(item, "a listener object", kTypeName);
      for (auto it = item.begin(); it != item.end(); ++it) {
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
          throw JsonException("unknown key '" + it.key() + "'.");
        }
      }
      auto target = item.find("target");
      auto method = item.find("method");
      if (target == item.end()) throw JsonException("\"target\" is missing.");
      if (method == item.end() || !method->is_string()) throw JsonException("\"method\" must be a method name.");
      AuthoredListener l;
      l.method = method->get<std::string>();
      auto argument = item.find("argument");
      l.hasArgument = argument != item.end();
      if (l.hasArgument) l.argumentJson = *argument;
      // A null target is allowed: the listener keeps its method name and argument JSON for writing
      // back, stays unresolved and is skipped by Invoke.
      Object* bound = target->is_null() ? nullptr : engine_codec::ReadRef(*target, ctx, {typeid(Object), &AnyObject});
      l.target = bound;
      if (bound) {
        l.resolved = &ResolveMethod(*bound, l.method, l.hasArgument);
        if (l.hasArgument) l.argument = ReadArgument(*argument, *l.resolved);
      }
      list.push_back(std::move(l));
    } catch (const JsonException& e) {
      throw JsonException(where + e.Message());
    }
  }
  out.persistent_ = std::move(list);
}

void FieldTraits<AuthoredEvent>::Write(const AuthoredEvent& value, Json& out, CodecContext& ctx) {
  out = Json::array();
  for (const AuthoredListener& l : value.persistent_) {
    Json item = Json::object();
    item["target"] = engine_codec::WriteRef(l.target.get(), ctx);
    item["method"] = l.method;
    if (l.hasArgument) item["argument"] = l.argumentJson;
    out.push_back(std::move(item));
  }
}

void FieldTraits<AuthoredEvent>::Copy(const AuthoredEvent& from, AuthoredEvent& to, CodecContext& ctx) {
  std::vector<AuthoredListener> list = from.persistent_;
  for (AuthoredListener& l : list) {
    Object* original = l.target.get();
    // The resolved method is not looked up again, so the remapped target must be of a type that
    // has it. A target that becomes null makes Invoke skip the listener.
    l.target = original ? engine_codec::Remap(original, ctx) : nullptr;
  }
  to.persistent_ = std::move(list);
}

}  // namespace tv::platform
