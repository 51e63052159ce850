// The manager every scene acquires for its diagnostics. It carries a title and the
// markers with which a class offers its properties to a debug menu; no menu is built
// from them, so registering debug objects, resetting and quitting are accepted and do
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/managers/manager.hpp"
#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

class DebugManager : public Manager {
  TV_REFLECTABLE(DebugManager);

 public:
  enum class OptionFlag : std::uint32_t { None = 0, HideValue = 1, UseSubOption = 2, CloseWhenPressed = 4 };
  TV_NESTED_FLAGS_ENUM(OptionFlag, None, HideValue, UseSubOption, CloseWhenPressed)

  // A property offered in the menu. `Name` is the menu path, parts separated by "/"
  // ("Restart Game", "Audio/Mute").
  class OptionAttribute : public platform::Attribute {
    TV_REFLECTABLE(OptionAttribute);

   public:
    explicit OptionAttribute(std::string name, OptionFlag flags = OptionFlag::None, std::string toggleName = {},
                             std::string displayFormat = {}, int order = 0)
        : Name(std::move(name)), Flags(flags), ToggleName(std::move(toggleName)),
          DisplayFormat(std::move(displayFormat)), Order(order) {}

    std::string Name;
    OptionFlag Flags;
    std::string ToggleName;
    std::string DisplayFormat;
    int Order;
  };

  // The range a numeric option is edited in.
  class RangeAttribute : public platform::Attribute {
    TV_REFLECTABLE(RangeAttribute);

   public:
    RangeAttribute(float minimum, float maximum) : Minimum(minimum), Maximum(maximum) {}

    float Minimum;
    float Maximum;
  };

  // A text option edited in a field.
  class EditFieldAttribute : public platform::Attribute {
    TV_REFLECTABLE(EditFieldAttribute);

   public:
    EditFieldAttribute(std::string title, int maximumCharacters)
        : Title(std::move(title)), MaximumCharacters(maximumCharacters) {}

    std::string Title;
    int MaximumCharacters;
  };

  DebugManager() = default;

  // None until set.
  const std::optional<std::string>& Title() const { return title_; }
  void SetTitle(std::optional<std::string> title) { title_ = std::move(title); }

  void RegisterObject(const platform::Boxed& debugObject, const std::string& debugObjectName);
  void UnregisterObject(const platform::Boxed& debugObject);
  void CompleteReset();
  void Quit();

 private:
  std::optional<std::string> title_;
};

TV_FLAG_OPERATORS(DebugManager::OptionFlag)

}  // namespace tv::framework
