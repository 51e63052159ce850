/*
 * Runs each test against its own engine and turns unexpected log entries into test failures. The
 * constructor prepares sources, log capture and types before it makes the engine; TearDown quits
 * the engine, checks the log and undoes overrides. The destructor repeats the check for what
 * freeing the engine logged, and reported_ keeps entries from being reported twice.
 */
#include "platform/testing/engine_fixture.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/testing/layer_types.hpp"

namespace tv::platform::testing {
namespace {

// True if one of `texts` occurs inside `text`. An empty list matches nothing, but an empty
// declared text matches every entry.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (text.find(t) != std::string::npos) return true;
  return false;
}

bool IsErrorKind(LogType type) { return type == LogType::Error || type == LogType::Assert; }

}  // namespace

EngineConfig EngineFixture::DefaultConfig() {
  EngineConfig config;
  config.workerThreads = 1;
  return config;
}

EngineFixture::EngineFixture(EngineConfig config)
    : config_(std::move(config)),
      files_(std::make_shared<MemorySource>("test")),
      capture_(std::make_unique<ScopedLogCapture>()) {
  // The configuration shares ownership of the overlay, so files added to it are still there after
  // Restart().
  config_.extraSources.push_back(files_);
  LayerTypes::ResetAndRegister(TypeRegistry::Instance());
  // Suites check animated components by what they asked of their animators.
  Animator::RecordCalls(true);
  engine();
}

EngineFixture::~EngineFixture() {
  // The engine goes first, while the capture still listens, so errors from its destruction are
  // checked too.
  engine_.reset();
  ReportUnexpected();
  RestoreOverrides();
  capture_.reset();
  Animator::RecordCalls(false);
}

Engine& EngineFixture::engine() {
  if (!engine_) engine_ = std::make_unique<Engine>(config_);
  return *engine_;
}

void EngineFixture::DestroyEngine() { engine_.reset(); }

void EngineFixture::Restart() {
  // Needed because engine() makes a new one only when the pointer is null.
  engine_.reset();
  engine();
}

void EngineFixture::Restart(DeviceConfig device) {
  config_.device = std::move(device);
  Restart();
}

void EngineFixture::Boot(std::string_view firstScene) { engine().Boot(firstScene); }

void EngineFixture::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine().Step(dt);
}

void EngineFixture::RunFor(double seconds, double dt) { engine().RunFor(seconds, dt); }

std::vector<LogEntry> EngineFixture::Exceptions() const {
  std::vector<LogEntry> out;
  for (LogEntry& entry : (*capture_)->Entries())
    if (entry.isException) out.push_back(std::move(entry));
  return out;
}

std::vector<std::string> EngineFixture::ReportedExceptions() const {
  std::vector<std::string> out;
  for (const LogEntry& entry : Exceptions()) out.push_back(entry.exceptionMessage);
  return out;
}

std::vector<std::string> EngineFixture::Errors() const {
  std::vector<std::string> out;
  // Leaves out asserts, although an undeclared assert fails the test as an error does.
  for (const LogEntry& entry : (*capture_)->Entries())
    if (entry.type == LogType::Error) out.push_back(entry.text);
  return out;
}

// The two lists are separate: ExpectError does not excuse an exception, nor ExpectException an
// error.
const char* EngineFixture::UnexpectedKind(const LogEntry& entry) const {
  // An exception, or a message logged at the exception level.
  if (entry.isException || entry.type == LogType::Exception)
    return Contains(expectedExceptions_, entry.text) ? nullptr : "exception";
  if (!IsErrorKind(entry.type) || Contains(expectedErrors_, entry.text)) return nullptr;
  return entry.type == LogType::Assert ? "assert" : "error";
}

std::vector<LogEntry> EngineFixture::UnexpectedEntries() const {
  std::vector<LogEntry> out;
  for (LogEntry& entry : (*capture_)->AllEntries())
    if (UnexpectedKind(entry) != nullptr) out.push_back(std::move(entry));
  return out;
}

void EngineFixture::ReportUnexpected() {
  if (!capture_) return;
  const std::vector<LogEntry> all = (*capture_)->AllEntries();
  // Resumes where the last check ended. If TearDown checked 5 entries and freeing the engine logs
  // 2 more, the destructor looks at indexes 5 and 6 only.
  for (std::size_t i = reported_; i < all.size(); ++i) {
    if (const char* kind = UnexpectedKind(all[i])) {
      ADD_FAILURE() << "unexpected " << kind << " logged: " << all[i].text
                    << (all[i].contextText.empty() ? "" : " (" + all[i].contextText + ")");
    }
  }
  reported_ = all.size();
}

void EngineFixture::RestoreOverrides() {
  while (!overrides_.empty()) {
    // Last first matters when one target was overridden twice: from 1 to 2 to 3, undoing gives 2,
    // then 1. The other order would leave 2.
    std::unique_ptr<ScopedRestore> last = std::move(overrides_.back());
    overrides_.pop_back();
    last->Restore();
  }
}

void EngineFixture::TearDown() {
  // Comes before the check so that entries from quitting count. An engine that has already quit or
  // crashed is not asked again.
  if (engine_ && !engine_->HasQuit() && !engine_->HasCrashed()) engine_->Quit();
  ReportUnexpected();
  RestoreOverrides();
}

}  // namespace tv::platform::testing
