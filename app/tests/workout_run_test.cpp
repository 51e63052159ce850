// The real main job as a child process: how it ends when its saves cannot
// land, and what a SIGKILL at a random moment leaves for the next run.
//
// A real child process has to be killed in real time, so the crash test waits
// on the wall clock; the waits are scaled to one measured clean run and kept short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/pref_store.hpp"

namespace {

namespace fs = std::filesystem;
using tv::platform::PrefStore;
using tv::platform::PrefStoreConfig;
using tv::platform::PrefStoreState;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kKills = 40;
// Simulated seconds of a crash-test run: about one autosave per simulated second.
constexpr const char* kRunSeconds = "60";
// How a child that could not start ends.
constexpr int kExecFailed = 126;

struct Saved {
  std::int32_t runs = 0;
  long long clockMs = 0;  // 0: no clock saved yet
};

class WorkoutRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / ("workout_run_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_ = dir_ / "data";
    log_ = dir_ / "run.log";
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Starts the main job on the test's data folder, its output going to the log.
  // Unprivileged: as root, the child gives up root for "nobody" first, for whom
  // root's files are read-only.
  pid_t Spawn(const char* seconds = kRunSeconds, bool unprivileged = false, std::vector<std::string> extra = {}) {
    const std::string program = TV_WORKOUT_RUN;
    std::vector<std::string> args = {program, "--resources", TV_RESOURCES, "--seconds", seconds,
                                     "--data-dir", data_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool dropRoot = unprivileged && geteuid() == 0;
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(kExecFailed);
    if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(kExecFailed);
    execv(program.c_str(), argv.data());
    _exit(kExecFailed);
  }

  int Wait(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
  }

  std::string Log() const {
    std::ifstream in(log_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // What the next run would find, checked the way it will read it.
  Saved Inspect() {
    Saved saved;
    const fs::path file = data_ / PrefStore::kFileName;
    if (!fs::exists(file)) return saved;  // killed before the store was first made
    {
      sqlite3* db = nullptr;
      EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
      sqlite3_stmt* check = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      EXPECT_EQ(sqlite3_step(check), SQLITE_ROW) << sqlite3_errmsg(db);
      const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      EXPECT_STREQ(verdict ? verdict : "", "ok");
      sqlite3_finalize(check);
      sqlite3_close(db);
    }
    std::vector<std::string> problems;
    PrefStore store(PrefStoreConfig{
        .dataDir = data_, .autosaveDelay = 0.0, .onError = [&](std::string_view m) { problems.emplace_back(m); }});
    EXPECT_EQ(store.state(), PrefStoreState::Writable);
    EXPECT_THAT(problems, IsEmpty());
    saved.runs = store.GetInt("WorkoutRun_Runs", 0);
    if (store.HasKey("WorkoutRun_Clock")) {
      const std::string text = store.GetString("WorkoutRun_Clock");
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), saved.clockMs);
      EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size() && saved.clockMs > 0) << text;
    }
    for (const auto& entry : fs::directory_iterator(data_)) {
      EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".corrupt"))) << "a file was moved aside";
    }
    return saved;
  }

  fs::path dir_, data_, log_;
};

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST_F(WorkoutRunTest, ExitsNonZeroWhenASaveFails) {
  ASSERT_EQ(ExitCode(Wait(Spawn("2"))), 0) << Log();
  ASSERT_EQ(Inspect().runs, 1);
  {
    // Another writer holds the store for the whole run: every save of it fails.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data_ / PrefStore::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int code = ExitCode(Wait(Spawn("2")));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::string log = Log();
    EXPECT_EQ(code, 1) << log;
    EXPECT_THAT(log, HasSubstr("summary: run=2 "));
    // The upgrade bot's purchases through the main menu.
    EXPECT_THAT(log, ::testing::ContainsRegex(" upgrades=[0-9]+ rv="));
    EXPECT_THAT(log, HasSubstr("database is locked"));
    EXPECT_THAT(log, HasSubstr("preference save(s) failed; the last changes were not saved"));
  }
  EXPECT_EQ(Inspect().runs, 1);
  EXPECT_EQ(ExitCode(Wait(Spawn("2"))), 0) << Log();
  EXPECT_EQ(Inspect().runs, 2);
}

