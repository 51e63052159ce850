/*
 * Routes the codecs of reference fields to the ObjectCodecContext that reads, remaps or writes
 * them. The free functions accept the plain CodecContext a codec was handed; Context finds the
 * engine interface in it or substitutes a default one. That default throws on reads, leaves
 * references unchanged on copies and writes instance ids.
 */
#include "platform/engine/field_traits_engine.hpp"

#include "platform/core/errors.hpp"

namespace tv::platform {

// The field codecs handle JSON null before calling ReadRef, so a null reference still reads
// without a loader and only real references end here.
Object* ObjectCodecContext::ReadReference(const Json&, const ReferenceTarget&) {
  throw JsonException("References to engine objects can only be read by the resource loader.");
}

std::shared_ptr<Object> ObjectCodecContext::ReadAssetReference(const Json&, const ReferenceTarget&) {
  throw JsonException("References to engine objects can only be read by the resource loader.");
}

Json ObjectCodecContext::WriteReference(const Object* object) {
  if (!object) return nullptr;
  Json out = Json::object();
  out["instanceId"] = object->InstanceId();
  return out;
}

namespace engine_codec {
namespace {
// A context of another type fails the cast and gets the shared fallback.
ObjectCodecContext& Context(CodecContext& ctx) {
  static ObjectCodecContext fallback;
  auto* engine = dynamic_cast<ObjectCodecContext*>(&ctx);
  return engine ? *engine : fallback;
}
}  // namespace

Object* ReadRef(const Json& in, CodecContext& ctx, const ReferenceTarget& target) {
  return Context(ctx).ReadReference(in, target);
}

std::shared_ptr<Object> ReadAssetRef(const Json& in, CodecContext& ctx, const ReferenceTarget& target) {
  return Context(ctx).ReadAssetReference(in, target);
}

Object* Remap(Object* original, CodecContext& ctx) { return Context(ctx).Remap(original); }

std::shared_ptr<Object> RemapAsset(const std::shared_ptr<Object>& original, CodecContext& ctx) {
  return Context(ctx).RemapAsset(original);
}

Json WriteRef(const Object* object, CodecContext& ctx) { return Context(ctx).WriteReference(object); }

Json WriteAssetRef(const std::shared_ptr<Object>& object, CodecContext& ctx) {
  return Context(ctx).WriteAssetReference(object);
}

}  // namespace engine_codec
}  // namespace tv::platform
