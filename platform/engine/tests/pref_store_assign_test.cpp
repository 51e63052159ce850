/*
 * Checks that AssignString replaces an integer, replaces a longer text and creates a key, and that
 * the result survives a save. The first store closes at the end of its block, so the second can
 * answer only from the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/pref_store.hpp"

namespace tv::platform {
namespace {

namespace fs = std::filesystem;

// Assigning text into an entry behaves as SetString does, whatever the key
// held before, and the text reaches the file at the next save.
TEST(PrefStoreAssignTest, AssignedTextReplacesAnyKindAndIsSaved) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("pref_store_assign_" + std::to_string(getpid()));
  fs::remove_all(dir);
  {
    // A delay of 0 turns autosave off, so the explicit saves are the only ones.
    PrefStore store(PrefStoreConfig{.dataDir = dir, .autosaveDelay = 0, .onError = {}});
    store.SetInt("int", 7);
    store.SetString("text", std::string(40, 'x'));
    store.AssignString("int", "now text");
    store.AssignString("text", "short");
    store.AssignString("new", "1234.5");
    EXPECT_EQ(store.GetInt("int", -1), -1) << "no longer an integer";
    EXPECT_EQ(store.GetString("int"), "now text");
    EXPECT_EQ(store.GetString("text"), "short");
    EXPECT_EQ(store.GetString("new"), "1234.5");
    EXPECT_EQ(store.KeyCount(), 3u);
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    // This number-like text must come back digit for digit; passing through a floating-point value
    // would shorten it to 0.1.
    store.AssignString("new", "0.10000000000000001");
    EXPECT_TRUE(store.HasUnsavedChanges()) << "a rewrite after a save is unsaved again";
    ASSERT_TRUE(store.Save());
  }
  PrefStore reopened(PrefStoreConfig{.dataDir = dir, .autosaveDelay = 0, .onError = {}});
  EXPECT_EQ(reopened.GetString("int"), "now text");
  EXPECT_EQ(reopened.GetString("text"), "short");
  EXPECT_EQ(reopened.GetString("new"), "0.10000000000000001");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tv::platform
