/*
 * Tracks whether setup is in force, as a count that only takes the values 0 and 1. RegisterSetup
 * moves it from 0 to 1 and notes the type, UnregisterSetup moves it back and clears the type, and
 * Validate throws while it is 0. A second setup is accepted only after a shutdown.
 */
#include "framework/objects/behaviour_setup_handler.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

namespace {
// A type with no value reads as empty text, as in a concatenation with none.
std::string TypeText(const platform::TypeInfo* type) { return type ? type->FullName() : std::string(); }
}  // namespace

void BehaviourSetupHandler::RegisterSetup(const platform::Object* initialiser, const platform::TypeInfo& type) {
  (void)initialiser;
  // Checked before any write, so a refused second call leaves the first type in place.
  if (setupCount_ != 0) {
    throw InvalidOperationException("Cannot call Setup() more than once for " + type.FullName() + ".");
  }
  // Only the address is kept, so the TypeInfo must outlive the registration.
  type_ = &type;
  setupCount_ = 1;
}

void BehaviourSetupHandler::UnregisterSetup() {
  if (setupCount_ != 1) throw InvalidOperationException("Cannot call Shutdown() while not initialised");
  type_ = nullptr;
  setupCount_ = 0;
}

void BehaviourSetupHandler::Validate(std::string_view objectName) const {
  if (enableValidation && setupCount_ == 0) {
    throw InvalidOperationException("Setup() hasn't been called for " + TypeText(type_) + " with name " +
                                    std::string(objectName) + ".");
  }
}

TV_TYPE(BehaviourSetupHandler, void, "Tarvolin", TV_STRUCT)
  TV_STATIC_FIELD(enableValidation)
TV_TYPE_END

}  // namespace tv::framework
