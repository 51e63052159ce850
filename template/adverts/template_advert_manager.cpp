#include "template/adverts/template_advert_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateAdvertManager, online::AdvertManager, "Tarvolin")
TV_TYPE_END

bool TemplateAdvertManager::Activate(FlagAction onActivated,
                                     std::shared_ptr<online::IAdvertPlatform>& advertPlatform) {
  (void)onActivated;
  advertPlatform.reset();
  return false;
}

void TemplateAdvertManager::Deactivate(const std::shared_ptr<online::IAdvertPlatform>& advertPlatform) {
  (void)advertPlatform;
}

}  // namespace tv::tmpl
