/*
 * Turns each notification request into a call-log record and nothing more; no list of pending
 * notifications is kept, so cancelling an id that was never scheduled is recorded all the same.
 */
#include "platform/device/local_notifications.hpp"

namespace tv::platform {

void LocalNotifications::Schedule(std::int32_t id, const std::string& title, const std::string& body,
                                  std::int64_t delaySeconds) {
  log_.Record("LocalNotifications.Schedule", {ToArg(id), title, body, ToArg(delaySeconds)});
}

void LocalNotifications::Cancel(std::int32_t id) { log_.Record("LocalNotifications.Cancel", {ToArg(id)}); }

void LocalNotifications::CancelAll() { log_.Record("LocalNotifications.CancelAll"); }

}  // namespace tv::platform
