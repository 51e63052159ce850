// The player's consent answer until the game asks for it itself: one second
// in, when the job grants consent, the game's advert manager gets it (age
// confirmed, consent given) as soon as it is available, and the game's
// analytics manager starts delivering what it held. Without consent neither
// happens, so nothing is requested and no event leaves the device.
//
// Also the job's analytics line: events delivered to the analytics stand-in
// and lines this run added to its event file.
#pragma once

#include <filesystem>
#include <string>

namespace tv::platform {
class Engine;
}

namespace tv::app {

class ConsentStandIn {
 public:
  static constexpr double kAnswerAtSeconds = 1;

  explicit ConsentStandIn(bool grant) : grant_(grant) {}

  // Before each frame.
  void Poll(platform::Engine& engine);

  bool grant() const { return grant_; }
  bool advertsAnswered() const { return advertsAnswered_; }
  bool analyticsActivated() const { return analyticsActivated_; }

 private:
  bool grant_;
  bool advertsAnswered_ = false;
  bool analyticsActivated_ = false;
};

class AnalyticsRecord {
 public:
  // Lines of the event file before the run.
  void CountExistingLines(const std::filesystem::path& eventFile);
  // "analytics: delivered=.. written=.. consent=..".
  std::string Line(platform::Engine& engine, const std::filesystem::path& eventFile, bool consent) const;

 private:
  int linesBefore_ = 0;
};

}  // namespace tv::app
