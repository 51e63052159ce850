/*
 * Registers the settings type with its fields for reflection, then loads the stored asset through
 * the engine's resources and gives each caller an instantiated copy.
 */
#include "template/configuration/template_configuration.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/resources.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateConfiguration, framework::FrameworkDataObject, "Tarvolin")
  TV_FIELD(versionNumber)
  TV_FIELD(adMobTestDevices)
TV_TYPE_END

platform::AssetRef<TemplateConfiguration> TemplateConfiguration::GetInstance() {
  auto stored = platform::AssetRefCast<TemplateConfiguration>(platform::Engine::Current().GetResources().LoadOrThrow(
      ResourcePath, &platform::TypeOf<TemplateConfiguration>()));
  // Copying keeps a caller's changes out of the loaded object.
  return platform::Instantiate(*stored);
}

}  // namespace tv::tmpl
