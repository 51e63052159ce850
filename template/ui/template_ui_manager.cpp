/*
 * Closes, finds and reports on template panels for the loading templates in the header. A closed
 * template panel is hidden but keeps its name, so the next load of that name finds it through
 * IsPanelLoaded and sets it up again.
 */
#include "template/ui/template_ui_manager.hpp"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "template/data/template_data_manager.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateUiManager, ui::UiManager, "Tarvolin.Template")
TV_TYPE_END

const std::string TemplateUiManager::LogCategory = "Tarvolin.Template.TemplateUiManager";

TemplateUiManager::TemplateUiManager() = default;
TemplateUiManager::~TemplateUiManager() = default;

void TemplateUiManager::SetDataMananger(TemplateDataManager* dataManager) { SetLocalisationConverter(dataManager); }

void TemplateUiManager::Close(const std::shared_ptr<ui::UiManager::Panel>& panel) {
  if (!panel) throw ArgumentNullException("panel");
  // The cast to Panel<> also matches each Panel<TData>, which derives from it. OnClose runs while
  // the scene has yet to be hidden, and the return skips the base close, which would end the
  // recycling.
  if (auto* recyclable = dynamic_cast<Panel<>*>(panel.get())) {
    recyclable->OnClose(true);
    panel->SceneSetActive(false);
    return;
  }
  ui::UiManager::Close(panel);
}

bool TemplateUiManager::IsPanelLoaded(const std::string& panelName) const {
  const std::vector<std::string> names = OpenPanelNames();
  return std::find(names.begin(), names.end(), panelName) != names.end();
}

void TemplateUiManager::OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  ui::UiManager::OnLoadSceneAssets(parentHandle);
  if (!Ready()) LoadDefaultAssets();
}

// typeid on the reference yields the panel's dynamic type, so the message names the concrete
// class.
void TemplateUiManager::ThrowLoadedAsAnother(const ui::UiManager::Panel& loaded, const std::type_info& requested) {
  throw InvalidOperationException("Panel was previously loaded as a: " + platform::detail::SimpleTypeName(typeid(loaded)) +
                                  ": but is now being loaded as a: " + platform::detail::SimpleTypeName(requested));
}

}  // namespace tv::tmpl
