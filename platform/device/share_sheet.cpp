/*
 * Flattens each share request into one log record, six fixed arguments followed by the streams,
 * and keeps the whole request for Requests.
 */
#include "platform/device/share_sheet.hpp"

namespace tv::platform {

void ShareSheet::Share(const ShareRequest& request) {
  std::vector<std::string> args{request.action,       request.type,     request.subject, request.text,
                                ToArg(request.chooser), request.chooserTitle};
  args.insert(args.end(), request.streams.begin(), request.streams.end());
  log_.Record("ShareSheet.Share", std::move(args));
  requests_.push_back(request);
}

}  // namespace tv::platform
