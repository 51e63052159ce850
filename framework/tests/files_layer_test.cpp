// The file layer: whole files, copies, moves and replaces, attributes, and
// folder listings with patterns and search options.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/files/directory.hpp"
#include "framework/files/file.hpp"
#include "framework/files/file_errors.hpp"
#include "framework/files/path_component.hpp"
#include "framework/tests/files_fixture.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Works on a scratch folder directly, without an application or managers.
class FileLayerTest : public ::testing::Test {
 protected:
  SystemPath At(const std::string& relative) const { return scratch.At(relative); }
  // Keeps the order it is given and does not sort, so the ElementsAre checks on listings also pin
  // the order in which Directory returns its paths.
  std::vector<std::string> Names(const std::vector<SystemPath>& paths) const {
    std::vector<std::string> names;
    for (const SystemPath& path : paths) {
      names.push_back(std::filesystem::relative(path.pathString(), scratch.path()).string());
    }
    return names;
  }

  ScratchFolder scratch;
};

TEST_F(FileLayerTest, WholeFilesAreWrittenTruncatedAppendedAndRead) {
  File::WriteAllText(At("a.txt"), "first line that is long");
  // Shorter than the first text on purpose: without truncation the tail of the longer line would
  // remain after "short".
  File::WriteAllText(At("a.txt"), "short");
  File::AppendAllText(At("a.txt"), "+more");
  EXPECT_EQ(File::ReadAllText(At("a.txt")), "short+more");
  // The length is spelled out because the data begins with a zero byte; taken as a plain C string
  // it would be empty.
  File::WriteAllBytes(At("b.bin"), platform::AsBytes(std::string_view("\0\1\2", 3)));
  EXPECT_EQ(File::ReadAllBytes(At("b.bin")), platform::Bytes({0, 1, 2}));
  EXPECT_TRUE(File::Exists(At("a.txt")));
  EXPECT_FALSE(File::Exists(At("missing.txt")));
  std::filesystem::create_directories(scratch.path() / "folder");
  EXPECT_FALSE(File::Exists(At("folder"))) << "a folder is not a file";
}

