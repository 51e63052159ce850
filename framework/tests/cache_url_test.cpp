// The names of downloaded media files: where a CacheUrl puts the complete
// file and the download in progress, what makes one valid, and finishing or
// clearing a download.
#include <filesystem>
#include <string>

#include "framework/cache/cache_url.hpp"
#include "framework/tests/files_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

class CacheUrlTest : public FilesTest {
 protected:
  // Builds the expected folder from the scratch path alone, without asking CacheUrl, so a wrong
  // location there cannot hide behind the same mistake here.
  std::filesystem::path Folder(const std::string& category) const {
    return scratch.path() / "Tarvolin" / "CacheUrl" / category;
  }
};

TEST_F(CacheUrlTest, AnEmptyAddressMakesAnEmptyInvalidObject) {
  // With an empty address the other arguments are not checked: "not valid!" as a category would
  // throw if an address came with it.
  for (const CacheUrl& empty : {CacheUrl(), CacheUrl(""), CacheUrl("", "not valid!", "")}) {
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Url(), "");
    EXPECT_EQ(empty.Extension(), "");
    EXPECT_FALSE(CacheUrl::Valid(&empty));
  }
  EXPECT_FALSE(CacheUrl::Valid(nullptr));
  EXPECT_TRUE(CacheUrl::Valid(std::make_unique<CacheUrl>("https://cdn.example/v.mp4").get()));
}

TEST_F(CacheUrlTest, CategoryAndIdAreLettersAndDigitsOnly) {
  const char* message = "Parameters 'category' and 'id' must be alpha-numeric strings";
  // The three cases fail for different reasons: a hyphen in the id, an empty category, and dots.
  // Refusing ".." also keeps a category from leading out of the cache folder.
  EXPECT_THROW_KIND_MSG(CacheUrl("https://cdn.example/v.mp4", "Videos", "intro-1"), ArgumentException, message);
  EXPECT_THROW_KIND_MSG(CacheUrl("https://cdn.example/v.mp4", "", "intro"), ArgumentException, message);
  EXPECT_THROW_KIND_MSG(CacheUrl("https://cdn.example/v.mp4", "..", "intro"), ArgumentException, message);
  // Category and id are fine here, so it is the address that is refused, with another exception
  // type.
  EXPECT_THROW(CacheUrl("not an address", "Videos", "intro"), UriFormatException);
}

TEST_F(CacheUrlTest, TheFilesLieUnderTheCategoryNamedByIdAndTheAddressesExtension) {
  // The query stays part of the address but has no say in the extension: "intro.mp4?v=2" gives
  // ".mp4". The download name adds ".dl" behind the complete name, so both files lie in one
  // folder.
  const CacheUrl url("https://cdn.example/promo/intro.mp4?v=2", "Promo", "Intro1");
  EXPECT_EQ(url.Url(), "https://cdn.example/promo/intro.mp4?v=2");
  EXPECT_EQ(url.Extension(), ".mp4");
  EXPECT_EQ(url.Path(), (Folder("Promo") / "Intro1.mp4").string());
  EXPECT_EQ(url.DownloadPath(), (Folder("Promo") / "Intro1.mp4.dl").string());
  EXPECT_EQ(url.FileUrl(), "file://" + (Folder("Promo") / "Intro1.mp4").string());

  // Without a category and id the file goes to "Internal" under a 32-character id derived from the
  // address.
  const CacheUrl internal("https://cdn.example/a b/clip");
  EXPECT_EQ(internal.Category(), "Internal");
  EXPECT_EQ(internal.Id(), CacheUrl::GetId("https://cdn.example/a b/clip"));
  EXPECT_EQ(internal.Id().size(), 32u);
  EXPECT_EQ(internal.Extension(), "") << "no extension in the path";
  EXPECT_EQ(internal.Path(), (Folder("Internal") / internal.Id()).string());

  // An escaped slash, too many characters, or nothing after the dot each cost the file its
  // extension; the name is then the id alone, with no stray dot.
  for (const char* odd : {"https://cdn.example/x.mp4%2F..%2F..%2Fevil", "https://cdn.example/x.toolongextension",
                          "https://cdn.example/x."}) {
    EXPECT_EQ(CacheUrl(odd, "A", "B").Extension(), "") << odd;
    EXPECT_EQ(CacheUrl(odd, "A", "B").Path(), (Folder("A") / "B").string()) << odd;
  }
}

TEST_F(CacheUrlTest, ADownloadIsMarkedCompleteOnlyWhenNothingIsInTheWay) {
  const CacheUrl url("https://cdn.example/intro.mp4", "Promo", "Intro");
  // With no download file there is nothing to finish, and both calls count that as success.
  EXPECT_TRUE(url.MarkComplete()) << "nothing to do";
  EXPECT_TRUE(url.ClearIncomplete());
  WriteText(url.DownloadPath(), "partial");
  EXPECT_TRUE(url.Incomplete());
  EXPECT_FALSE(url.Complete());
  EXPECT_TRUE(url.ClearIncomplete());
  EXPECT_FALSE(url.Incomplete());

  WriteText(url.DownloadPath(), "whole");
  // Finishing turns the download file into the complete one, so Incomplete() is false afterwards
  // without any clearing.
  EXPECT_TRUE(url.MarkComplete());
  EXPECT_TRUE(url.Complete());
  EXPECT_FALSE(url.Incomplete());
  EXPECT_EQ(ReadText(url.Path()), "whole");

  WriteText(url.DownloadPath(), "second");
  // A refused finish changes neither file: the complete one still reads "whole", and the new
  // download waits under its own name.
  EXPECT_FALSE(url.MarkComplete()) << "the complete file is there already";
  EXPECT_EQ(ReadText(url.Path()), "whole");
  EXPECT_EQ(ReadText(url.DownloadPath()), "second");
}

}  // namespace
}  // namespace tv::framework::testing
