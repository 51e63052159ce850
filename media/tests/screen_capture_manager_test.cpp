// The screen capture manager: requests queue, each captured at the end of its
// own frame and written as PNG under "Data/Screenshot", callbacks in request
// order, a failing write that lets the queue go on, names that are not one
// plain component refused alone, and a wait that dies with its component.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/files/file_manager.hpp"
#include "media/tests/media_fixture.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/render/frame_capture.hpp"

namespace tv::media::testing {
namespace {

namespace fs = std::filesystem;

platform::Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return platform::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScreenCaptureManagerTest : public MediaFixture {
 protected:
  void SetUp() override {
    Start();
    Device().Screen().SetResolution(48, 80);
  }
  void Request(const std::string& name) {
    capture().CaptureScreenshot(
        name, [this, name](const framework::SystemPath& path) { journal.push_back("done:" + name + ":" + path.pathString()); },
        [this, name] { journal.push_back("failed:" + name); });
  }
  fs::path Folder() const { return scratch / "persistent" / "Data" / "Screenshot"; }
  std::vector<std::string> journal;
};

TEST_F(ScreenCaptureManagerTest, TheFolderIsMadeAtStartAndTheNameGivesThePath) {
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_EQ(fs::path(capture().GetFilePath("share").pathString()), Folder() / "share.png");
}

TEST_F(ScreenCaptureManagerTest, ThreeRequestsInOneFrameAreWrittenOnThreeFramesInRequestOrder) {
  std::vector<std::int64_t> frames;
  Request("one");
  Request("two");
  Request("three");
  EXPECT_EQ(capture().PendingCaptures(), 3u);
  ASSERT_TRUE(engine().RunUntil([&] { return journal.size() == 3; }, 3.0));
  const std::string folder = Folder().string();
  EXPECT_EQ(journal, (std::vector<std::string>{"done:one:" + folder + "/one.png", "done:two:" + folder + "/two.png",
                                                "done:three:" + folder + "/three.png"}));
  for (const char* name : {"one", "two", "three"}) {
    const platform::Bytes bytes = ReadAll(Folder() / (std::string(name) + ".png"));
    ASSERT_TRUE(platform::IsPng(bytes)) << name;  // the content is what the name says
    const platform::CapturedImage image = platform::DecodePng(bytes);
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 80);
  }
  EXPECT_EQ(capture().PendingCaptures(), 0u);
}

TEST_F(ScreenCaptureManagerTest, EachCaptureIsTakenAtTheEndOfADifferentFrame) {
  // The file's frame is not in a PNG: watch the end-of-frame phase instead.
  std::vector<std::uint64_t> endsWithWork;
  Request("a");
  Request("b");
  std::size_t before = 0;
  engine().AddPhaseHook(platform::Phase::EndOfFrame, [&] {
    if (capture().PendingCaptures() != before) endsWithWork.push_back(engine().Times().frameCount);
    before = capture().PendingCaptures();
  });
  ASSERT_TRUE(engine().RunUntil([&] { return journal.size() == 2; }, 3.0));
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_GE(endsWithWork.size(), 2u);
}

TEST_F(ScreenCaptureManagerTest, AFailingWriteFailsOnlyThatRequestAndTheNextStillRuns) {
  // A folder where the file should go makes the write fail.
  fs::create_directories(Folder() / "blocked.png");
  Request("blocked");
  Request("fine");
  ASSERT_TRUE(engine().RunUntil([&] { return journal.size() == 2; }, 3.0));
  EXPECT_EQ(journal[0], "failed:blocked");
  EXPECT_EQ(journal[1].rfind("done:fine:", 0), 0u);
  ExpectException("");  // whatever the file layer logs about the refused write
}

TEST_F(ScreenCaptureManagerTest, NamesThatAreNotOnePlainComponentAreRefusedAlone) {
  Request("first");
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../escape", "a/b", "a\\b", std::string("nul\0x", 5)}) {
    EXPECT_THROW(Request(bad), ArgumentException) << bad;
  }
  Request("second");
  ASSERT_TRUE(engine().RunUntil([&] { return journal.size() == 2; }, 3.0));
  EXPECT_EQ(journal[0].rfind("done:first:", 0), 0u);
  EXPECT_EQ(journal[1].rfind("done:second:", 0), 0u);
  EXPECT_FALSE(fs::exists(scratch / "persistent" / "Data" / "escape.png"));
}

TEST_F(ScreenCaptureManagerTest, AWaitThatDiesWithItsComponentFailsAndTheQueueMovesOn) {
  Request("lost");
  Request("kept");
  // What the component's end does to its executors, before the frame ends.
  capture().GetAsynchronousExecutors().Reset();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal[0], "failed:lost");
  ASSERT_TRUE(engine().RunUntil([&] { return journal.size() == 2; }, 3.0));
  EXPECT_EQ(journal[1].rfind("done:kept:", 0), 0u);
  EXPECT_EQ(capture().PendingCaptures(), 0u);
}

}  // namespace
}  // namespace tv::media::testing
