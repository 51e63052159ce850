// The file manager: writes through temporary siblings, reads, their JSON
// forms, and the operation's states as the caller sees them through its
// callbacks, frame by frame on the gated worker pool.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/execution/standard_errors.hpp"
#include "framework/files/file_errors.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/files/temporary_file.hpp"
#include "framework/tests/files_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using State = FileManager::OperationState;

// Callers receive only an IHandle, so the tests cast to OperationBase to read the state. The
// result is null when the handle is of another kind, and the tests dereference it directly.
std::shared_ptr<FileManager::OperationBase> AsOperation(const std::shared_ptr<IHandle>& handle) {
  return std::dynamic_pointer_cast<FileManager::OperationBase>(handle);
}

class FileManagerTest : public FilesTest {
 protected:
  // Runs the workers of the posted file work without reporting yet (the
  // first half of a frame).
  void RunWorkers() { engine().Workers().RunGated(); }

  // Recorder for the operation a test is mainly about. Tests that follow several operations make
  // further Outcomes, so that the order of reports within each recorder belongs to one operation.
  Outcomes outcomes;
};

TEST_F(FileManagerTest, AWriteMakesMissingFoldersAndReportsInTheNextFrame) {
  const SystemPath target = scratch.At("a/b/c/save.txt");
  // The last argument makes the operation persistent. With false, a Cycle() lets it go even when
  // it has not been reported; the release test further down shows both cases side by side.
  auto handle = files->WriteFile(target, platform::ToBytes("new"), outcomes.Write(), false);
  EXPECT_EQ(AsOperation(handle)->State(), State::Active);
  EXPECT_THAT(outcomes.reports, IsEmpty()) << "never inside the call";
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("complete"));
  EXPECT_EQ(ReadText(target.pathString()), "new");
  EXPECT_THAT(scratch.Files(), ElementsAre("a/b/c/save.txt")) << "no temporary file is left";
  // A reported operation is released within the frame of its report, so the count is back at 0
  // without a Cycle(). Only the handle held here still keeps the state readable.
  EXPECT_EQ(AsOperation(handle)->State(), State::Released);
  EXPECT_EQ(files->OpenOperationCount(), 0);
}

TEST_F(FileManagerTest, AWriteReplacesAnExistingFileWhole) {
  // The old content is far longer than the new: writing 5 bytes over 10000 in place, without
  // truncating, would leave 9995 old bytes behind and the comparison below would fail.
  WriteText(scratch.path() / "save.txt", std::string(10000, 'o'));
  files->WriteFile(scratch.At("save.txt"), platform::ToBytes("short"), outcomes.Write(), false);
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("complete"));
  EXPECT_EQ(ReadText(scratch.path() / "save.txt"), "short");
  EXPECT_THAT(scratch.Files(), ElementsAre("save.txt"));
}

TEST_F(FileManagerTest, CancellingBeforeTheWorkerRunsReportsOnlyTheCancellation) {
  WriteText(scratch.path() / "save.txt", "old");
  auto handle = files->WriteFile(scratch.At("save.txt"), platform::ToBytes("new"), outcomes.Write(), false);
  EXPECT_TRUE(handle->Cancel());
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel")) << "at once, on the cancelling thread";
  EXPECT_FALSE(handle->Cancel()) << "a second cancel answers false";
  // The worker's job was already posted when the cancel came. The first frame gives it the chance
  // to run, the second would show an outcome that arrives late.
  Frame(), Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
  EXPECT_EQ(ReadText(scratch.path() / "save.txt"), "old");
  EXPECT_THAT(scratch.Files(), ElementsAre("save.txt"));
  EXPECT_EQ(AsOperation(handle)->State(), State::Cancelled);
  EXPECT_EQ(files->OpenOperationCount(), 1) << "kept until the manager lets its operations go";
  // Unlike a reported operation, a cancelled one stays counted. The cycle moves it from Cancelled
  // to Released, and that step must not call the callbacks again.
  Cycle();
  EXPECT_EQ(files->OpenOperationCount(), 0);
  EXPECT_EQ(AsOperation(handle)->State(), State::Released);
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel")) << "released without another report";
}

TEST_F(FileManagerTest, ACancelOnceTheWorkerHasFinishedAnswersFalseAndTheOutcomeStillComes) {
  auto write = files->WriteFile(scratch.At("save.txt"), platform::ToBytes("new"), outcomes.Write(), false);
  Outcomes reads;
  WriteText(scratch.path() / "in.txt", "data");
  auto read = files->ReadFile(scratch.At("in.txt"), reads.Read(), false);
  // Only the first half of a frame runs, which opens the gap this test is about: the state is
  // Complete, yet no callback has been called. A cancel is refused from here on, although the
  // caller has heard nothing.
  RunWorkers();
  EXPECT_EQ(AsOperation(write)->State(), State::Complete);
  EXPECT_EQ(AsOperation(read)->State(), State::Complete);
  EXPECT_FALSE(write->Cancel());
  EXPECT_FALSE(read->Cancel());
  EXPECT_THAT(outcomes.reports, IsEmpty());
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("complete"));
  EXPECT_THAT(reads.reports, ElementsAre("complete:data"));
  EXPECT_EQ(ReadText(scratch.path() / "save.txt"), "new");
  EXPECT_FALSE(write->Cancel()) << "after the report too";
  EXPECT_THAT(outcomes.reports, ElementsAre("complete"));
}