TEST_F(WorkoutRunTest, AScriptPlaysTapsAndSwipesAndABadEntryStopsTheRunFirst) {
  const fs::path script = dir_ / "input.json";
  // The first tap lands on the logo splash, which takes every touch while it covers the screen; the
  // start of the game has removed it before the second tap and the swipe. Every touch played is
  // either the UI's or the touch manager's, and a tap and a swipe it hears are one of each.
  std::ofstream(script) << R"([{"at": 0.2, "action": "tap", "position": [540, 900]},
                               {"at": 4.0, "action": "tap", "position": [540, 900]},
                               {"at": 4.5, "action": "swipe", "from": [900, 900], "to": [100, 900], "duration": 0.1}])";
  ASSERT_EQ(ExitCode(Wait(Spawn("6", false, {"--script", script.string()}))), 0) << Log();
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr(" splash=gone\n"));
  int played = -1, onUi = -1, touches = -1, taps = -1, swipes = -1;
  const std::size_t line = log.find("touch: ");
  ASSERT_NE(line, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + line, "touch: played=%d on-ui=%d touches=%d taps=%d swipes=%d", &played, &onUi,
                        &touches, &taps, &swipes),
            5)
      << log;
  EXPECT_EQ(played, 3);
  // Only the tap on the splash: the busy panel, loaded at start, must not take touches while nothing is busy.
  EXPECT_EQ(onUi, 1) << "the tap on the splash";
  EXPECT_EQ(touches, played - onUi);
  EXPECT_EQ(taps, std::min(touches, 1));
  EXPECT_EQ(swipes, touches == 2 ? 1 : 0);
  EXPECT_THAT(log, HasSubstr("ui demo: off (an input script plays the touches)\n"));
  EXPECT_THAT(log, HasSubstr("road: bot off (an input script plays the touches) fans="));

  struct Case {
    const char* json;
    const char* named;
  } cases[] = {
      {R"([{"at": 0, "action": "jump"}])", "entry 1: unknown action \"jump\""},
      {R"([{"at": 0, "action": "back"}, {"at": "later", "action": "back"}])", "entry 2: \"at\" must be a time"},
      {R"([{"at": 1, "action": "tap", "position": [540, 5000]}])", "entry 1: \"position\" ([540,5000]) is off the"},
  };
  for (const Case& c : cases) {
    std::ofstream(script) << c.json;
    EXPECT_EQ(ExitCode(Wait(Spawn("2", false, {"--script", script.string()}))), 2) << Log();
    EXPECT_THAT(Log(), HasSubstr(c.named));
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("summary:")));
  }
}

// The road's counts as the summary line ends with them and as the road line has them.
struct RoadCounts {
  double soft = -1;
  int xp = -1, fans = -1, boosts = -1;
  int taps = -1;       // the bot's; -1 when it was off
  int roadFans = -1;
};

RoadCounts ReadRoadCounts(const std::string& log) {
  RoadCounts counts;
  const std::size_t summary = log.find(" soft=", log.find("summary: "));
  if (summary != std::string::npos)
    std::sscanf(log.c_str() + summary, " soft=%lf xp=%d fans=%d boosts=%d", &counts.soft, &counts.xp, &counts.fans,
                &counts.boosts);
  const std::size_t road = log.find("\nroad: ");
  if (road != std::string::npos && std::sscanf(log.c_str() + road, "\nroad: bot taps=%d fans=%d", &counts.taps,
                                               &counts.roadFans) != 2)
    std::sscanf(log.c_str() + log.find(" fans=", road), " fans=%d", &counts.roadFans);
  return counts;
}

