// Authored references: codecs of Ref<T> (weak, to scene objects, components and
// templates) and AssetRef<T> (strong, to assets and data objects). Their JSON forms:
//   null                                       none
//   {"ref": 12}                                 the object or component with that
//                                               file-local id
//   {"ref": 30, "path": "Model", "component": "Animator"}
//                                               inside a template instance
//   {"asset": "prefabs/avatar"}                 a resource by path
//   {"asset": "sheets/ui", "sub": "button"}     a named sub-object of a resource
// A reference to an object of the wrong kind reads as the matching component of
// that object (or the object of that component), as editors bind them.
//
// Reading needs an ObjectCodecContext (the loader's); copying uses one to re-point
// references into a copied tree; without one, copies keep the reference as it is.
// (The maths value types' codecs are core's, in platform/core/reflect/codec.hpp.)
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/json.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

// What a reference field accepts.
struct ReferenceTarget {
  const std::type_info& type;
  bool (*accepts)(const Object& object);
};

class ObjectCodecContext : public CodecContext {
 public:
  // Resolves a reference that is not null; the result is accepted by `target`.
  // JsonException for a form that does not fit, a dangling id or a wrong type.
  virtual Object* ReadReference(const Json& in, const ReferenceTarget& target);
  virtual std::shared_ptr<Object> ReadAssetReference(const Json& in, const ReferenceTarget& target);
  // Copying: the clone of an object inside the copied tree, or the object itself.
  virtual Object* Remap(Object* original) { return original; }
  virtual std::shared_ptr<Object> RemapAsset(const std::shared_ptr<Object>& original) { return original; }
  // Writing: {"instanceId": n} unless a context knows better.
  virtual Json WriteReference(const Object* object);
  virtual Json WriteAssetReference(const std::shared_ptr<Object>& object) { return WriteReference(object.get()); }
};

namespace engine_codec {

Object* ReadRef(const Json& in, CodecContext& ctx, const ReferenceTarget& target);
std::shared_ptr<Object> ReadAssetRef(const Json& in, CodecContext& ctx, const ReferenceTarget& target);
Object* Remap(Object* original, CodecContext& ctx);
std::shared_ptr<Object> RemapAsset(const std::shared_ptr<Object>& original, CodecContext& ctx);
Json WriteRef(const Object* object, CodecContext& ctx);
Json WriteAssetRef(const std::shared_ptr<Object>& object, CodecContext& ctx);

template <class T>
Object* AsObject(T* p) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return p;
  } else {
    return dynamic_cast<Object*>(p);
  }
}

template <class T>
T* FromObject(Object* o) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return static_cast<T*>(o);
  } else {
    return dynamic_cast<T*>(o);
  }
}

template <class T>
bool Accepts(const Object& o) {
  return dynamic_cast<const T*>(&o) != nullptr;
}

template <class T>
ReferenceTarget TargetOf() {
  return {typeid(T), &Accepts<T>};
}

}  // namespace engine_codec

template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(const Json& in, Ref<T>& out, CodecContext& ctx) {
    if (in.is_null()) {
      out.reset();
      return;
    }
    out = Ref<T>(dynamic_cast<T*>(engine_codec::ReadRef(in, ctx, engine_codec::TargetOf<T>())));
  }
  static void Write(const Ref<T>& value, Json& out, CodecContext& ctx) {
    out = engine_codec::WriteRef(engine_codec::AsObject(value.get()), ctx);
  }
  // A destroyed object copies as none.
  static void Copy(const Ref<T>& from, Ref<T>& to, CodecContext& ctx) {
    Object* original = engine_codec::AsObject(from.get());
    Object* target = original ? engine_codec::Remap(original, ctx) : nullptr;
    to = Ref<T>(target ? dynamic_cast<T*>(target) : nullptr);
  }
  // Boxes as the object it points at (none when destroyed).
  static Boxed ToBoxed(const Ref<T>& value) {
    T* p = value.get();
    return p ? Boxed::Reference(p) : Boxed();
  }
  static Ref<T> FromBoxed(const Boxed& value) { return Ref<T>(value.AsPtr<T>()); }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
  static void Read(const Json& in, AssetRef<T>& out, CodecContext& ctx) {
    if (in.is_null()) {
      out.reset();
      return;
    }
    std::shared_ptr<Object> object = engine_codec::ReadAssetRef(in, ctx, engine_codec::TargetOf<T>());
    out = AssetRef<T>(std::shared_ptr<T>(object, dynamic_cast<T*>(object.get())));
  }
  static void Write(const AssetRef<T>& value, Json& out, CodecContext& ctx) {
    out = engine_codec::WriteAssetRef(Shared(value), ctx);
  }
  static void Copy(const AssetRef<T>& from, AssetRef<T>& to, CodecContext& ctx) {
    std::shared_ptr<Object> target = engine_codec::RemapAsset(Shared(from), ctx);
    to = AssetRef<T>(target ? std::shared_ptr<T>(target, dynamic_cast<T*>(target.get())) : nullptr);
  }
  // Boxes sharing the asset.
  static Boxed ToBoxed(const AssetRef<T>& value) { return value ? Boxed::Shared(value.shared()) : Boxed(); }
  static AssetRef<T> FromBoxed(const Boxed& value) { return AssetRef<T>(value.AsShared<T>()); }

 private:
  static std::shared_ptr<Object> Shared(const AssetRef<T>& value) {
    const std::shared_ptr<T>& p = value.shared();
    return p ? std::shared_ptr<Object>(p, engine_codec::AsObject(p.get())) : nullptr;
  }
};

}  // namespace tv::platform