TEST_F(FileLayerTest, TextIsUtf8UnlessAByteOrderMarkSaysOtherwise) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // In order: no mark, the UTF-8 mark, UTF-16 little and big endian, UTF-32 little and big endian.
  // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, so the longer mark has
  // to be tried first; otherwise "h" would come back with zero characters around it. Lengths are
  // given where the bytes contain zeros.
  const Case cases[] = {
      {"plain \xC3\xA9", "plain \xC3\xA9"},
      {"\xEF\xBB\xBFmarked", "marked"},
      {std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
      {std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9"},
      {std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
      {std::string("\0\0\xFE\xFF\0\0\0h", 8), "h"},
  };
  for (const Case& c : cases) {
    WriteText(scratch.path() / "t.txt", c.bytes);
    EXPECT_EQ(File::ReadAllText(At("t.txt")), c.text);
  }
  File::WriteAllText(At("w.txt"), "\xC3\xA9");
  // Read back as raw bytes, since ReadAllText drops a mark and would hide one that had been
  // written.
  EXPECT_EQ(ReadText(scratch.path() / "w.txt"), "\xC3\xA9") << "written without a mark";
}

// Two cases are kept apart: the folder exists but the file does not, and the folder itself is
// missing. Each has its own exception type and message, and both messages carry the full path.
TEST_F(FileLayerTest, MissingFilesAndFoldersRaiseThePlatformsNotFoundKinds) {
  const std::string file = At("none.txt").pathString();
  EXPECT_THROW_KIND_MSG(File::ReadAllBytes(At("none.txt")), tv::FileNotFoundException,
                        "Could not find file '" + file + "'.");
  const std::string deep = At("no/none.txt").pathString();
  EXPECT_THROW_KIND_MSG(File::ReadAllText(At("no/none.txt")), DirectoryNotFoundException,
                        "Could not find a part of the path '" + deep + "'.");
  EXPECT_THROW(File::WriteAllText(At("no/none.txt"), "x"), DirectoryNotFoundException);
  // Delete accepts a missing file, but a missing parent folder is still an error, as the next line
  // shows.
  EXPECT_NO_THROW(File::Delete(At("none.txt"))) << "deleting a missing file is no error";
  EXPECT_THROW(File::Delete(At("no/none.txt")), DirectoryNotFoundException);
  EXPECT_THROW(File::OpenRead(At("none.txt")), tv::FileNotFoundException);
}

// The unqualified FileNotFoundException is the file layer's type, which also carries the file
// name. The test above writes tv::FileNotFoundException for the other one; mixing them up would
// make a catch clause miss.
TEST_F(FileLayerTest, CopyAndTheAttributeCallsRaiseTheFileLayersOwnNotFoundError) {
  const std::string missing = At("none.txt").pathString();
  try {
    File::Copy(At("none.txt"), At("copy.txt"), true);
    // Without this line a Copy that returned normally would pass the test, since the checks sit in
    // the catch block.
    ADD_FAILURE() << "no error";
  } catch (const FileNotFoundException& error) {
    EXPECT_EQ(std::string(error.what()), "Could not find file '" + missing + "'.");
    EXPECT_EQ(error.FileName(), missing);
  }
  EXPECT_THROW(File::GetAttributes(At("none.txt")), FileNotFoundException);
  EXPECT_THROW(File::SetAttributes(At("none.txt"), FileAttributes::ReadOnly), FileNotFoundException);
}

TEST_F(FileLayerTest, CopyOverwritesOnlyWhenAskedAndMoveNeverDoes) {
  File::WriteAllText(At("a.txt"), "a");
  File::WriteAllText(At("b.txt"), "b");
  EXPECT_THROW_KIND_MSG(File::Copy(At("a.txt"), At("b.txt"), false), IOException,
                        "The file '" + At("b.txt").pathString() + "' already exists.");
  // The refused copy must leave the target's content as it was, not merely raise the error.
  EXPECT_EQ(File::ReadAllText(At("b.txt")), "b");
  File::Copy(At("a.txt"), At("b.txt"), true);
  EXPECT_EQ(File::ReadAllText(At("b.txt")), "a");

  File::WriteAllText(At("c.txt"), "c");
  // Move takes no overwrite flag, so an existing target is always an error and keeps its content.
  EXPECT_THROW_KIND_MSG(File::Move(At("c.txt"), At("b.txt")), IOException,
                        "The file '" + At("b.txt").pathString() + "' already exists.");
  EXPECT_EQ(File::ReadAllText(At("b.txt")), "a");
  File::Move(At("c.txt"), At("d.txt"));
  EXPECT_FALSE(File::Exists(At("c.txt")));
  EXPECT_EQ(File::ReadAllText(At("d.txt")), "c");
}

TEST_F(FileLayerTest, ReplaceSwapsInTheSourceAndCanKeepTheOldContent) {
  File::WriteAllText(At("target"), "old");
  File::WriteAllText(At("source"), "new");
  // The source's content takes the target's place, the old content goes to the third path, and the
  // source name disappears. Without a third path the old content is dropped.
  File::Replace(At("source"), At("target"), At("target.bak"));
  EXPECT_EQ(File::ReadAllText(At("target")), "new");
  EXPECT_EQ(File::ReadAllText(At("target.bak")), "old");
  EXPECT_FALSE(File::Exists(At("source")));
  File::WriteAllText(At("source"), "newer");
  File::Replace(At("source"), At("target"));
  EXPECT_EQ(File::ReadAllText(At("target")), "newer");
  File::WriteAllText(At("source"), "x");
  // Replace needs an existing target; it does not fall back to a plain move.
  EXPECT_THROW(File::Replace(At("source"), At("missing")), tv::FileNotFoundException);
}

TEST_F(FileLayerTest, AttributesGoThroughTheMembersNames) {
  File::WriteAllText(At("plain.txt"), "x");
  File::WriteAllText(At(".hidden"), "x");
  // Normal is what comes back when no other attribute applies.
  EXPECT_EQ(File::GetAttributes(At("plain.txt")), FileAttributes::Normal);
  // Hidden is derived from the leading dot of the name; nothing was set on this file.
  EXPECT_EQ(File::GetAttributes(At(".hidden")), FileAttributes::Hidden);
  // Archive is accepted but not kept: ReadOnly and Archive go in, and ReadOnly alone comes back.
  // Code that compares attributes after setting them must allow for this.
  File::SetAttributes(At("plain.txt"), FileAttributes::ReadOnly | FileAttributes::Archive);
  EXPECT_EQ(File::GetAttributes(At("plain.txt")), FileAttributes::ReadOnly);
  // Setting replaces the earlier attributes rather than adding to them, so Normal takes ReadOnly
  // off again.
  File::SetAttributes(At("plain.txt"), FileAttributes::Normal);
  EXPECT_EQ(File::GetAttributes(At("plain.txt")), FileAttributes::Normal);

  std::filesystem::create_directories(scratch.path() / "folder");
  DirectoryInfo info(At("folder"));
  EXPECT_TRUE(info.Exists());
  EXPECT_EQ(info.Attributes(), FileAttributes::Directory);
  // Directory is part of what a folder reports, so it is passed along with ReadOnly and read back
  // with it.
  info.SetAttributes(FileAttributes::Directory | FileAttributes::ReadOnly);
  EXPECT_EQ(info.Attributes(), FileAttributes::Directory | FileAttributes::ReadOnly);
  info.SetAttributes(FileAttributes::Directory);
  EXPECT_FALSE(DirectoryInfo(At("none")).Exists());
  // Creating a DirectoryInfo for a missing path is no error; the exception comes when its
  // attributes are asked for.
  EXPECT_THROW(DirectoryInfo(At("none")).Attributes(), DirectoryNotFoundException);
  // Combined flags are written as their member names, joined with a comma and a space.
  EXPECT_EQ(platform::EnumToString(FileAttributes::ReadOnly | FileAttributes::Hidden), "ReadOnly, Hidden");
}

TEST_F(FileLayerTest, FoldersAreMadeWithTheirParentsAndDeletedEmptyOrWhole) {
  Directory::CreateDirectory(At("a/b/c"));
  Directory::CreateDirectory(At("a/b/c"));  // no error when it exists
  EXPECT_TRUE(Directory::Exists(At("a/b/c")));
  Directory::EnsureExists(At("e"));
  EXPECT_TRUE(Directory::Exists(At("e")));
  File::WriteAllText(At("a/b/c/f.txt"), "x");
  // Without the second argument Delete takes an empty folder and refuses one with content. Passing
  // true, as below, removes the whole tree.
  EXPECT_THROW_KIND_MSG(Directory::Delete(At("a/b/c")), IOException,
                        "Directory not empty : '" + At("a/b/c").pathString() + "'");
  Directory::Delete(At("e"));
  EXPECT_FALSE(Directory::Exists(At("e")));
  Directory::Delete(At("a"), true);
  EXPECT_FALSE(Directory::Exists(At("a")));
  // Unlike File::Delete on a missing file, deleting a missing folder raises an error.
  EXPECT_THROW(Directory::Delete(At("a")), DirectoryNotFoundException);
  File::WriteAllText(At("file"), "x");
  // A parent in the path is an ordinary file, so no folder can be made beneath it.
  EXPECT_THROW(Directory::CreateDirectory(At("file/sub")), IOException);
}

TEST_F(FileLayerTest, ListingsMatchPatternsInTheTopFolderOrTheWholeTree) {
  // The tree is three folders deep with both endings at several levels, so a search that stopped
  // at one level, or ignored the pattern, would return a different list.
  for (const char* file : {"a.txt", "b.log", "x/c.txt", "x/y/d.txt", "x/y/e.log", "x/y/z/f.txt"}) {
    WriteText(scratch.path() / file, "x");
  }
  const SystemPath root = At("");
  using Option = Directory::SearchOption;
  // Without a pattern and option, a listing takes every name but stays in the top folder.
  EXPECT_THAT(Names(Directory::GetFiles(root)), ElementsAre("a.txt", "b.log"));
  EXPECT_THAT(Names(Directory::GetDirectories(root)), ElementsAre("x"));
  EXPECT_THAT(Names(Directory::GetFiles(root, "*.txt", Option::TopDirectoryOnly)), ElementsAre("a.txt"));
  EXPECT_THAT(Names(Directory::GetFiles(root, "*.txt", Option::AllDirectories)),
              ElementsAre("a.txt", "x/c.txt", "x/y/d.txt", "x/y/z/f.txt"));
  // The "?" stands for one character, which fits both "b.log" and "e.log". The pattern is held
  // against the file's own name, not its relative path: "x/y/e.log" matches.
  EXPECT_THAT(Names(Directory::GetFiles(root, "?.log", Option::AllDirectories)), ElementsAre("b.log", "x/y/e.log"));
  EXPECT_THAT(Names(Directory::GetDirectories(root, "*", Option::AllDirectories)), ElementsAre("x", "x/y", "x/y/z"));
  // There is a folder "y", but it lies under "x", so a search of the top folder finds nothing and
  // returns an empty list, not an error.
  EXPECT_THAT(Names(Directory::GetDirectories(root, "y", Option::TopDirectoryOnly)), IsEmpty());
  // The cast makes a value that is neither of the two options used above; it must be refused
  // instead of being treated as one of them.
  EXPECT_THROW_KIND_MSG(Directory::GetFiles(root, "*", static_cast<Option>(2)), InvalidOperationException,
                        "Unexpected search option");
  EXPECT_THROW(Directory::GetFiles(At("none"), "*", Option::AllDirectories), DirectoryNotFoundException);
}

TEST_F(FileLayerTest, OutsideTextBecomesOnePathComponentOrIsRefused) {
  const SystemPath root = At("");
  EXPECT_EQ(AppendPathComponent(root, "Videos").pathString(), At("Videos").pathString());
  // Empty text and the two dot names would stay in place or climb, and "/" or "\" would add a
  // level. A backslash is refused although POSIX paths allow it in a name. The last entry needs
  // its length, as its zero byte would otherwise cut it to "a".
  for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                          std::string("..\\up"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(IsPlainPathComponent(bad)) << bad;
    // The check and the append have to agree: what IsPlainPathComponent turns down,
    // AppendPathComponent throws for.
    EXPECT_THROW(AppendPathComponent(root, bad), ArgumentException) << bad;
  }
  EXPECT_THROW_KIND_MSG(AppendPathComponent(root, "../../etc"), ArgumentException,
                        "Not a single path component: '../../etc'");
  // Eight characters pass and nine do not. Letters of either case and digits are accepted; a dot,
  // a space, a slash and the non-ASCII "é" are not, and neither is empty text.
  for (const char* good : {"mp4", "PNG", "a1", "12345678"}) EXPECT_TRUE(IsSafeExtension(good)) << good;
  for (const char* bad : {"", "123456789", "tar.gz", "m p4", "é", "../x"}) EXPECT_FALSE(IsSafeExtension(bad)) << bad;
}

}  // namespace
}  // namespace tv::framework::testing
