#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {

EngineFixture::EngineFixture()
    : files_(std::make_shared<MemorySource>("test")), capture_(std::make_unique<ScopedLogCapture>()) {
  config_.extraSources.push_back(files_);
}

EngineFixture::~EngineFixture() {
  engine_.reset();
  capture_.reset();
}

Engine& EngineFixture::engine() {
  if (!engine_) engine_ = std::make_unique<Engine>(config_);
  return *engine_;
}

void EngineFixture::Boot(std::string_view firstScene) { engine().Boot(firstScene); }

void EngineFixture::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine().Step(dt);
}

void EngineFixture::RunFor(double seconds, double dt) { engine().RunFor(seconds, dt); }

std::vector<LogEntry> EngineFixture::UnexpectedExceptions() const {
  std::vector<LogEntry> out;
  for (const auto& entry : (*capture_)->Entries()) {
    if (entry.type != LogType::Exception) continue;
    bool expected = false;
    for (const auto& text : expected_) expected = expected || entry.text.find(text) != std::string::npos;
    if (!expected) out.push_back(entry);
  }
  return out;
}

void EngineFixture::TearDown() {
  // Quit first so exceptions from quit and destruction hooks are seen too.
  if (engine_ && !engine_->HasQuit() && !engine_->HasCrashed()) engine_->Quit();
  for (const LogEntry& entry : UnexpectedExceptions()) {
    ADD_FAILURE() << "unexpected exception logged: " << entry.text
                  << (entry.contextText.empty() ? "" : " (" + entry.contextText + ")");
  }
}

}  // namespace tv::platform::testing
