/*
 * Exercises the rules with maps written inline, mostly by passing a path and source text straight
 * to CheckFile, so those files need not exist. Only the tree test writes real files, under a
 * temporary directory. Reasons and messages are compared as whole strings, so rewording one in the
 * checker means changing it here too.
 */
#include "tools/include_check/include_rules.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv::tools {
namespace {

// A small stack in the shape of the real one: three layers, a nested layer,
// tests, and a folder order inside "mid".
constexpr const char* kMap = R"(# comment
order low mid top top/sub
folders mid base|peer upper
allow mid low
allow mid/tests low mid
allow top low mid
allow top/sub low mid top
)";

struct Case {
  const char* path;
  const char* text;
  const char* reason;  // empty: no violation
};

TEST(IncludeRules, JudgesEachIncludeByItsUnit) {
  const IncludeRules rules = IncludeRules::Parse(kMap);
  const Case cases[] = {
      {"mid/base/a.cpp", "#include \"low/x.hpp\"\n#include <vector>\n#include \"nlohmann/json.hpp\"\n", ""},
      {"mid/upper/a.cpp", "#include \"mid/base/b.hpp\"\n#include \"mid/peer/c.hpp\"\n", ""},
      {"mid/base/a.cpp", "#include \"mid/peer/c.hpp\"\n", ""},
      {"mid/base/a.cpp", "\n#include \"top/x.hpp\"\n", "runs up the layer order (mid sits below top)"},
      {"mid/base/a.cpp", "  #  include \"mid/upper/u.hpp\"\n", "runs up mid's folder order (base sits below upper)"},
      {"mid/base/a.cpp", "#include \"bench/alloc.hpp\"\n", "bench/ holds benchmark programs, which nothing includes"},
      {"mid/tests/t.cpp", "#include \"mid/upper/u.hpp\"\n#include \"mid/tests/support.hpp\"\n", ""},
      {"top/t.cpp", "#include \"mid/tests/support.hpp\"\n", "another suite's test support is not part of any library"},
      {"top/sub/s.cpp", "#include \"top/t.hpp\"\n", ""},
      {"top/t.cpp", "#include \"top/sub/s.hpp\"\n", "runs up the layer order (top sits below top/sub)"},
      {"mid/loose.cpp", "", "lies in no listed folder of mid (add its folder to the layer's folder order)"},
      {"low/a.cpp", "#include \"mid/base/b.hpp\"\n", "runs up the layer order (low sits below mid)"},
      {"outside/a.cpp", "#include \"top/x.hpp\"\n", ""},
  };
  // Each case stands for one file and expects either no violation or exactly one, so a text that
  // breaks two rules does not fit the table.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + ": " + c.text);
    const std::vector<Violation> found = CheckFile(rules, c.path, c.text);
    if (*c.reason == '\0') {
      // The streamed part is evaluated only when the expectation fails, so front() is not called
      // on an empty list.
      EXPECT_TRUE(found.empty()) << found.front().ToString();
    } else {
      // Stops the test on a wrong count, which keeps the index below within range.
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].reason, c.reason);
    }
  }
}

TEST(IncludeRules, SidewaysIntoAnUnlinkedLayerIsRefused) {
  // "top" comes after "mid" but a layer that does not link it still may not reach it.
  const IncludeRules rules = IncludeRules::Parse("order low side mid\nallow mid low\n");
  const auto found = CheckFile(rules, "mid/a.cpp", "#include \"side/s.hpp\"\n");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].reason, "reaches side, which mid does not link");
}

TEST(IncludeRules, ViolationNamesFileAndLine) {
  const IncludeRules rules = IncludeRules::Parse(kMap);
  const auto found = CheckFile(rules, "low/a.cpp", "// one\n// two\n#include \"top/x.hpp\"\n");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ToString(), "low/a.cpp:3: includes \"top/x.hpp\": runs up the layer order (low sits below top)");
}

TEST(IncludeRules, RelativeIncludesAreJudgedWhereTheyLand) {
  const IncludeRules rules = IncludeRules::Parse(kMap);
  // "b.hpp" lands beside the file in base, at equal rank, while "../upper/u.hpp" lands in upper,
  // rank 1 against base's 0.
  EXPECT_TRUE(CheckFile(rules, "mid/base/a.cpp", "#include \"b.hpp\"\n").empty());
  EXPECT_EQ(CheckFile(rules, "mid/base/a.cpp", "#include \"../upper/u.hpp\"\n").size(), 1u);
}

TEST(IncludeRules, MalformedMapIsRefusedWithItsLine) {
  try {
    IncludeRules::Parse("order a b\nwhatever x\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "include map line 2 is not understood: whatever x");
  }
  // Here the line itself is well formed; the throw comes from the check for a missing order after
  // the last line.
  EXPECT_THROW(IncludeRules::Parse("allow a b\n"), std::runtime_error);
}

TEST(IncludeRules, TreeWalkFindsEverySourceUnderTheLayers) {
  const auto root = std::filesystem::temp_directory_path() /
                    ("include_rules_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Files left by an earlier run under the same name would add to the count.
  std::filesystem::remove_all(root);
  const auto write = [&](const char* path, const char* text) {
    std::filesystem::create_directories((root / path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tree is read.
    std::ofstream(root / path) << text;
  };
  write("low/a.hpp", "#include \"mid/base/b.hpp\"\n");
  write("mid/base/b.hpp", "#include \"low/a.hpp\"\n");
  // This include would break the layer order if the file were read, so the single violation
  // expected below shows that the extension filter works.
  write("mid/base/notes.txt", "#include \"top/x.hpp\"\n");
  write("build/x.cpp", "#include \"top/x.hpp\"\n");
  const auto found = CheckTree(IncludeRules::Parse(kMap), root);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would skip
  // the cleanup.
  std::filesystem::remove_all(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].file, "low/a.hpp");
}

}  // namespace
}  // namespace tv::tools
