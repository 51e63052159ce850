// The template's own authored settings, the data asset
// "configuration/templateconfiguration": the device ids the advert platform
// treats as test devices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/objects/framework_data_object.hpp"
#include "platform/engine/object.hpp"

namespace tv::tmpl {

class TemplateConfiguration : public framework::FrameworkDataObject {
  TV_REFLECTABLE(TemplateConfiguration);

 public:
  static constexpr const char* ResourcePath = "configuration/templateconfiguration";

  TemplateConfiguration() = default;

  // A new copy of the stored asset on every call. NotFoundException when it is
  // missing; a malformed asset is the loader's JsonException naming the file,
  // the object and the field.
  static platform::AssetRef<TemplateConfiguration> GetInstance();

  // Not read.
  std::int32_t versionNumber = 1;
  std::vector<std::string> adMobTestDevices;
};

}  // namespace tv::tmpl
