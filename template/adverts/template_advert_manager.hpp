// The template's advert manager. As yet it creates no advert platform, so the
// manager stays unavailable and the start of the game skips the consent step
// and the advert waits.
#pragma once

#include <memory>

#include "online/adverts/advert_manager.hpp"

namespace tv::tmpl {

class TemplateAdvertManager final : public online::AdvertManager {
  TV_REFLECTABLE(TemplateAdvertManager);

 public:
  TemplateAdvertManager() = default;

 protected:
  // No platform: answers false.
  bool Activate(FlagAction onActivated, std::shared_ptr<online::IAdvertPlatform>& advertPlatform) override;
  void Deactivate(const std::shared_ptr<online::IAdvertPlatform>& advertPlatform) override;
};

}  // namespace tv::tmpl
