// Log lines of the avatar's components, under their type's category.
#pragma once

#include <string_view>

#include "framework/logging/debug_logging.hpp"
#include "platform/core/logger.hpp"

namespace tv::game {

template <class T>
void AvatarLog(platform::LogType type, const T& owner, std::string_view message) {
  platform::Logger::Get().Log(type, framework::DebugLogging::GetLogCategory(owner), message, &owner);
}

}  // namespace tv::game
