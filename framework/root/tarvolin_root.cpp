/*
 * Keeps the single live root in a static reference that OnCreate fills and OnDestroy clears, and
 * ties the terminate handler's lifetime to that root.
 */
#include "framework/root/tarvolin_root.hpp"

#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/static_state.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace {
platform::Ref<TarvolinRoot>& InstanceRef() {
  // The reference is allocated once and not deleted, so the registered reset callback can keep
  // using its pointer.
  static platform::Ref<TarvolinRoot>* instance = [] {
    auto* ref = new platform::Ref<TarvolinRoot>();
    platform::StaticState::Register([ref] { ref->reset(); });
    return ref;
  }();
  return *instance;
}
}  // namespace

TarvolinRoot::~TarvolinRoot() = default;

TarvolinRoot* TarvolinRoot::Instance() { return InstanceRef().get(); }

void TarvolinRoot::OnCreate() {
  FrameworkBehaviour::OnCreate();
  if (Instance() != nullptr) throw InvalidOperationException("You can only ever instantiate one TarvolinRoot.");
  // Outside play no handler is made, and exceptionHandler() returns null.
  if (platform::Engine::Current().Device().Application().IsPlaying()) {
    exceptionHandler_ = std::make_unique<UnhandledExceptionHandler>();
  }
  // Set last, so a root whose creation throws above is not published as the instance.
  InstanceRef() = platform::Ref<TarvolinRoot>(this);
}

void TarvolinRoot::OnDestroy() {
  if (exceptionHandler_) {
    exceptionHandler_->Dispose();
    exceptionHandler_.reset();
  }
  // A second root that failed in its creation hook leaves the first in place.
  if (Instance() == this) InstanceRef().reset();
  FrameworkBehaviour::OnDestroy();
}

TV_TYPE(TarvolinRoot, FrameworkBehaviour, "Tarvolin")
TV_TYPE_END

}  // namespace tv::framework
