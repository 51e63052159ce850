/*
 * Checks path values from construction to JSON: text is validated and normalised on the way in,
 * and operations on paths build new ones by the same rules. Absolute paths are resolved against
 * the current directory and made full again after each append, while relative ones keep their text
 * apart from the separators. The kind of a path counts too: it decides the type of a result, and
 * mixing kinds in a comparison throws. The test of the well-known folders replaces the application
 * that SystemPath asks and must clear it again before that application is destroyed.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <type_traits>
#include <unordered_set>

#include "framework/io/paths/project_paths.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/json/json_helper.hpp"
#include "platform/device/application.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework {
namespace {

namespace fs = std::filesystem;

// A relative path type with a separator of its own choosing.
class ColonPath final : public BaseRelativePath<ColonPath> {
 public:
  // Hands the separator to the base first, as the check in SetPathString needs it. The tests use
  // this to provoke the refusal of ':'.
  explicit ColonPath(std::string_view text) : BaseRelativePath(':') { SetPathString(text); }

 protected:
  // Lets operations written in the base class return a path of the derived type.
  ColonPath CreatePathFromString(std::string_view text) const override { return ColonPath(text); }
};

// Checked by the compiler: a path type that loses part of the required interface breaks the build,
// not a test run.
static_assert(IPathManipulation<SystemPath, SystemPath>);
static_assert(IPathManipulation<RelativePath, RelativePath>);
static_assert(IPathManipulation<ProjectRelativePath, ProjectRelativePath>);

std::string Cwd() { return fs::current_path().string(); }

using Paths = platform::testing::EngineFixture;

// For "/x/./y/../z//w/" the dot goes, y and ".." cancel out, the double separator shrinks to one
// and the trailing one stays: /x/z/w/. A ".." at the root has nothing to remove and is dropped.
TEST_F(Paths, ConstructionValidatesAndNormalisesTheText) {
  EXPECT_EQ(SystemPath("a\\b").pathString(), Cwd() + "/a/b");
  EXPECT_EQ(SystemPath("/x/./y/../z//w/").pathString(), "/x/z/w/");
  EXPECT_EQ(SystemPath("/..").pathString(), "/");
  EXPECT_EQ(RelativePath("a\\b").pathString(), "a/b");  // relative paths keep their text otherwise
  EXPECT_EQ(RelativePath("").pathString(), "");
  EXPECT_EQ(RelativePath({"ManagerAssets", "audiomanager"}).pathString(), "ManagerAssets/audiomanager");
  EXPECT_EQ(SystemPath::CreateFullPath(RelativePath("x/../y")).pathString(), Cwd() + "/y");

  EXPECT_THROW_KIND_MSG(SystemPath(""), ArgumentException, "Cannot specify empty strings when using path-type SystemPath");
  EXPECT_THROW_KIND_MSG(ColonPath("a:b"), ArgumentException,
                        "Invalid directory separator ':' specified for path-type ColonPath");
  // The vector is spelled out to choose the constructor from components, which needs at least one;
  // an empty text, by contrast, is a valid relative path.
  EXPECT_THROW_KIND_MSG(RelativePath(std::vector<std::string>{}), IndexOutOfRangeException,
                        "Index was outside the bounds of the array.");
  // The lengths are given explicitly because a view made from the bare literal would end at the
  // null character under test.
  for (const std::string_view text : {std::string_view("a\0b", 3), std::string_view("\0", 1)}) {
    try {
      RelativePath path(text);
      ADD_FAILURE() << "no error";
    } catch (const ArgumentException& e) {
      // Message() is compared as a string, whole length included; a C string would stop at the
      // embedded null.
      EXPECT_EQ(e.Message(), "Path '" + std::string(text) + "' has invalid path-characters.");
    }
    // Braces are needed: SystemPath(text) as a statement would declare a new variable called text.
    EXPECT_THROW(SystemPath{text}, ArgumentException);
  }
}

// An empty or "." side adds neither text nor separator, so the other side comes back unchanged.
TEST_F(Paths, CombiningTreatsEmptyAndDotAsNeutral) {
  EXPECT_EQ(RelativePath(".").AppendRelativePath("x").pathString(), "x");
  EXPECT_EQ(RelativePath("x").AppendRelativePath(".").pathString(), "x");
  EXPECT_EQ(RelativePath("").Append(RelativePath("x")).pathString(), "x");
  EXPECT_EQ(RelativePath("a/").AppendRelativePath("b").pathString(), "a//b");  // one separator added, none removed
  EXPECT_EQ(SystemPath("/a/").AppendRelativePath("b").pathString(), "/a/b");   // absolute ones are made full again
  EXPECT_EQ(ProjectRelativePath("Assets").AppendRelativePath("x\\y").pathString(), "Assets/x/y");

  // A resources path's inherited operations give project paths; its directory stays a resources path.
  const ResourcesPath resource("Assets/Resources/Configuration/AppConfig.asset");
  // decltype does not run the calls; these lines check the static return types alone.
  static_assert(std::is_same_v<decltype(resource.AppendRelativePath("x")), ProjectRelativePath>);
  static_assert(std::is_same_v<decltype(resource.CreateTemporary()), ProjectRelativePath>);
  static_assert(std::is_same_v<decltype(resource.GetDirectory()), ResourcesPath>);
  EXPECT_EQ(resource.GetDirectory().pathString(), "Assets/Resources/Configuration");
  EXPECT_EQ(resource.AppendRelativePath("x").ToString(),
            "[ProjectRelativePath: Assets/Resources/Configuration/AppConfig.asset/x]");
  EXPECT_EQ(SystemPath("/a/b").GetDirectory().pathString(), "/a");
  // The root has an empty directory part, which an absolute path may not hold, so this throws; the
  // relative "file" further down gives an empty path instead.
  EXPECT_THROW_KIND_MSG(SystemPath("/").GetDirectory(), ArgumentException,
                        "Cannot specify empty strings when using path-type SystemPath");
  EXPECT_EQ(RelativePath("file").GetDirectory().pathString(), "");
}

TEST_F(Paths, TemporarySiblingsLieBesideThePathWithARandomSuffix) {
  const SystemPath path("/data/save.json");
  const SystemPath first = path.CreateTemporary();
  const SystemPath second = path.CreateTemporary();
  for (const SystemPath& temporary : {first, second}) {
    const std::string& text = temporary.pathString();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(text.rfind("/data/save.json.", 0), 0u) << text;
    const std::string suffix = text.substr(std::string("/data/save.json.").size());
    std::int64_t number = -1;
    auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), number);
    // The whole suffix must be digits: from_chars stops at the first other character, and `end`
    // would then fall short.
    EXPECT_TRUE(ec == std::errc() && end == suffix.data() + suffix.size()) << suffix;
    EXPECT_GE(number, 0);
    // The number lies in 0 to 2^31 - 1, the range of a non-negative 32-bit integer.
    EXPECT_LT(number, std::int64_t{1} << 31);
    EXPECT_EQ(temporary.GetDirectory(), path.GetDirectory());
  }
  EXPECT_FALSE(first == second);
  EXPECT_EQ(RelativePath("a/b").CreateTemporary().GetFilename().rfind("b.", 0), 0u);
}

// The last dot splits the name: "b.tar.gz" gives "b.tar" and "gz". In ".hidden" that dot comes
// first, so nothing is left before it.
TEST_F(Paths, NamesExtensionsAndComponents) {
  EXPECT_EQ(RelativePath("a/b.tar.gz").GetExtension(), "gz");
  EXPECT_EQ(RelativePath("a/b.tar.gz").GetFilenameMinusExtension(), "b.tar");
  EXPECT_EQ(RelativePath("a/b").GetExtension(), "");
  EXPECT_EQ(RelativePath("a/b").GetFilenameMinusExtension(), "b");
  EXPECT_EQ(RelativePath("a/.hidden").GetFilenameMinusExtension(), "");
  EXPECT_TRUE(RelativePath("a/.hidden").Hidden());
  EXPECT_FALSE(RelativePath("plain").Hidden());
  EXPECT_EQ(RelativePath("plain").GetFilename(), "plain");
  EXPECT_THROW_KIND_MSG(RelativePath("a/").Hidden(), InvalidOperationException, "File name is empty");

  EXPECT_EQ(SystemPath("/x/y").Split(), (std::vector<std::string>{"x", "y"}));
  // Empty components survive in a relative path, whereas the leading separator of an absolute one
  // yields none.
  EXPECT_EQ(RelativePath("x//y").Split(), (std::vector<std::string>{"x", "", "y"}));

  // The path asked is the deeper one and the argument its ancestor; a path is not below itself.
  // GetRelativePath goes the other way round: it is called on the ancestor.
  EXPECT_TRUE(SystemPath("/A/b/C").IsSubPath(SystemPath("/a/B")));
  EXPECT_FALSE(SystemPath("/a/b").IsSubPath(SystemPath("/a/b")));
  EXPECT_FALSE(SystemPath("/a/c/d").IsSubPath(SystemPath("/a/b")));
  EXPECT_EQ(SystemPath("/a").GetRelativePath(SystemPath("/a/b/c")).pathString(), "b/c");
  EXPECT_THROW_KIND_MSG(SystemPath("/a/b").GetRelativePath(SystemPath("/a")), InvalidOperationException,
                        "SubPath: /a: is not a sub-path of: /a/b");
}

TEST_F(Paths, EqualityHashingAndOrderIgnoreCaseButNotType) {
  EXPECT_TRUE(SystemPath("/Data/Save") == SystemPath("/data/save"));
  // Paths that compare equal must hash alike, or the set lookup below would miss the entry.
  EXPECT_EQ(SystemPath("/Data/Save").GetHashCode(), SystemPath("/data/save").GetHashCode());
  std::unordered_set<SystemPath> set{SystemPath("/Data/Save")};
  EXPECT_EQ(set.count(SystemPath("/data/SAVE")), 1u);
  EXPECT_FALSE(RelativePath("a").Equals(nullptr));
  EXPECT_LT(RelativePath("A").CompareTo(RelativePath("b")), 0);
  EXPECT_EQ(RelativePath("B").CompareTo(RelativePath("b")), 0);

  // Comparing different kinds throws instead of answering false, so a mix-up cannot pass
  // unnoticed.
  EXPECT_THROW_KIND_MSG((void)(RelativePath("a") == ProjectRelativePath("a")), ArgumentException,
                        "Cannot test whether paths are equal because they're of different types.");
  EXPECT_THROW_KIND_MSG((void)(ResourcesPath("Resources/a") == ProjectRelativePath("Resources/a")), ArgumentException,
                        "Cannot test whether paths are equal because they're of different types.");
  EXPECT_THROW_KIND_MSG(RelativePath("a").CompareTo(ProjectRelativePath("a")), ArgumentException,
                        "Cannot compare path of type: RelativePath: with path of type: ProjectRelativePath");
  // Braces in a path must come out as they are, not be taken for a format placeholder.
  EXPECT_EQ(SystemPath("/a/{0}").ToString(), "[SystemPath: /a/{0}]");
}

// The name starts after the last folder called Resources, in any case, and loses just its last
// extension: "x.y.prefab" becomes "x.y".
TEST_F(Paths, ResourceNamesComeFromTheNearestResourcesFolder) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"Resources/Configuration/AppConfig.asset", "Configuration/AppConfig"},
      {"Assets/Resources/Data/Resources/a.txt", "a"},
      {"Assets/RESOURCES/x.y.prefab", "x.y"},
      {"Assets/resources/Sub/Deep/file", "Sub/Deep/file"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourcesPath::Manipulator::GetAsString(ResourcesPath(c.path)), c.name) << c.path;
  // In the last two, Resources is the final component and so counts as the file name, not as a
  // folder.
  for (const char* path : {"Assets/Data/a.txt", "Assets/Resources", "resources"}) {
    EXPECT_THROW_KIND_MSG(ResourcesPath::Manipulator::GetAsString(ResourcesPath(path)), InvalidOperationException,
                          std::string("Specified path does not contain a 'Resources' folder - ") + path);
  }
  // The manipulator used decides the result: through BasePath the same object gives its full text.
  EXPECT_EQ(BasePath::Manipulator::GetAsString(ResourcesPath("Resources/a")), "Resources/a");
}

TEST_F(Paths, WellKnownFoldersComeFromTheApplication) {
  const fs::path root = fs::path(::testing::TempDir()) / "tv_paths_test";
  // Clears what an earlier, interrupted run may have left, so the folders found later were created
  // by this one.
  fs::remove_all(root);
  platform::DeviceConfig config;
  config.persistent_data_path = (root / "persistent").string();
  config.data_path = (root / "app" / "data").string();
  config.temporary_cache_path = (root / "cache").string();
  platform::CallLog log;
  platform::Application application(config, log);

  DestroyEngine();  // no running engine to fall back on
  SystemPath::UseApplication(nullptr);
  EXPECT_THROW_KIND_MSG(SystemPath::DataPath(), InvalidOperationException, "The application's folders are not known yet.");
  SystemPath::UseApplication(&application);
  // Declared after `application` and therefore destroyed before it, so SystemPath does not keep a
  // pointer to a dead object, even if the test is left by an exception.
  struct Forget {
    ~Forget() { SystemPath::UseApplication(nullptr); }
  } forget;

  const SystemPath data = SystemPath::PersistentDataPath();
  // "Data" is added to the configured folder, and asking for the path also creates the directory.
  EXPECT_EQ(data.pathString(), (root / "persistent" / "Data").string());
  EXPECT_TRUE(fs::is_directory(data.pathString()));
  EXPECT_EQ(SystemPath::PersistentDataPath(), data);
  EXPECT_TRUE(fs::is_directory(SystemPath::LogPath().pathString()));
  EXPECT_EQ(SystemPath::DataPath().pathString(), (root / "app" / "data").string());
  // The project folder is the parent of the data folder.
  EXPECT_EQ(SystemPath::ProjectPath().pathString(), (root / "app").string());
  EXPECT_EQ(SystemPath::StreamingAssetsPath().pathString(), (root / "app" / "data" / "StreamingAssets").string());
  EXPECT_EQ(SystemPath::TemporaryCachePath().pathString(), (root / "cache").string());
  EXPECT_EQ(SystemPath::CurrentPath().pathString(), Cwd());

  // Without one set, the running engine's application; its end forgets them.
  SystemPath::UseApplication(nullptr);
  // Set before Restart, so that the new engine starts with this folder.
  Config().device.data_path = (root / "engine" / "data").string();
  Restart();
  EXPECT_EQ(SystemPath::DataPath().pathString(), (root / "engine" / "data").string());
  DestroyEngine();
  EXPECT_THROW(SystemPath::DataPath(), InvalidOperationException);
  fs::remove_all(root);
}

TEST_F(Paths, InJsonAPathIsItsTextValidatedWhenReadBack) {
  const auto kAuto = JsonTypeHandling::Auto;
  EXPECT_EQ(JsonHelper::SerialiseObject(SystemPath("/a/b"), false, kAuto, false), R"({"pathString":"/a/b"})");
  EXPECT_EQ(JsonHelper::DeserialiseObject<SystemPath>(R"({"pathString":"/a/./b"})", false, kAuto).pathString(), "/a/b");
  // The raw string holds a JSON escape: two backslashes stand for one, which then becomes '/'.
  EXPECT_EQ(JsonHelper::DeserialiseObject<RelativePath>(R"({"pathString":"a\\b"})", false, kAuto).pathString(), "a/b");
  // With the field missing the text stays empty, so reading fails by the same rule as the
  // constructor.
  EXPECT_THROW_KIND_MSG(JsonHelper::DeserialiseObject<SystemPath>("{}", false, kAuto), JsonException,
                        "Error after reading 'Tarvolin.SystemPath': Cannot specify empty strings when using path-type "
                        "SystemPath");

  // Held through a pointer to the base, the object needs its "$type" in the text to be read back
  // as a ResourcesPath. The SystemPath above is written as exactly its declared type and has none.
  const std::shared_ptr<BasePath> resource = std::make_shared<ResourcesPath>("Resources/a.txt");
  const std::string text = JsonHelper::SerialiseObject(resource, false, kAuto, false);
  EXPECT_EQ(text, R"({"$type":"Tarvolin.ResourcesPath","pathString":"Resources/a.txt"})");
  const auto back = JsonHelper::DeserialiseObject<std::shared_ptr<BasePath>>(text, false, kAuto);
  EXPECT_EQ(back->ToString(), "[ResourcesPath: Resources/a.txt]");
}

}  // namespace
}  // namespace tv::framework
