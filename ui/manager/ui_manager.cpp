#include "ui/manager/ui_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(UiManager, framework::Manager, "Tarvolin.UI")
TV_TYPE_END

void UiManager::LanguageChanged() {
  if (!LanguageHasChanged.IsEmpty()) LanguageHasChanged.Invoke();
}

}  // namespace tv::ui
