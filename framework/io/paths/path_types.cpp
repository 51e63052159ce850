// Reflection entries of the paths: in JSON a path is its text, validated when read back.
#include "framework/io/paths/base_path.hpp"
#include "framework/io/paths/project_paths.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_serializer.hpp"
#include "framework/json/serialise_attributes.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

// Registers the path classes for reflection, so that the JSON serialiser sees a path as an object
// with one marked member, pathString. Reading goes through SetPathStringFromJson rather than a
// plain assignment, and OnDeserialised runs after the members are read. The concrete types carry
// SerialisableTypeAttribute, which lets a type name in JSON choose them where BasePath is
// declared.
TV_TYPE(BasePath, void, "Tarvolin", TV_ABSTRACT, TV_ATTR(SerialiseOptInAttribute{}))
  TV_PROPERTY(pathString, &BasePath::pathString, &BasePath::SetPathStringFromJson, TV_ATTR(SerialiseIncludeAttribute{}))
  TV_METHOD(OnDeserialised, TV_PRIVATE, TV_ATTR(JsonOnDeserialisedAttribute{}))
TV_TYPE_END

TV_TYPE(SystemPath, BasePath, "Tarvolin", TV_ATTR(SerialisableTypeAttribute{}))
  TV_CTOR(std::string_view)
TV_TYPE_END

TV_TYPE(RelativePath, BasePath, "Tarvolin", TV_ATTR(SerialisableTypeAttribute{}))
  TV_CTOR(std::string_view)
TV_TYPE_END

TV_TYPE(ProjectRelativePath, BasePath, "Tarvolin", TV_ATTR(SerialisableTypeAttribute{}))
  TV_CTOR(std::string_view)
TV_TYPE_END

TV_TYPE(ResourcesPath, ProjectRelativePath, "Tarvolin", TV_ATTR(SerialisableTypeAttribute{}))
  TV_CTOR(std::string_view)
TV_TYPE_END

}  // namespace tv::framework
