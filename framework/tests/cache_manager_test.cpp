// The download cache: one holder per file path, the others served first in
// first out, writes that keep the path until they report, cache file names,
// extraction of shipped assets, and the plain-callback adapters.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/cache/cache_manager.hpp"
#include "framework/tests/files_fixture.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/resources.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using FilePathPtr = std::shared_ptr<CacheManager::IFilePath>;

// Requests made through Ask go to the same folder with the same extension, so those that keep the
// default address compete for one path. The callback may run before Ask returns, which is why
// served and held are members and not results of the call.
class CacheManagerTest : public FilesTest {
 protected:
  CacheManagerTest() {
    Cycle([&](TestInitialiser& acquiring) { cache = &acquiring.Acquire<CacheManager>(); });
  }

  // A request that notes when it is served and keeps what it was given.
  std::shared_ptr<IHandle> Ask(const std::string& label, std::string_view url = "https://cdn.example/a.png") {
    return cache->GetPath("Images", url, [this, label](const FilePathPtr& file) {
      served.push_back(label);
      held[label] = file;
    }, "png");
  }

  CacheManager* cache = nullptr;
  std::vector<std::string> served;
  // Keeps each file object reachable after it is disposed, so a test can still read its path or
  // try to dispose it a second time. A label used twice replaces the earlier entry.
  std::map<std::string, FilePathPtr> held;
};

TEST_F(CacheManagerTest, TheFirstRequestHoldsThePathAtOnceAndTheOthersWaitInTurn) {
  EXPECT_EQ(Ask("first"), nullptr) << "served before the call returns, without a handle";
  EXPECT_THAT(served, ElementsAre("first"));
  auto second = Ask("second");
  auto third = Ask("third");
  auto fourth = Ask("fourth");
  EXPECT_NE(second, nullptr);
  EXPECT_THAT(served, ElementsAre("first"));
  EXPECT_EQ(Ask("elsewhere", "https://cdn.example/b.png"), nullptr) << "another path is free";
  // Dispose serves the next in line before it returns, so no frame is needed here. "elsewhere"
  // comes before "second" in the list because its own path was free when it asked.
  held["first"]->Dispose();
  EXPECT_THAT(served, ElementsAre("first", "elsewhere", "second"));
  held["second"]->Dispose();
  held["third"]->Dispose();
  EXPECT_THAT(served, ElementsAre("first", "elsewhere", "second", "third", "fourth"));
  held["fourth"]->Dispose();
  held["elsewhere"]->Dispose();
  EXPECT_EQ(cache->HeldPathCount(), 0u);
  // The path stays readable after Dispose. The file name is the digest of the address in 32
  // hexadecimal digits, followed by the extension.
  EXPECT_EQ(held["first"]->Path().pathString(),
            (scratch.path() / "Data" / "Images" / "FC39AC27B75A18C1C47CB266CD400FF5.png").string());
}

TEST_F(CacheManagerTest, PathsThatDifferOnlyInLetterCaseShareOneHolder) {
  std::vector<std::string> order;
  cache->GetPath("", scratch.At("Data/File.bin"), [&](const FilePathPtr& file) {
    order.push_back("upper");
    held["upper"] = file;
  });
  // The spelling differs in both the folder and the file name, yet this request gets a handle and
  // waits instead of becoming a second holder of the same file.
  EXPECT_NE(cache->GetPath("", scratch.At("data/file.BIN"), [&](const FilePathPtr&) { order.push_back("lower"); }),
            nullptr);
  held["upper"]->Dispose();
  EXPECT_THAT(order, ElementsAre("upper", "lower"));
}

TEST_F(CacheManagerTest, AWaitingRequestCanBeWithdrawnButAHolderCannot) {
  Ask("first");
  auto second = Ask("second");
  auto third = Ask("third");
  // Cancel succeeds only while the request is still waiting. Withdrawing the second one closes the
  // gap in the queue, so disposing the first goes straight on to the third.
  EXPECT_TRUE(second->Cancel());
  EXPECT_FALSE(second->Cancel()) << "it stands in no queue any more";
  held["first"]->Dispose();
  EXPECT_THAT(served, ElementsAre("first", "third")) << "a withdrawn request is never served";
  EXPECT_FALSE(third->Cancel()) << "a holder must dispose instead";
  // The refused Cancel left the third request as holder, so the fourth has to wait until that one
  // is disposed.
  auto fourth = Ask("fourth");
  held["third"]->Dispose();
  EXPECT_THAT(served, ElementsAre("first", "third", "fourth")) << "later requests do not wait for good";
}