TEST_F(WorkoutRunTest, TheBotsTapsSpeedTheRoadAndItsFansAreCredited) {
  ASSERT_EQ(ExitCode(Wait(Spawn("12"))), 0) << Log();
  const std::string tapped = Log();
  const RoadCounts bot = ReadRoadCounts(tapped);
  // Three taps a second from the start of the game on, every one inside the road's tap area.
  EXPECT_GE(bot.taps, 30) << tapped;
  EXPECT_LE(bot.taps, 36) << tapped;
  EXPECT_THAT(tapped, HasSubstr("touch: played=" + std::to_string(bot.taps) + " on-ui=0 "));
  EXPECT_GT(bot.fans, 0) << tapped;
  EXPECT_EQ(bot.fans, bot.roadFans);
  // A fresh save earns only from the fans: one product of the first level each.
  EXPECT_GT(bot.soft, 0);
  EXPECT_EQ(bot.boosts, 0);

  // Without taps the same road credits fewer fans in the same time.
  fs::remove_all(data_);
  const fs::path script = dir_ / "nothing.json";
  std::ofstream(script) << "[]";
  ASSERT_EQ(ExitCode(Wait(Spawn("12", false, {"--script", script.string()}))), 0) << Log();
  const RoadCounts idle = ReadRoadCounts(Log());
  EXPECT_EQ(idle.taps, -1) << Log();
  EXPECT_EQ(idle.fans, idle.roadFans);
  EXPECT_LT(idle.fans, bot.fans) << Log();
  EXPECT_LT(idle.soft, bot.soft);
}

// The economy's counts as the summary line ends with them and as the economy line has them.
struct EconomyCounts {
  int level = -1, levelUps = -1, world = -1;
  double offline = -1;
  std::string line;  // the economy line, without its name
};

EconomyCounts ReadEconomyCounts(const std::string& log) {
  EconomyCounts counts;
  const std::size_t summary = log.find(" level=", log.find("summary: "));
  if (summary != std::string::npos)
    std::sscanf(log.c_str() + summary, " level=%d levelups=%d world=%d offline=%lf", &counts.level, &counts.levelUps,
                &counts.world, &counts.offline);
  const std::size_t economy = log.find("\neconomy: ");
  if (economy != std::string::npos) {
    const std::size_t start = economy + std::string("\neconomy: ").size();
    counts.line = log.substr(start, log.find('\n', start) - start);
  }
  return counts;
}

TEST_F(WorkoutRunTest, TimeAwayIsPaidAtTheStartWithinItsCap) {
  // A new save: nothing was stored before, so nothing is paid; the level is shown from 1.
  ASSERT_EQ(ExitCode(Wait(Spawn("3"))), 0) << Log();
  EconomyCounts first = ReadEconomyCounts(Log());
  EXPECT_EQ(first.level, 1 + first.levelUps) << Log();
  EXPECT_EQ(first.world, 0);
  EXPECT_EQ(first.offline, 0) << Log();
  EXPECT_THAT(first.line, HasSubstr(" offline=-"));

  struct Case {
    const char* minutes;
    int fromSeconds, toSeconds;  // paid through the popup; 0: no popup
  };
  // The absence runs until the start pays it, a second or so after the boot; the authored cap is eight
  // hours; a fraction of a minute counts.
  const std::vector<Case> cases = {{"30", 1800, 1802}, {"600", 28800, 28800}, {"1.5", 90, 92}, {"0", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--away-minutes ") + c.minutes);
    ASSERT_EQ(ExitCode(Wait(Spawn("3", false, {"--away-minutes", c.minutes}))), 0) << Log();
    const EconomyCounts counts = ReadEconomyCounts(Log());
    int paid = 0;
    const std::size_t field = counts.line.find(" offline=");
    ASSERT_NE(field, std::string::npos) << Log();
    std::sscanf(counts.line.c_str() + field, " offline=%ds/", &paid);
    EXPECT_GE(paid, c.fromSeconds) << counts.line;
    EXPECT_LE(paid, c.toSeconds) << counts.line;
    if (c.toSeconds == 0)
      EXPECT_EQ(counts.offline, 0) << "the clock goes on from the last run's quit: nothing away";
    else
      EXPECT_GT(counts.offline, 0) << Log();
  }
}

TEST_F(WorkoutRunTest, StopsBeforePlayingWhenTheStoreCannotBeSaved) {
  ASSERT_EQ(ExitCode(Wait(Spawn("2"))), 0) << Log();
  const fs::path file = data_ / PrefStore::kFileName;
  const auto saved = fs::file_size(file);
  const bool root = geteuid() == 0;
  // As "nobody" root's folder and file are read-only already; otherwise the bits do it.
  if (!root) {
    fs::permissions(file, static_cast<fs::perms>(0444));
    fs::permissions(data_, static_cast<fs::perms>(0555));
  }
  const int status = Wait(Spawn("2", true));
  fs::permissions(data_, static_cast<fs::perms>(0755));
  fs::permissions(file, static_cast<fs::perms>(0644));
  if (ExitCode(status) == kExecFailed) GTEST_SKIP() << "the main job cannot be started without root here";
  const std::string log = Log();
  EXPECT_EQ(ExitCode(status), 1) << log;
  EXPECT_THAT(log, HasSubstr("cannot save in " + data_.string()));
  EXPECT_THAT(log, HasSubstr("stopping before play"));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("summary:")));
  // The intact store was left exactly as it was, not moved aside or replaced.
  EXPECT_EQ(fs::file_size(file), saved);
  EXPECT_EQ(Inspect().runs, 1);
}

