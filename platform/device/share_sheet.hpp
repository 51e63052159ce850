// The operating system's share sheet. Nothing is shown headless: every share
// request is recorded as the intent that would have been started, so a test
// reads exactly what the player would have been offered.
#pragma once

#include <string>
#include <vector>

#include "platform/device/call_log.hpp"

namespace tv::platform {

struct ShareRequest {
  std::string action;              // e.g. "android.intent.action.SEND_MULTIPLE"
  std::string type;                // a MIME type such as "*/*"
  std::string subject;             // the subject extra
  std::string text;                // the text extra
  std::vector<std::string> streams;  // the stream extra: one link, or one URI per file, in order
  bool chooser = false;            // wrapped in the system's app chooser
  std::string chooserTitle;        // the chooser's title (when wrapped)
  friend bool operator==(const ShareRequest&, const ShareRequest&) = default;
};

class ShareSheet {
 public:
  explicit ShareSheet(CallLog& log) : log_(log) {}

  // Starts the request's activity: recorded, and logged as "ShareSheet.Share"
  // with the action, type, subject, text, chooser flag, chooser title and streams.
  void Share(const ShareRequest& request);

  // Every request started, oldest first.
  const std::vector<ShareRequest>& Requests() const { return requests_; }

 private:
  CallLog& log_;
  std::vector<ShareRequest> requests_;
};

}  // namespace tv::platform