TEST_F(CacheManagerTest, DisposingOrWritingTwiceIsRefused) {
  Ask("first");
  // A null operation is accepted when nobody needs the outcome. The file counts as being written
  // from this call on, before a single frame has run.
  held["first"]->WriteAndDispose(platform::ToBytes("x"), nullptr);
  EXPECT_THROW_KIND_MSG(held["first"]->WriteAndDispose(platform::ToBytes("y"), nullptr), InvalidOperationException,
                        "File is already being written");
  // The frame lets the write finish and dispose the file, which is why the refusal below gives a
  // different message from the one above.
  Frame();
  EXPECT_THROW_KIND_MSG(held["first"]->Dispose(), InvalidOperationException, "FilePath has already been disposed");
  Ask("again");
  held["again"]->Dispose();
  EXPECT_THROW_KIND_MSG(held["again"]->Dispose(), InvalidOperationException, "FilePath has already been disposed");
}

TEST_F(CacheManagerTest, AWriteHoldsThePathUntilItHasReportedWhateverItsOutcome) {
  Ask("writer");
  Ask("reader");
  EXPECT_FALSE(held["writer"]->Exists());
  Outcomes outcomes;
  // The write has been started but not finished when this returns, so the reader is still waiting.
  // The next frame reports the outcome and then hands over the path.
  held["writer"]->WriteAndDispose(platform::ToBytes("image"), outcomes.Write());
  EXPECT_THAT(served, ElementsAre("writer")) << "held while the write runs";
  Frame();
  EXPECT_THAT(outcomes.reports, ElementsAre("complete"));
  EXPECT_THAT(served, ElementsAre("writer", "reader"));
  EXPECT_TRUE(held["reader"]->Exists());
  EXPECT_EQ(ReadText(held["reader"]->Path().pathString()), "image");

  // A write that fails lets go of the path too.
  std::filesystem::create_directories(scratch.path() / "Data" / "Blocked" / "x.bin" / "inside");
  // x.bin was created as a folder with another folder inside it, so writing a file of that name
  // must fail.
  cache->GetPath("", scratch.At("Data/Blocked/x.bin"), [&](const FilePathPtr& file) { held["blocked"] = file; });
  bool next = false;
  // This request disposes the file inside its own callback, so the path ends up free as soon as it
  // has been served.
  cache->GetPath("", scratch.At("Data/Blocked/x.bin"), [&](const FilePathPtr& file) {
    next = true;
    file->Dispose();
  });
  Outcomes failed;
  held["blocked"]->WriteAndDispose(platform::ToBytes("x"), failed.Write());
  Frame();
  EXPECT_THAT(failed.reports, ElementsAre("exception"));
  // The failure was reported as an exception, and the waiting request was served all the same. If
  // only successful writes let go, one bad file would block its path for good.
  EXPECT_TRUE(next);
  held["reader"]->Dispose();
}

TEST_F(CacheManagerTest, ShuttingDownCancelsTheHoldersWritesAndServesTheNextInLine) {
  Ask("writer");
  bool next = false;
  // The waiting request disposes in its callback because it is served during the shutdown, when
  // the test has no chance to step in.
  cache->GetPath("Images", std::string_view("https://cdn.example/a.png"), [&](const FilePathPtr& file) {
    next = true;
    file->Dispose();
  }, "png");
  Outcomes outcomes;
  held["writer"]->WriteAndDispose(platform::ToBytes("image"), outcomes.Write());
  // No frame runs between the write and this cycle, so the write is still pending when the
  // shutdown starts. Both the cancel report and the service of the next request happen before
  // RunCycle returns.
  initialiser.RunCycle();  // neither manager is acquired again
  EXPECT_THAT(outcomes.reports, ElementsAre("cancel"));
  EXPECT_TRUE(next);
}