TEST_F(WorkoutRunTest, ContinuesTheClockOfAnOldClockFileOnce) {
  // Earlier versions kept the clock in its own file, as 100 ns ticks since 1970.
  constexpr long long kOldClockMs = 1'893'456'000'000;  // 2030-01-01 00:00:00 UTC
  fs::create_directories(data_);
  std::ofstream(data_ / "workout_run.clock") << kOldClockMs * 10'000 << "\n";
  ASSERT_EQ(ExitCode(Wait(Spawn("2"))), 0) << Log();
  EXPECT_THAT(Log(), HasSubstr("continuing the clock of workout_run.clock"));
  EXPECT_EQ(Inspect().clockMs, kOldClockMs + 2'000);
  EXPECT_FALSE(fs::exists(data_ / "workout_run.clock"));
  ASSERT_EQ(ExitCode(Wait(Spawn("2"))), 0) << Log();
  EXPECT_EQ(Inspect().clockMs, kOldClockMs + 4'000);
}

TEST_F(WorkoutRunTest, KilledRunsLeaveAWholeStoreWhoseCountersAndClockOnlyMoveOnTogether) {
  std::uint32_t seed = 20240601;
  if (const char* text = std::getenv("TV_CRASH_SEED")) seed = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (TV_CRASH_SEED repeats a run)");

  // One clean run sets the time scale for the kills.
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = Spawn();
  ASSERT_GT(pid, 0);
  int status = Wait(pid);
  const double cleanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(ExitCode(status), 0) << Log();
  Saved last = Inspect();
  ASSERT_EQ(last.runs, 1);
  ASSERT_GT(last.clockMs, 0);

  std::mt19937 random(seed);
  std::uniform_real_distribution<double> early(0.0, 0.005), anywhere(0.0, 1.1 * cleanSeconds);
  std::bernoulli_distribution inFirstMilliseconds(0.25);
  int progressed = 0, finished = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    const double delay = inFirstMilliseconds(random) ? early(random) : anywhere(random);
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay * 1000) + " ms");
    pid = Spawn();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    ::kill(pid, SIGKILL);
    status = Wait(pid);
    if (WIFEXITED(status)) {
      // The run ended before the kill came: it must have ended well.
      ASSERT_EQ(WEXITSTATUS(status), 0) << Log();
      ++finished;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }

    const Saved now = Inspect();
    ASSERT_FALSE(HasFailure()) << Log();
    EXPECT_GE(now.runs, last.runs);
    EXPECT_GE(now.clockMs, last.clockMs);
    // A save of a new run holds its clock too, and its clock comes only with it.
    EXPECT_EQ(now.runs > last.runs, now.clockMs > last.clockMs)
        << "runs " << last.runs << " -> " << now.runs << ", clock " << last.clockMs << " -> " << now.clockMs;
    ASSERT_FALSE(HasFailure()) << Log();
    if (now.runs > last.runs) ++progressed;
    last = now;
  }
  // The kills must have hit runs that had saved, or nothing above was tried.
  EXPECT_GT(progressed - finished, 0) << progressed << " runs saved, " << finished << " finished";

  // A clean run afterwards continues the last save.
  pid = Spawn();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(ExitCode(Wait(pid)), 0) << Log();
  EXPECT_THAT(Log(), HasSubstr("summary: run=" + std::to_string(last.runs + 1) + " "));
  const Saved end = Inspect();
  EXPECT_EQ(end.runs, last.runs + 1);
  EXPECT_EQ(end.clockMs, last.clockMs + 60'000);
}

}  // namespace
