/*
 * Throws KeyNotFoundException with the update type's text quoted in the message, so control does
 * not come back to the calling code.
 */
#include "framework/execution/update_type.hpp"

#include <string>
#include <utility>

#include "platform/core/errors.hpp"

namespace tv::framework::execution_detail {

void ThrowKeyNotFound(UpdateType updateType) {
  std::string message = "The given key '";
  message += platform::EnumToString(updateType);
  message += "' was not present in the dictionary.";
  throw KeyNotFoundException(std::move(message));
}

}  // namespace tv::framework::execution_detail