TEST_F(CacheManagerTest, FileNamesAreTheDigestOfTheAsciiAddressWithASafeExtension) {
  // The digest covers the address alone; an extension is added behind it and leaves the first 32
  // characters unchanged.
  EXPECT_EQ(CacheManager::GetFilename("http://example.com/a.png"), "B876851593B9E119ED73F38561576BDA");
  EXPECT_EQ(CacheManager::GetFilename("http://example.com/a.png", "png"), "B876851593B9E119ED73F38561576BDA.png");
  EXPECT_EQ(CacheManager::GetFilename("http://example.com/\xC3\xA9.png"), "5A2E7348AD3BC4938EB65CCD4862703D")
      << "a character outside ASCII counts as '?'";
  // One '?' stands for a whole character, not for each of its bytes: two bytes in the address
  // above and four in this one lead to the same digest. Addresses that differ only in such
  // characters therefore share a file name.
  EXPECT_EQ(CacheManager::GetFilename("http://example.com/\xF0\x9F\x98\x80.png"), "5A2E7348AD3BC4938EB65CCD4862703D");
  // An unsuitable extension is dropped altogether, not repaired: path separators, inner dots,
  // eleven characters and a blank all leave the bare digest.
  for (const char* unsafe : {"../../x", "png/..", "tar.gz", "waytoolong1", " "}) {
    EXPECT_EQ(CacheManager::GetFilename("http://example.com/a.png", unsafe), "B876851593B9E119ED73F38561576BDA")
        << unsafe;
  }
  const std::string name = CacheManager::GetFilename("anything at all", "mp4");
  // 32 digits and the four characters of ".mp4" make 36, so the first character that is not a
  // hexadecimal digit is the dot at index 32.
  EXPECT_EQ(name.size(), 36u);
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), 32u);
}

TEST_F(CacheManagerTest, ShippedTextAssetsAreCopiedOnceAndNeverOverwritten) {
  auto shipped = std::make_shared<platform::MemorySource>("shipped");
  shipped->Add("CacheAssets/Welcome.txt", "hello").Add("CacheAssets/Rules.json", "{}").Add("Other/Skip.txt", "no");
  engine().GetResources().AddSource(shipped);
  cache->ExtractAssets("Shipped", "CacheAssets");
  Frame();
  // Copies lose their extension, so Welcome.txt becomes Welcome, and assets outside the named
  // folder are left alone.
  EXPECT_THAT(scratch.Files(), ElementsAre("Data/Shipped/Rules", "Data/Shipped/Welcome"));
  EXPECT_EQ(ReadText(scratch.path() / "Data" / "Shipped" / "Welcome"), "hello");
  // The text now differs from the shipped one, so a second extraction that wrote the file again
  // would show up below.
  WriteText(scratch.path() / "Data" / "Shipped" / "Welcome", "changed by the player");
  cache->ExtractAssets("Shipped", "CacheAssets");
  Frame();
  EXPECT_EQ(ReadText(scratch.path() / "Data" / "Shipped" / "Welcome"), "changed by the player");
  // The second extraction has to give its paths back too, even though it left the existing files
  // as they were.
  EXPECT_EQ(cache->HeldPathCount(), 0u);
}

TEST_F(CacheManagerTest, TheAdaptersLetGoOfThePathBeforeTheirCallbacks) {
  Ask("a");
  Ask("b");
  std::vector<std::string> notes;
  // The last argument decides whether success disposes the file. With false the path stays held,
  // which is what lets the next adapter dispose the same file without being refused.
  FilePathAsynchronousOperation<> kept(held["a"], [&] { notes.push_back("success"); },
                                       [&] { notes.push_back("failure"); }, false);
  kept.OnComplete();
  EXPECT_THAT(served, ElementsAre("a")) << "not disposed on success unless asked";
  // Disposing serves "b" first, so served.back() already reads "b" when the callback runs. The
  // other order would note "success:a".
  FilePathAsynchronousOperation<> released(held["a"], [&] { notes.push_back("success:" + served.back()); },
                                           nullptr, true);
  released.OnComplete();
  EXPECT_THAT(served, ElementsAre("a", "b"));
  // A cancel goes to the failure callback, and the count of 0 noted there shows that the path was
  // released beforehand. The success callback may be null, as it is not called here.
  FilePathAsynchronousOperation<platform::Bytes> failing(
      held["b"], nullptr, [&] { notes.push_back("failure:" + std::to_string(cache->HeldPathCount())); }, true);
  failing.OnCancel();
  EXPECT_THAT(notes, ElementsAre("success", "success:b", "failure:0"));
}

}  // namespace
}  // namespace tv::framework::testing
