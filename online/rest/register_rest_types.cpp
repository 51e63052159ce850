/*
 * Adds the REST manager, the command session manager and its action notification to the type
 * registry the caller passes in.
 */
#include "online/rest/register_rest_types.hpp"

#include "online/rest/command_session_manager.hpp"
#include "online/rest/rest_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::online {

void RegisterRestTypes(platform::TypeRegistry& r) {
  r.Add<RestManager>();
  r.Add<CommandSessionManager>();
  r.Add<CommandSessionManager::CommandSession::ActionNotification>();
}

}  // namespace tv::online
