/*
 * Enters the loading screen types and the render texture types in the given registry, one call
 * after another and with no state of its own.
 */
#include "ui/elements/register_loading_render_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/elements/loading_screen.hpp"
#include "ui/elements/loading_screen_manager.hpp"
#include "ui/widgets/ui_render_texture.hpp"

namespace tv::ui {

void RegisterLoadingAndRenderTextureTypes(platform::TypeRegistry& r) {
  r.Add<UiDataPanelLoadingScreen>();
  // The returned entry is kept because the display flags are added to it on the next line.
  const platform::TypeInfo& screen = r.Add<LoadingScreen>();
  r.AddEnum<LoadingScreen::DisplayFlags>(screen);
  r.Add<LoadingScreenManager>();
  r.Add<NotificationLoadingScreenStart>();
  r.Add<NotificationOnLoadingScreenFullyVisible>();
  r.Add<NotificationOnLoadingScreenFullyHidden>();
  r.Add<UiRenderTextureManager>();
  r.Add<UiRenderTexture>();
}

}  // namespace tv::ui
