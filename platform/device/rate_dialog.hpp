// The platform's rate-the-application dialog. Nothing is shown headless: the
// dialog keeps the configuration it was given and records every showing with
// what the player would have seen, so a test reads the prompt exactly.
//
//   RateDialogConfig config;
//   config.title = "Enjoying the game?";
//   dialog.Configure(config);
//   dialog.Show(/*force=*/true);   // one RateDialogShowing, logged as "RateDialog.Show"
//
// A showing asked for without force is held back by the dialog's own
// conditions; the stand-in counts none of them (no sessions, no custom
// events), so only the zero conditions let it through. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/call_log.hpp"

namespace tv::platform {

enum class RateDialogPresentation { DefaultAlert, CustomAlert };
const char* ToString(RateDialogPresentation presentation) noexcept;

struct RateDialogConfig {
  // The page the rate button opens.
  std::string storeUrl;
  std::string title;
  std::string message;
  std::string rateButton;
  std::string postponeButton;
  // Empty: the dialog has no reject button.
  std::string rejectButton;

  // Conditions the dialog checks before it shows itself.
  double postponeCooldownSeconds = 0;
  std::int32_t minimumSessionCount = 0;
  std::int32_t minimumCustomEventCount = 0;
  double delayAfterInstallSeconds = 0;
  double delayAfterLaunchSeconds = 0;
  bool requireInternetConnection = true;

  // The operating system's own in-app review instead of the dialog.
  bool useNativeReview = false;
  bool debugMode = false;
  RateDialogPresentation presentation = RateDialogPresentation::DefaultAlert;

  friend bool operator==(const RateDialogConfig&, const RateDialogConfig&) = default;
};

// One time the dialog came up: the configuration it came up with.
struct RateDialogShowing {
  RateDialogConfig config;
  bool forced = false;
  friend bool operator==(const RateDialogShowing&, const RateDialogShowing&) = default;
};

class RateDialog {
 public:
  explicit RateDialog(CallLog& log) : log_(log) {}

  // Replaces the configuration; logged as "RateDialog.Configure" with the
  // store link, the five texts and the conditions.
  void Configure(const RateDialogConfig& config);
  bool Configured() const { return configured_; }
  const RateDialogConfig& Config() const { return config_; }
  // How often Configure ran.
  std::size_t ConfigureCount() const { return configureCount_; }

  // Brings the dialog up: at once when forced, otherwise only when every
  // condition is zero. False (and nothing recorded) when it stays down, or
  // when it was never configured. Logged as "RateDialog.Show" with the title
  // and the forced flag.
  bool Show(bool force);

  // Every showing, oldest first.
  const std::vector<RateDialogShowing>& Showings() const { return showings_; }

 private:
  bool ConditionsMet() const;

  CallLog& log_;
  RateDialogConfig config_;
  bool configured_ = false;
  std::size_t configureCount_ = 0;
  std::vector<RateDialogShowing> showings_;
};

}  // namespace tv::platform
