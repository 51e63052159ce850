// A write that cannot finish: the process killed while the content is being
// written, and a folder the process may not write in. Either way the target
// keeps its old content whole and no temporary file is left behind. Both run
// in a child process (a death test), which shares the parent's folder through
// the environment.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/files/file_manager.hpp"
#include "framework/tests/files_fixture.hpp"

namespace tv::framework::testing {
namespace {

constexpr const char* kFolderVariable = "TV_INTERRUPTED_WRITE_FOLDER";

class FileManagerDeathTest : public FilesTest {
 protected:
  FileManagerDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // The parent's scratch folder, in the parent and in the child.
  std::filesystem::path SharedFolder() {
    if (const char* shared = std::getenv(kFolderVariable)) {
      // The child dies without its destructors: its own folder goes now.
      inChild = true;
      std::filesystem::remove_all(scratch.path());
      return shared;
    }
    ::setenv(kFolderVariable, scratch.path().c_str(), 1);
    return scratch.path();
  }
  ~FileManagerDeathTest() override {
    if (!inChild) ::unsetenv(kFolderVariable);
  }

  bool inChild = false;
};

TEST_F(FileManagerDeathTest, AWriteKilledWhileWritingLeavesTheOldContentAndNoTemporaryFile) {
  const std::filesystem::path folder = SharedFolder();
  const std::string old(100, 'o');
  if (!inChild) WriteText(folder / "save.txt", old);
  auto writeUntilKilled = [&] {
    // Growing any file past 1 MiB now kills the process (SIGXFSZ), in the middle of the write.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Outcomes outcomes;
    files->WriteFile(SystemPath((folder / "save.txt").string()), platform::Bytes(4 << 20, 'n'), outcomes.Write(),
                     false);
    Frame();
    std::_Exit(0);
  };
  EXPECT_EXIT(writeUntilKilled(), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadText(folder / "save.txt"), old);
  EXPECT_THAT(scratch.Files(), ElementsAre("save.txt"));
}

TEST_F(FileManagerDeathTest, AWriteIntoAReadOnlyFolderFailsAndLeavesTheOldContent) {
  const std::filesystem::path folder = SharedFolder();
  const std::filesystem::path locked = folder / "locked";
  if (!inChild) {
    WriteText(locked / "save.txt", "old");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all | std::filesystem::perms::group_all |
                                             std::filesystem::perms::others_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  auto writeRefused = [&] {
    // The super-user writes anywhere; the child gives that up first.
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
      std::_Exit(2);
    }
    Outcomes outcomes;
    files->WriteFile(SystemPath((locked / "save.txt").string()), platform::ToBytes("new"), outcomes.Write(), false);
    Frame();
    const bool refused = outcomes.reports.size() == 1 && outcomes.reports[0] == "exception" &&
                         MessageOf(outcomes.exception).find("denied") != std::string::npos;
    std::_Exit(refused ? 0 : 1);
  };
  EXPECT_EXIT(writeRefused(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadText(locked / "save.txt"), "old");
  EXPECT_THAT(scratch.Files(), ElementsAre("locked/save.txt"));
}

}  // namespace
}  // namespace tv::framework::testing