TEST_F(FileManagerTest, AnOutcomeThatRunsAfterItsOperationEndedIsDroppedQuietly) {
  WriteText(scratch.path() / "in.txt", "data");
  auto handle = files->ReadFile(scratch.At("in.txt"), outcomes.Read(), false);
  EXPECT_TRUE(handle->Cancel());
  // Calling Execute by hand plays the part of a queued outcome that arrives after the operation
  // has ended. The first call finds it cancelled and makes the manager drop it; the second finds
  // it already dropped.
  auto operation = AsOperation(handle);
  EXPECT_NO_THROW(operation->Execute()) << "no 'Operation is in an unexpected state'";
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
  EXPECT_EQ(files->OpenOperationCount(), 0) << "let go by its manager";
  EXPECT_NO_THROW(operation->Execute());
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
}

TEST_F(FileManagerTest, ReleasingTheManagersOperationsCancelsWhatHasNotBeenReported) {
  Outcomes kept;
  Outcomes finished;
  auto pending = files->WriteFile(scratch.At("pending.txt"), platform::ToBytes("p"), outcomes.Write(), false);
  // The only persistent operation of the three. It has reached the same point as the pending one
  // when the cycle comes, so persistence alone decides that it goes on to report.
  auto persistent = files->WriteFile(scratch.At("kept.txt"), platform::ToBytes("k"), kept.Write(), true);
  RunWorkers();  // both have finished on the worker, neither is reported
  // Posted after RunWorkers, so its worker has not started when the cycle comes. Moved above that
  // call, it would only repeat the pending case.
  auto waiting = files->WriteFile(scratch.At("waiting.txt"), platform::ToBytes("w"), finished.Write(), false);
  Cycle();  // deactivation lets the non-persistent ones go
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel")) << "its outcome was still queued";
  EXPECT_THAT(finished.reports, ElementsAre("cancel")) << "its worker had not run";
  EXPECT_THAT(kept.reports, IsEmpty());
  Frame(), Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
  EXPECT_THAT(finished.reports, ElementsAre("cancel"));
  EXPECT_THAT(kept.reports, ElementsAre("complete"));
  // Only waiting.txt can be expected to be absent: the worker for pending.txt had finished before
  // its operation was cancelled.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "waiting.txt"));
}

TEST_F(FileManagerTest, ShuttingDownCancelsThePersistentOnes) {
  files->WriteFile(scratch.At("kept.txt"), platform::ToBytes("k"), outcomes.Write(), true);
  // Persistence outlasts a Cycle(), but not a cycle in which nobody acquires the manager again.
  // The cancellation is reported during this call, before any frame.
  initialiser.RunCycle();  // the file manager is not acquired again
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
}

TEST_F(FileManagerTest, ReadsReportTheBytesOrTellMissingFilesFromOtherErrors) {
  // The length is given because a string built from the bare literal would stop at the embedded
  // zero byte. The expected report needs it too: 9 characters of "complete:" and 3 bytes of
  // content make 12.
  WriteText(scratch.path() / "in.bin", std::string("a\0b", 3));
  // A folder under a file's name exists but cannot be read as a file, which gives an error other
  // than a missing file.
  std::filesystem::create_directories(scratch.path() / "folder.txt");
  Outcomes present, missingFile, missingFolder, folder;
  files->ReadFile(scratch.At("in.bin"), present.Read(), false);
  files->ReadFile(scratch.At("nothing.txt"), missingFile.Read(), false);
  files->ReadFile(scratch.At("no/such/nothing.txt"), missingFolder.Read(), false);
  files->ReadFile(scratch.At("folder.txt"), folder.Read(), false);
  Frame();
  EXPECT_THAT(present.reports, ElementsAre(std::string("complete:a\0b", 12)));
  // Missing files and missing folders arrive through the failed callback, with the exception
  // wrapped in an ExceptionError. Other errors, like the folder below, arrive through the
  // exception callback instead. The assertion stops the test before the error is used.
  ASSERT_THAT(missingFile.reports, ElementsAre("failed"));
  auto wrapped = std::dynamic_pointer_cast<ExceptionError>(missingFile.error);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_THROW(std::rethrow_exception(wrapped->exception), NotFoundException);
  EXPECT_EQ(MessageOf(wrapped->exception), "Could not find file '" + scratch.At("nothing.txt").pathString() + "'.");
  ASSERT_THAT(missingFolder.reports, ElementsAre("failed"));
  // Both missing cases report "failed"; only the type of the wrapped exception tells a missing
  // folder from a missing file.
  EXPECT_THROW(std::rethrow_exception(std::dynamic_pointer_cast<ExceptionError>(missingFolder.error)->exception),
               DirectoryNotFoundException);
  EXPECT_THAT(folder.reports, ElementsAre("exception")) << "not a missing file: another error";
}

