// The UI manager: panels, input blocking and formatting come later; this is
// what the UI data tree reads of it: the localisation converter and the
// language-change event.
#pragma once

#include "framework/localisation/localisation_string.hpp"
#include "framework/managers/manager.hpp"
#include "platform/core/event.hpp"
#include "ui/manager/ui_formatting.hpp"

namespace tv::ui {

class UiManager : public framework::Manager, public UiManagerFormatting {
  TV_REFLECTABLE(UiManager);

 public:
  UiManager() = default;

  framework::ILocalisationConverter* LocalisationConverter() const { return localisationConverter; }
  void SetLocalisationConverter(framework::ILocalisationConverter* converter) { localisationConverter = converter; }

  // Raised by LanguageChanged, after the language of the converter changed.
  platform::Event<> LanguageHasChanged;
  void LanguageChanged();

 private:
  framework::ILocalisationConverter* localisationConverter = nullptr;
};

}  // namespace tv::ui
