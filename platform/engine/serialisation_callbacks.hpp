// Objects that keep a derived form of their authored fields implement this: the
// loader calls OnAfterLoad once the fields are set and references resolved (also on
// a clone, after its fields are copied), and OnBeforeSave runs before the authored
// fields are read out (writing, or copying the original into a clone).
#pragma once

#include "platform/core/reflect/reflectable.hpp"

namespace tv::platform {

class ISerialisationCallbacks {
  TV_REFLECTABLE(ISerialisationCallbacks);

 public:
  virtual ~ISerialisationCallbacks() = default;
  virtual void OnBeforeSave() = 0;
  virtual void OnAfterLoad() = 0;
};

}  // namespace tv::platform

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

class Object;

// What a data asset's check is handed: Fail reports a load error at one of the
// file's objects the loader's way ("<file>: <object path>: <Type>.<field>: <what>").
class AuthoredCheck {
 public:
  virtual ~AuthoredCheck() = default;
  [[noreturn]] virtual void Fail(const Object& at, std::string_view typeName, std::string_view field,
                                 const std::string& what) const = 0;
  // The asset being loaded, shared as the store will hold it.
  virtual std::shared_ptr<Object> Main() const = 0;
  // The file's other objects, in file order.
  virtual std::vector<const Object*> SubObjects() const = 0;
};

// A data asset whose objects must agree with each other beyond what each
// field's form says. Runs once every field of the file is read, before
// OnAfterLoad; a failure fails the load.
class IAuthoredCheck {
  TV_REFLECTABLE(IAuthoredCheck);

 public:
  virtual ~IAuthoredCheck() = default;
  virtual void CheckAuthored(const AuthoredCheck& check) = 0;
};

}  // namespace tv::platform
