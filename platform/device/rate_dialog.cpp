/*
 * Keeps the latest dialog configuration and decides whether a request to show it succeeds.
 * Configure must run before Show can succeed; Show then tests the conditions unless forced, and a
 * success adds both a stored showing and a log record.
 */
#include "platform/device/rate_dialog.hpp"

namespace tv::platform {

const char* ToString(RateDialogPresentation presentation) noexcept {
  switch (presentation) {
    case RateDialogPresentation::DefaultAlert:
      return "DefaultAlert";
    case RateDialogPresentation::CustomAlert:
      return "CustomAlert";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "Unknown";
}

void RateDialog::Configure(const RateDialogConfig& config) {
  config_ = config;
  configured_ = true;
  ++configureCount_;
  log_.Record("RateDialog.Configure",
              {config.storeUrl, config.title, config.message, config.rateButton, config.postponeButton,
               config.rejectButton, ToArg(config.postponeCooldownSeconds), ToArg(config.minimumSessionCount),
               ToArg(config.minimumCustomEventCount), ToArg(config.delayAfterInstallSeconds),
               ToArg(config.delayAfterLaunchSeconds), ToArg(config.requireInternetConnection),
               ToArg(config.useNativeReview), ToArg(config.debugMode), ToString(config.presentation)});
}

// Negative values count as no condition as well. A minimumSessionCount of 3 makes Show(false)
// return false, while Show(true) skips this test.
bool RateDialog::ConditionsMet() const {
  // Nothing here counts sessions, events or time since install, so any
  // non-zero condition keeps an unforced dialog down.
  return config_.postponeCooldownSeconds <= 0 && config_.minimumSessionCount <= 0 &&
         config_.minimumCustomEventCount <= 0 && config_.delayAfterInstallSeconds <= 0 &&
         config_.delayAfterLaunchSeconds <= 0;
}

bool RateDialog::Show(bool force) {
  if (!configured_) return false;
  if (!force && !ConditionsMet()) return false;
  // Holds a copy of the configuration, so a later Configure leaves past showings unchanged.
  showings_.push_back(RateDialogShowing{config_, force});
  log_.Record("RateDialog.Show", {config_.title, ToArg(force)});
  return true;
}

}  // namespace tv::platform
