// The build's own facts, authored in the editor and kept in the resource store
// as "Configuration/AppConfig": the platform it was built for, the branch and
// the commit.
#pragma once

#include <string>

#include "platform/core/reflect/reflect.hpp"
#include "framework/objects/framework_data_object.hpp"

namespace tv::framework {

class ApplicationConfiguration : public FrameworkDataObject {
  TV_REFLECTABLE(ApplicationConfiguration);

 public:
  enum class Platform { Android = 2, iOS = 3, OSX = 4, Windows = 5, Amazon = 6 };
  TV_NESTED_ENUM(Platform, Android, iOS, OSX, Windows, Amazon)

  Platform CurrentPlatform = Platform::Android;
  int CurrentPlatformIndex = 0;
  std::string CurrentPlatformName;
  std::string branch;
  std::string commitHash;

  // The debug text of framework objects.
  std::string ToString() const override;

 protected:
  ApplicationConfiguration() = default;
};

}  // namespace tv::framework
