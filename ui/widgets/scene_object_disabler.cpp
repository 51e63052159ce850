/*
 * Tracks open handles by address in a set: Disable adds one and deactivates the object, and only
 * Dispose takes one out again.
 */
#include "ui/widgets/scene_object_disabler.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(SceneObjectDisabler, platform::Behaviour, "Tarvolin.UI")
  TV_FIELD(id)
TV_TYPE_END

std::shared_ptr<SceneObjectDisabler::Handle> SceneObjectDisabler::Disable() {
  auto handle = std::make_shared<Handle>();
  // The handle may outlive the disabler: it then does nothing.
  platform::Ref<SceneObjectDisabler> self(this);
  handle->DisposedAction = [self](Handle& h) {
    if (SceneObjectDisabler* d = self.get()) d->HandleDisposed(h);
  };
  handleSet_.insert(handle.get());
  sceneObject().SetActive(false);
  return handle;
}

void SceneObjectDisabler::HandleDisposed(Handle& handle) {
  if (handleSet_.erase(&handle) == 0) throw InvalidOperationException("Handle disposed twice");
  // With two handles open, the first disposal leaves the object inactive and the second brings it
  // back.
  if (handleSet_.empty()) sceneObject().SetActive(true);
}

}  // namespace tv::ui