TEST_F(FileManagerTest, JsonFilesRoundTripAndTextThatDoesNotParseIsAnException) {
  const std::vector<std::string> scores = {"one", "two"};
  Outcomes wrote;
  files->WriteJsonFile(scratch.At("scores.json"), scores, wrote.JsonWrite());
  // The write has to finish before the read of the same file is posted, so it gets a frame of its
  // own.
  Frame();
  EXPECT_THAT(wrote.reports, ElementsAre("complete"));
  EXPECT_EQ(ReadText(scratch.path() / "scores.json"), R"(["one","two"])");
  // Turns the parsed value into text the recorder can append to its report: {"one", "two"} becomes
  // "one;two;".
  auto show = [](const std::vector<std::string>& values) {
    std::string text;
    for (const auto& value : values) text += value + ";";
    return text;
  };
  files->ReadJsonFile(scratch.At("scores.json"), outcomes.Json<std::vector<std::string>>(show));
  // The array breaks off after its comma, so reading the bytes succeeds and only the parsing
  // fails.
  WriteText(scratch.path() / "broken.json", "[\"one\",");
  Outcomes broken;
  files->ReadJsonFile(scratch.At("broken.json"), broken.Json<std::vector<std::string>>(show));
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("complete:one;two;"));
  EXPECT_THAT(broken.reports, ElementsAre("exception"));
  EXPECT_THROW(std::rethrow_exception(broken.exception), JsonException);
}

TEST_F(FileManagerTest, AWriteThatFailsReportsTheErrorAndLeavesNoTemporaryFile) {
  // The target holds a folder of its own, so it can neither be replaced by a file nor be removed
  // as an empty folder. The write must fail at its last step, when a temporary file may already
  // exist.
  std::filesystem::create_directories(scratch.path() / "taken" / "inside");  // the target is a folder
  files->WriteFile(scratch.At("taken"), platform::ToBytes("new"), outcomes.Write(), false);
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("exception"));
  EXPECT_THAT(scratch.Files(), IsEmpty());
  EXPECT_TRUE(std::filesystem::is_directory(scratch.path() / "taken" / "inside"));
}

TEST_F(FileManagerTest, ACallbackThatThrowsKeepsItsOperationUntilTheManagerLetsGo) {
  // The completion callback throws, so the operation never gets past its report. It therefore
  // stays counted after the frame, where a normal write would have brought the count to 0.
  auto operation = std::make_shared<DefaultAsynchronousOperation<>>([] { throw InvalidOperationException("caller"); });
  files->WriteFile(scratch.At("save.txt"), platform::ToBytes("x"), operation, false);
  Frame();
  EXPECT_EQ(files->OpenOperationCount(), 1);
  Cycle();
  EXPECT_EQ(files->OpenOperationCount(), 0);
}

TEST_F(FileManagerTest, AnOperationNeedsItsCallbacks) {
  // The null callbacks are refused inside the call, before the operation is counted, so the caller
  // has nothing to clean up.
  EXPECT_THROW(files->WriteFile(scratch.At("a"), {}, nullptr, false), ArgumentNullException);
  EXPECT_THROW(files->ReadFile(scratch.At("a"), nullptr, false), ArgumentNullException);
  EXPECT_EQ(files->OpenOperationCount(), 0);
}

TEST_F(FileManagerTest, ATemporarySiblingNeverTakesAnExistingName) {
  WriteText(scratch.path() / "save.txt.1", "someone else's");
  // The first two draws give the taken name and the third a free one. A fourth draw would make
  // at() throw, so drawing too often also fails the test.
  std::vector<SystemPath> names = {scratch.At("save.txt.1"), scratch.At("save.txt.1"), scratch.At("save.txt.2")};
  std::size_t drawn = 0;
  TemporaryFile temporary(scratch.At("save.txt"), [&] { return names.at(drawn++); });
  temporary.Write(platform::AsBytes("mine"));
  EXPECT_THAT(scratch.Files(), ElementsAre("save.txt.1")) << "nothing is named before the content is whole";
  EXPECT_EQ(temporary.Publish().pathString(), scratch.At("save.txt.2").pathString());
  EXPECT_EQ(drawn, 3u) << "drawn again while taken";
  EXPECT_EQ(ReadText(scratch.path() / "save.txt.1"), "someone else's");
  EXPECT_EQ(ReadText(scratch.path() / "save.txt.2"), "mine");
  // Discard removes the file this object published and leaves the other sibling alone, although
  // its name was drawn first.
  temporary.Discard();
  EXPECT_THAT(scratch.Files(), ElementsAre("save.txt.1"));
}

}  // namespace
}  // namespace tv::framework::testing
