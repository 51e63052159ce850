/*
 * Exercises the preference store against real SQLite files in a temporary folder of each test's
 * own. Most tests fill a store inside a block, save and let it close, then open another on the
 * same folder, so the values can come only from the file; SimulateCrash checks the saved state
 * without reopening. A raw connection plants rows, holds locks and reads back what was written.
 * Messages from a store gather in the fixture, which fails the test if they were not expected. Two
 * tests fork, one to lose write access and one to be killed while writing.
 */
#include "platform/engine/pref_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tv::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::_;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// A second, plain connection to the store's file, for planting rows and holding locks.
class RawDb {
 public:
  // A missing file is no error: SQLite creates it at the first write, which the foreign-table case
  // needs.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  // Closing the last connection to a WAL database folds the journal into the main file and deletes
  // it, so the lifetime of a RawDb changes what is on disk.
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
    // SQLite allocated the message, so SQLite must free it; a null pointer is accepted when there
    // was no error.
    sqlite3_free(error);
  }
  // Every column of every row as text, NULL as "NULL", joined by '|'.
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    // A failed prepare leaves stmt null: the loop is skipped, and sqlite3_finalize accepts null.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (c) row += '|';
        // The pointer is valid only until the next step or finalize, so the text is copied into
        // the row at once. It is null for an SQL NULL.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row += text ? text : "NULL";
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

class PrefStoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep parallel runs apart. The folder is only removed here, as a
    // store creates its own; tests that write files first must create it themselves.
    dir_ = fs::path(::testing::TempDir()) / ("pref_store_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!errorsExpected_) {
      EXPECT_THAT(errors_, IsEmpty());
    }
    fs::remove_all(dir_);
  }

  // The callback captures the fixture, so a store made from this must not outlive the test. The
  // delay counts in the time passed to Tick, which moves only when a test calls it.
  PrefStoreConfig Config(double autosaveDelay = 1.0) {
    return {.dataDir = dir_, .autosaveDelay = autosaveDelay, .onError = [this](std::string_view m) {
              errors_.emplace_back(m);
            }};
  }
  static constexpr std::string_view kFileName = PrefStore::kFileName;
  fs::path File() const { return dir_ / kFileName; }
  void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // this returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A store of 200 saved texts "key0".."key199", closed, so the file alone holds it.
  void SaveTwoHundredKeys() {
    PrefStore store(Config());
    // The values alone take 40,000 bytes, so cutting the file in half loses real data, while the
    // short keys still fit the single index page that DamageKeyIndex edits.
    for (int n = 0; n < 200; ++n) store.SetString("key" + std::to_string(n), std::string(200, 'v'));
    ASSERT_TRUE(store.Save());
  }
  // Renames "key99" inside the key index only: the index then disagrees with its
  // table, which the full integrity check finds and the quick check does not.
  void DamageKeyIndex() {
    int page = 0, pageSize = 0;
    {
      // Scoped so that the connection is closed before the file's bytes are read and rewritten
      // behind SQLite's back.
      RawDb raw(File());
      // SQLite names the index behind a primary key or unique constraint this way, and its root
      // page number tells where it lies in the file.
      page = std::stoi(raw.Rows("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'").at(0));
      pageSize = std::stoi(raw.Rows("PRAGMA page_size").at(0));
    }
    std::string bytes = ReadBytes(File());
    // Pages count from 1: page 5 of 4096 bytes starts at byte 16384.
    const std::size_t start = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(pageSize);
    // Searching from the index page on skips copies of the key in earlier pages. The bound below
    // also catches a failed search, as npos is larger than any offset.
    const std::size_t at = bytes.find("key99", start);
    ASSERT_LT(at, start + static_cast<std::size_t>(pageSize));
    // The entry becomes "key9z", so the table's row "key99" no longer has an index entry.
    bytes[at + 4] = 'z';  // still sorts last: the b-tree stays well formed
    WriteBytes(File(), bytes);
    RawDb raw(File());
    // Proves that the damage is of the intended kind, so a store relying on the quick check alone
    // would fail the tests that use it.
    ASSERT_THAT(raw.Rows("PRAGMA quick_check"), ElementsAre("ok"));
    ASSERT_THAT(raw.Rows("PRAGMA integrity_check"), ElementsAre(HasSubstr("missing from index")));
  }
  // Leaves the files as a writer killed after one more committed save does: that
  // save ("onlyInJournal" = 42) is only in "-wal". No connection stays open, as
  // none may be carried into a forked child.
  void AddSaveLeftInJournal() {
    const fs::path copy = dir_.string() + "-killed";
    fs::remove_all(copy);
    fs::create_directories(copy);
    {
      RawDb writer(File());
      // Turns automatic checkpoints off, so the new row cannot be folded into the main file before
      // the copy is taken.
      writer.Exec("PRAGMA wal_autocheckpoint=0");
      writer.Exec("INSERT INTO prefs VALUES('onlyInJournal', 1, 42, NULL, NULL)");
      // Copied while the writer is still open: closing it would checkpoint the journal and delete
      // it.
      for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::copy_file(File().string() + suffix, copy / (std::string(kFileName) + suffix));
      }
    }
    // The main file is put back too, because the writer's closing checkpoint has just written the
    // new row into it.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      fs::copy_file(copy / (std::string(kFileName) + suffix), File().string() + suffix,
                    fs::copy_options::overwrite_existing);
    }
    fs::remove_all(copy);
  }
  // Each name in the data folder with its file's size and a hash of its bytes, to show nothing was touched.
  std::map<std::string, std::string> Listing() {
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string bytes = ReadBytes(entry.path());
      listing[entry.path().filename().string()] =
          std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return listing;
  }

  fs::path dir_;
  std::vector<std::string> errors_;
  // Tests that provoke messages set this as their last step, so one that stops early at a failed
  // ASSERT also reports the messages it had gathered.
  bool errorsExpected_ = false;
};

TEST_F(PrefStoreTest, TypedReadsAnswerTheStoredKindOrTheDefault) {
  struct Case {
    const char* key;
    std::int32_t i;
    float f;
    const char* s;
    bool has;
  };
  // Kinds are not converted into each other: "int" holds 42, yet read as a float or a text it
  // gives the caller's default.
  const Case cases[] = {
      {"int", 42, -7.5f, "dflt", true},
      {"float", -7, 2.5f, "dflt", true},
      {"text", -7, -7.5f, "hello", true},
      {"absent", -7, -7.5f, "dflt", false},
      {"intThenText", -7, -7.5f, "second", true},  // a new kind replaces the old value
  };
  // Runs on the store that was written and again on a reopened one, so memory and file must give
  // the same answers.
  auto check = [&](const PrefStore& store) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(store.GetInt(c.key, -7), c.i);
      EXPECT_EQ(store.GetFloat(c.key, -7.5f), c.f);
      EXPECT_EQ(store.GetString(c.key, "dflt"), c.s);
      EXPECT_EQ(store.HasKey(c.key), c.has);
    }
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0f);
    EXPECT_EQ(store.GetString("absent"), "");
    // Reading "absent" did not create it, and "intThenText" counts once although it was written as
    // two kinds.
    EXPECT_EQ(store.KeyCount(), 4u);
  };
  {
    PrefStore store(Config());
    store.SetInt("int", 42);
    store.SetFloat("float", 2.5f);
    store.SetString("text", "hello");
    store.SetInt("intThenText", 3);
    store.SetString("intThenText", "second");
    check(store);
    ASSERT_TRUE(store.Save());
  }
  check(PrefStore(Config()));
}

TEST_F(PrefStoreTest, ValuesKeepTheirExactDomainThroughTheFile) {
  const std::int32_t ints[] = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0, -1};
  const float floats[] = {0.1f, std::numeric_limits<float>::denorm_min(), FLT_MAX, -FLT_MAX,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          16777215.0f, 1.0f / 3.0f};
  // The explicit length of 10 keeps the NUL and the text behind it; without it the string would
  // end at "nul".
  const std::string texts[] = {"", std::string("nul\0inside", 10), "\xC3\x9C" "bung \xF0\x9F\x92\xAA",
                               std::string(100000, 'x')};
  {
    PrefStore store(Config());
    for (std::size_t n = 0; n < std::size(ints); ++n) store.SetInt("i" + std::to_string(n), ints[n]);
    for (std::size_t n = 0; n < std::size(floats); ++n) store.SetFloat("f" + std::to_string(n), floats[n]);
    for (std::size_t n = 0; n < std::size(texts); ++n) store.SetString("s" + std::to_string(n), texts[n]);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("negativeZero", -0.0f);
    ASSERT_TRUE(store.Save());
  }
  PrefStore store(Config());
  // The fallbacks 7 and "?" differ from every stored value in these loops, so a lost key cannot
  // pass for a kept one, not even for the empty text.
  for (std::size_t n = 0; n < std::size(ints); ++n) EXPECT_EQ(store.GetInt("i" + std::to_string(n), 7), ints[n]);
  for (std::size_t n = 0; n < std::size(floats); ++n) {
    // Compared bit by bit: SQLite keeps a 64-bit real, which holds every finite float and both
    // infinities exactly, so nothing may be rounded on the way.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("f" + std::to_string(n), 7.0f)),
              std::bit_cast<std::uint32_t>(floats[n]))
        << floats[n];
  }
  for (std::size_t n = 0; n < std::size(texts); ++n) EXPECT_EQ(store.GetString("s" + std::to_string(n), "?"), texts[n]);
  // SQLite keeps neither NaN (stored as NULL) nor the sign of zero.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
  // Zeros of either sign compare equal, so this holds whichever sign comes back.
  EXPECT_EQ(store.GetFloat("negativeZero", 7.0f), 0.0f);
}

TEST_F(PrefStoreTest, FileHoldsOneTypedRowPerKeyInWalMode) {
  {
    PrefStore store(Config());
    store.SetInt("i", 42);
    store.SetFloat("f", 0.1f);
    store.SetString("s", "text");
    ASSERT_TRUE(store.Save());
  }
  RawDb raw(File());
  EXPECT_THAT(raw.Rows("PRAGMA journal_mode"), ElementsAre("wal"));
  // Kinds 1, 2 and 3 are integer, float and text, each filling its own column and leaving the
  // others NULL. The float is checked by type rather than by digits, since 0.1f widened to 64 bits
  // no longer prints as 0.1.
  EXPECT_THAT(raw.Rows("SELECT key, kind, i, f IS NULL, s, typeof(f) FROM prefs ORDER BY key"),
              ElementsAre("f|2|NULL|0|NULL|real", "i|1|42|1|NULL|null", "s|3|NULL|1|text|null"));
}

TEST_F(PrefStoreTest, WritesReachTheFileOnlyAtSave) {
  {
    PrefStore store(Config());
    store.SetInt("unsaved", 1);
    EXPECT_EQ(store.GetInt("unsaved"), 1);  // visible at once
    EXPECT_TRUE(store.HasUnsavedChanges());
  }
  {
    PrefStore store(Config());
    // The store above was destroyed with its change pending, and destruction does not save.
    EXPECT_FALSE(store.HasKey("unsaved"));
    EXPECT_TRUE(store.persistent());
    store.SetInt("saved", 2);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.Save());  // nothing to do
  }
  PrefStore store(Config());
  EXPECT_EQ(store.GetInt("saved"), 2);
  EXPECT_EQ(store.KeyCount(), 1u);
}

TEST_F(PrefStoreTest, DeletesAreSaved) {
  {
    PrefStore store(Config());
    for (const char* key : {"a", "b", "c", "d"}) store.SetInt(key, 1);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("a");
    store.DeleteKey("b");
    store.SetString("b", "back");  // a deleted key written again before the save
    // Deleting a key that does not exist changes nothing, so the count below is b, c and d.
    store.DeleteKey("never");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.KeyCount(), 3u);
    ASSERT_TRUE(store.Save());
  }
  {
    PrefStore store(Config());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetString("b"), "back");
    EXPECT_EQ(store.KeyCount(), 3u);
    store.DeleteAll();
    // The save must clear the old rows before it writes this one, or "after" would be lost with
    // them.
    store.SetFloat("after", 1.5f);  // written after DeleteAll in the same save
    EXPECT_EQ(store.KeyCount(), 1u);
    ASSERT_TRUE(store.Save());
  }
  PrefStore store(Config());
  EXPECT_EQ(store.KeyCount(), 1u);
  EXPECT_EQ(store.GetFloat("after"), 1.5f);
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefStoreTest, SimulateCrashRestoresWhatWasSaved) {
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "file");
    fs::remove_all(dir_);
    PrefStoreConfig config = Config();
    // An empty data folder asks for a store in memory only. Save still succeeds there and sets the
    // state that SimulateCrash goes back to, unlike in a store whose folder proved unusable.
    if (inMemory) config.dataDir.clear();
    PrefStore store(std::move(config));
    EXPECT_EQ(store.persistent(), !inMemory);
    store.SetInt("a", 1);
    store.SetString("c", "kept");
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 2);
    store.SetInt("b", 3);
    store.DeleteKey("c");
    store.SimulateCrash();
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetString("c"), "kept");
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.DeleteAll();
    store.SimulateCrash();
    // Back to "a" and "c": the DeleteAll was not saved, and "b" never was either.
    EXPECT_EQ(store.KeyCount(), 2u);
    // The store carries on normally after the restore.
    store.SetInt("b", 4);
    ASSERT_TRUE(store.Save());
    store.SimulateCrash();
    EXPECT_EQ(store.GetInt("b"), 4);
  }
}

TEST_F(PrefStoreTest, AutosaveRunsOneDelayAfterTheFirstUnsavedWrite) {
  PrefStore store(Config(1.0));
  // The store's time is what the last Tick passed in, so the write after this one counts from 10.0
  // and falls due at 11.0.
  store.Tick(10.0);
  store.SetInt("a", 1);
  store.Tick(10.5);
  store.SetInt("b", 2);  // a later write does not push the save back
  store.Tick(10.99);
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.Tick(11.0);
  EXPECT_FALSE(store.HasUnsavedChanges());
  // Drops whatever was not saved, so the sum 1 + 2 shows that the one autosave took both writes.
  store.SimulateCrash();
  EXPECT_EQ(store.GetInt("a") + store.GetInt("b"), 3);

  // The window opens at the next write, not at the last save.
  store.Tick(20.0);
  // Written at 20.0, so due at 21.0, although the last save was back at 11.0.
  store.SetInt("a", 5);
  store.Tick(20.9);
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.Tick(21.0);
  EXPECT_FALSE(store.HasUnsavedChanges());

  // DeleteAll counts as a write too: made at 21.0 with the new delay, it falls due at 21.25.
  store.set_autosave_delay(0.25);
  store.DeleteAll();
  store.Tick(21.25);
  EXPECT_FALSE(store.HasUnsavedChanges());
  store.SimulateCrash();
  EXPECT_EQ(store.KeyCount(), 0u);
}

TEST_F(PrefStoreTest, PauseQuitAndDisabledAutosave) {
  // NaN needs a case of its own because every ordered comparison with it is false, so a plain test
  // for a delay of 0 or less would let it through.
  for (double disabled : {0.0, -1.0, std::nan("")}) {
    PrefStore store(Config(disabled));
    store.SetInt("k", 1);
    store.Tick(1e9);
    // Resuming does not save; only entering the pause does, even with autosave off.
    store.OnPause(false);
    EXPECT_TRUE(store.HasUnsavedChanges()) << disabled;
    store.OnPause(true);
    EXPECT_FALSE(store.HasUnsavedChanges()) << disabled;
    store.SetInt("k", 2);
    store.OnQuit();
    EXPECT_FALSE(store.HasUnsavedChanges()) << disabled;
  }
  // Reads the 2 that OnQuit saved in the last round.
  EXPECT_EQ(PrefStore(Config()).GetInt("k"), 2);
}

TEST_F(PrefStoreTest, FailingSaveKeepsTheChangesAndRetriesAfterADelay) {
  PrefStore store(Config(1.0));
  store.SetInt("before", 1);
  ASSERT_TRUE(store.Save());
  RawDb other(File());
  // IMMEDIATE takes the write lock at once. In WAL mode readers are still let through, so it is
  // the store's save that fails.
  other.Exec("BEGIN IMMEDIATE");  // another writer holds the file

  store.SetInt("k", 7);
  EXPECT_FALSE(store.Save());
  ASSERT_THAT(errors_, SizeIs(1));
  EXPECT_THAT(errors_[0], HasSubstr("could not save"));
  EXPECT_THAT(errors_[0], HasSubstr("database is locked"));
  EXPECT_EQ(store.GetInt("k"), 7);
  EXPECT_TRUE(store.HasUnsavedChanges());

  store.Tick(5.0);  // the write counts from time 0: due, fails, waits a delay
  EXPECT_THAT(errors_, SizeIs(2));
  // The failure at 5.0 puts the next attempt at 6.0, so this tick adds no message. The lock is
  // released in between, and the attempt at 6.0 succeeds.
  store.Tick(5.5);
  EXPECT_THAT(errors_, SizeIs(2));
  other.Exec("ROLLBACK");
  store.Tick(6.0);
  EXPECT_FALSE(store.HasUnsavedChanges());
  // Going back to the saved state shows that the retry wrote "k" and that the failures did not
  // harm "before".
  store.SimulateCrash();
  EXPECT_EQ(store.GetInt("k"), 7);
  EXPECT_EQ(store.GetInt("before"), 1);
  EXPECT_THAT(errors_, SizeIs(2));
  errorsExpected_ = true;
}

TEST_F(PrefStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  // Each case damages a good file with a few saved keys in its own way.
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain pointer, so the fixture is handed in as an
    // argument.
    void (*damage)(PrefStoreTest&);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](PrefStoreTest& t) {
         t.WriteBytes(t.File(), std::string(4096, '\x5A') + "not a database");
       }},
      {"truncated",
       [](PrefStoreTest& t) { fs::resize_file(t.File(), fs::file_size(t.File()) / 2); }},
      {"foreign table",
       [](PrefStoreTest& t) {
         fs::remove(t.File());
         // This is a valid database with a table of the expected name but other columns, so
         // opening it succeeds and only a look at the table shows that it is not the store's.
         RawDb(t.File()).Exec("CREATE TABLE prefs(name TEXT, value BLOB)");
       }},
      {"index disagrees with its table", [](PrefStoreTest& t) { t.DamageKeyIndex(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty folder for each case, so the moved file is named ".corrupt-1" every time.
    fs::remove_all(dir_);
    errors_.clear();
    SaveTwoHundredKeys();
    c.damage(*this);
    // Kept to show that the file is moved aside byte for byte, with no attempt at repair.
    const std::string damaged = ReadBytes(File());
    {
      PrefStore store(Config());
      ASSERT_THAT(errors_, SizeIs(1));
      EXPECT_THAT(errors_[0], HasSubstr("moved it to \"" + File().string() + ".corrupt-1\""));
      EXPECT_EQ(store.KeyCount(), 0u);
      EXPECT_TRUE(store.persistent());
      EXPECT_EQ(store.state(), PrefStoreState::Writable);
      EXPECT_EQ(ReadBytes(File().string() + ".corrupt-1"), damaged);
      // The file had no journal files; opening it may have made some, which must not pose as its own.
      EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1-wal"));
      EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1-shm"));
      store.SetInt("fresh", 1);
      EXPECT_TRUE(store.Save());
    }
    PrefStore store(Config());
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_THAT(errors_, SizeIs(1));
  }
  // A second bad file does not overwrite the first one moved aside.
  EXPECT_FALSE(fs::exists(File().string() + ".corrupt-2"));
  // The last case's ".corrupt-1" is still in the folder, so this file has to take the next free
  // number.
  WriteBytes(File(), "garbage again");
  PrefStore store(Config());
  EXPECT_TRUE(fs::exists(File().string() + ".corrupt-2"));
  errorsExpected_ = true;
}

TEST_F(PrefStoreTest, JournalFilesMoveWithTheCorruptFile) {
  fs::create_directories(dir_);
  WriteBytes(File(), std::string(2048, '\x01'));
  // Not a real journal: the bytes must move unread and unchanged.
  WriteBytes(File().string() + "-wal", "wal");
  WriteBytes(File().string() + "-shm", "shm");
  PrefStore store(Config());
  EXPECT_EQ(ReadBytes(File().string() + ".corrupt-1-wal"), "wal");
  // Only its presence is checked, as "-shm" is a working index that SQLite can rebuild from the
  // journal.
  EXPECT_TRUE(fs::exists(File().string() + ".corrupt-1-shm"));
  EXPECT_THAT(errors_, ElementsAre(HasSubstr("file is not a database")));
  errorsExpected_ = true;
}

TEST_F(PrefStoreTest, UnreadableRowsAreSkippedAndReported) {
  { PrefStore(Config()).Save(); }
  // The columns are key, kind, integer, float and text. 4294967296 is 2^32, too wide for 32 bits,
  // and 1e300 is far above the largest float, about 3.4e38; 'five' can be planted because this
  // column takes text despite its use for integers.
  RawDb(File()).Exec(
      "INSERT INTO prefs VALUES('good', 1, 5, NULL, NULL);"
      "INSERT INTO prefs VALUES('wide', 1, 4294967296, NULL, NULL);"
      "INSERT INTO prefs VALUES('huge', 2, NULL, 1e300, NULL);"
      "INSERT INTO prefs VALUES('textAsInt', 1, 'five', NULL, NULL);"
      "INSERT INTO prefs VALUES('noText', 3, NULL, NULL, NULL);"
      "INSERT INTO prefs VALUES('alien', 9, 1, NULL, NULL);");
  PrefStore store(Config());
  EXPECT_EQ(store.GetInt("good"), 5);
  // A bad row costs only itself: the file stays in use and "good" is still read.
  EXPECT_EQ(store.KeyCount(), 1u);
  EXPECT_THAT(errors_, ElementsAre(HasSubstr("\"wide\": its value is not a 32-bit integer"),
                                   HasSubstr("\"huge\": its value is not a single-precision number"),
                                   HasSubstr("\"textAsInt\": its value is not a 32-bit integer"),
                                   HasSubstr("\"noText\": its value is not a text"),
                                   HasSubstr("\"alien\": its value is of an unknown kind")));
  errorsExpected_ = true;
}

TEST_F(PrefStoreTest, SqlTextInKeysAndValuesIsStoredLiterally) {
  const std::string texts[] = {"'; DROP TABLE prefs; --", "x' OR '1'='1", "a\"b", "?1", "%_*", "", "k\0ey"};
  {
    PrefStore store(Config());
    // Each text serves as key and as value, so a statement built by pasting in either one would
    // break or change the table. The empty text is a valid key as well.
    for (const std::string& t : texts) store.SetString(t, t + "|value");
    ASSERT_TRUE(store.Save());
  }
  PrefStore store(Config());
  EXPECT_EQ(store.KeyCount(), std::size(texts));
  for (const std::string& t : texts) EXPECT_EQ(store.GetString(t), t + "|value") << t;
}

TEST_F(PrefStoreTest, DamagedFileKeepsItsSavedJournalWhenMovedAside) {
  // A writer killed with committed saves still in its journal left all three files.
  SaveTwoHundredKeys();
  // Must come before the journal is added: this opens and closes connections, and the last one to
  // close would fold the journal into the main file.
  DamageKeyIndex();
  AddSaveLeftInJournal();
  const std::string wal = ReadBytes(File().string() + "-wal");
  ASSERT_FALSE(wal.empty());
  {
    PrefStore store(Config());
    EXPECT_EQ(store.state(), PrefStoreState::Writable);
    EXPECT_EQ(store.KeyCount(), 0u);
    // The quick check passes on this damage, so the message shows that the store ran the full one.
    EXPECT_THAT(errors_, ElementsAre(HasSubstr("integrity check failed")));
  }
  const std::string moved = File().string() + ".corrupt-1";
  // Had the store checkpointed while closing the damaged file, the journal would be gone or
  // changed here.
  EXPECT_EQ(ReadBytes(moved + "-wal"), wal);
  EXPECT_TRUE(fs::exists(moved + "-shm"));
  // Nothing saved is lost: the moved copy still reads with its journal.
  EXPECT_THAT(RawDb(moved).Rows("SELECT i FROM prefs WHERE key = 'onlyInJournal'"), ElementsAre("42"));
  errorsExpected_ = true;
}

TEST_F(PrefStoreTest, UnusableDataFolderKeepsPreferencesInMemoryAndRefusesToSave) {
  fs::create_directories(dir_);
  WriteBytes(dir_ / "file", "x");
  PrefStoreConfig config = Config();
  // A path below a plain file cannot be created by any user, so this fails for root as well, whom
  // permission bits would not stop.
  config.dataDir = dir_ / "file" / "sub";
  PrefStore store(std::move(config));
  EXPECT_THAT(errors_, ElementsAre(HasSubstr("kept in memory only and will not be saved")));
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(store.state(), PrefStoreState::Unavailable);
  EXPECT_THAT(store.state_problem(), HasSubstr("could not create the data folder"));
  store.SetInt("k", 3);
  EXPECT_EQ(store.GetInt("k"), 3);
  // A save that reaches no file is not reported as done.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.failed_saves(), 1u);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_THAT(errors_, ElementsAre(_, HasSubstr("could not save the preferences")));
  // No save ever succeeded, so the state to go back to is empty.
  store.SimulateCrash();
  EXPECT_FALSE(store.HasKey("k"));
  errorsExpected_ = true;
}

// Runs `probe` in a child process that sees dir_ as the case below sets it up,
// and returns what the probe recorded. Root writes through any permission bits,
// so as root the child gives up root for "nobody", for whom root's files are
// read-only; otherwise the permission bits themselves do it.
struct ProbeResult {
  std::string skipped;  // why the child could not run the probe
  std::map<std::string, std::string> values;
};

// Forks so that only the child loses its rights. Results come back through a pipe as key, tab,
// value, newline, so neither part may contain a tab or newline. A failed expectation inside the
// child would not reach the parent's results, which is why the probe only records and the caller
// asserts.
ProbeResult RunWithoutWriteAccess(const std::function<std::map<std::string, std::string>()>& probe) {
  int fds[2];
  if (pipe(fds) != 0) return {"no pipe", {}};
  const pid_t child = fork();
  if (child < 0) return {"no fork", {}};
  if (child == 0) {
    close(fds[0]);
    std::string out;
    // The order matters: groups first, then group id, then user id, because without root's user id
    // the process may no longer change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      out = "skipped\tcannot give up root\n";
    } else {
      for (const auto& [key, value] : probe()) out += key + "\t" + value + "\n";
    }
    const char* p = out.data();
    std::size_t left = out.size();
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) _exit(3);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // Leaves without running destructors, exit handlers or the fixture's TearDown, which would
    // delete the folder the parent still checks.
    _exit(0);
  }
  // While the parent holds a write end open, its read would never see the end of the data.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  // Read to the end before waiting: a child whose output fills the pipe blocks until someone
  // reads, and waiting first would hang both.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the probe died: status " + std::to_string(status), {}};
  ProbeResult result;
  for (std::size_t at = 0; at < text.size();) {
    // For "keys\t200\n" at 0, the tab is at 4 and the end at 8: the key is the first 4 characters,
    // the value the 3 after the tab, and the next record starts at 9.
    const std::size_t tab = text.find('\t', at), end = text.find('\n', at);
    result.values[text.substr(at, tab - at)] = text.substr(tab + 1, end - tab - 1);
    at = end + 1;
  }
  if (result.values.count("skipped")) result.skipped = result.values["skipped"];
  return result;
}

TEST_F(PrefStoreTest, StoreThatCannotBeWrittenIsNeverMovedAsideOrReplaced) {
  enum Setup { kSaved, kSavedWithJournal, kDamaged, kNoFile };
  struct Case {
    const char* name;
    Setup setup;
    bool folderWritable;
    bool fileWritable;
    PrefStoreState state;
    bool valuesRead;
  };
  const Case cases[] = {
      {"read-only folder", kSaved, false, true, PrefStoreState::ReadOnly, true},
      {"read-only file", kSaved, true, false, PrefStoreState::ReadOnly, true},
      {"read-only folder and file", kSaved, false, false, PrefStoreState::ReadOnly, true},
      {"read-only, journal of a killed writer", kSavedWithJournal, false, false, PrefStoreState::ReadOnly, true},
      {"read-only and damaged", kDamaged, false, false, PrefStoreState::Unavailable, false},
      {"read-only folder without a file", kNoFile, false, true, PrefStoreState::Unavailable, false},
  };
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.setup != kNoFile) {
      SaveTwoHundredKeys();
      if (c.setup == kDamaged) DamageKeyIndex();
      if (c.setup == kSavedWithJournal) AddSaveLeftInJournal();
    }
    // As "nobody", root's files are read-only unless open to all.
    const auto open = static_cast<fs::perms>(root ? 0777 : 0755);
    // As "nobody" the child is subject to the last digit, otherwise to the owner's. So 0755 shuts
    // out writing in the first case, and 0555 is needed in the second.
    const auto shut = static_cast<fs::perms>(root ? 0755 : 0555);
    for (const auto& entry : fs::directory_iterator(dir_)) {
      fs::permissions(entry.path(), static_cast<fs::perms>(c.fileWritable ? (root ? 0666 : 0644) : (root ? 0644 : 0444)));
    }
    fs::permissions(dir_, c.folderWritable ? open : shut);
    // Taken with plain file reads, as an SQLite connection could itself change the journal files.
    const auto before = Listing();

    ProbeResult probe = RunWithoutWriteAccess([&] {
      std::vector<std::string> errors;
      PrefStoreConfig config = Config();
      // A local list, because anything added to the fixture's errors_ in the child would be lost
      // with the child.
      config.onError = [&](std::string_view m) { errors.emplace_back(m); };
      PrefStore store(std::move(config));
      std::map<std::string, std::string> out;
      out["state"] = ToString(store.state());
      out["problem"] = store.state_problem();
      out["keys"] = std::to_string(store.KeyCount());
      out["key7"] = store.GetString("key7", "-");
      out["onlyInJournal"] = std::to_string(store.GetInt("onlyInJournal", -1));
      out["openErrors"] = std::to_string(errors.size());
      out["openError"] = errors.empty() ? "" : errors[0];
      // A store that cannot be written still accepts changes in memory; only the save is refused.
      store.SetInt("new", 1);
      out["save"] = store.Save() ? "saved" : "failed";
      out["failedSaves"] = std::to_string(store.failed_saves());
      out["saveError"] = errors.size() > 1 ? errors.back() : "";
      out["unsaved"] = store.HasUnsavedChanges() ? "yes" : "no";
      store.SimulateCrash();
      out["keysAfterCrash"] = std::to_string(store.KeyCount());
      return out;
    });
    const auto after = Listing();
    // Gives the owner write access back before the test can skip or go on, or an ordinary user
    // could not empty the folder in the next round or in TearDown.
    fs::permissions(dir_, static_cast<fs::perms>(0755));
    if (!probe.skipped.empty()) GTEST_SKIP() << probe.skipped;
    // Indexing a missing name gives an empty text, so a result the probe did not send shows up as
    // a mismatch.
    auto& v = probe.values;

    EXPECT_EQ(v["state"], ToString(c.state));
    EXPECT_EQ(v["openErrors"], "1") << v["openError"];
    EXPECT_THAT(v["openError"], HasSubstr(File().string()));
    EXPECT_THAT(v["problem"], Not(IsEmpty()));
    if (c.valuesRead) {
      EXPECT_THAT(v["openError"], HasSubstr("cannot be written"));
      // The 200 saved keys, plus the one that is only in the journal: a read-only store has to
      // read the journal too.
      EXPECT_EQ(v["keys"], c.setup == kSavedWithJournal ? "201" : "200");
      EXPECT_EQ(v["key7"], std::string(200, 'v'));
      EXPECT_EQ(v["onlyInJournal"], c.setup == kSavedWithJournal ? "42" : "-1");
      // The crash drops only "new", which never reached the file; what was read at opening stays.
      EXPECT_EQ(v["keysAfterCrash"], v["keys"]);
    } else {
      EXPECT_THAT(v["openError"], HasSubstr("will not be saved"));
      EXPECT_EQ(v["keys"], "0");
    }
    // Saving fails loudly and keeps the change for a later attempt.
    EXPECT_EQ(v["save"], "failed");
    EXPECT_EQ(v["failedSaves"], "1");
    EXPECT_THAT(v["saveError"], HasSubstr("could not save the preferences"));
    EXPECT_EQ(v["unsaved"], "yes");
    // Nothing in the folder was moved, replaced or changed.
    EXPECT_EQ(after, before);
  }
}

// The writer of the kill test: step s writes slot s % kSlots in all three kinds
// plus "seq", saves every kSaveEvery steps and reports each completed save.
constexpr int kSlots = 64;
// 50 is no multiple or divisor of 64, so saves fall at changing slots: step 50 ends on slot 50,
// step 100 on slot 36.
constexpr int kSaveEvery = 50;

// Runs in the forked child and must not return, or the child would carry on with the parent's
// test.
[[noreturn]] void RunWriter(const fs::path& dir, int reportFd) {
  PrefStore store(PrefStoreConfig{.dataDir = dir, .autosaveDelay = 0.0, .onError = {}});
  // The limit ends a writer that nobody kills.
  for (std::int32_t s = 1; s <= 2'000'000; ++s) {
    const std::string slot = std::to_string(s % kSlots);
    store.SetInt("i" + slot, s);
    // Exact for every step: 2,000,000 is below 2^24, up to which a float holds each integer, and
    // halving only changes the exponent.
    store.SetFloat("f" + slot, static_cast<float>(s) * 0.5f);
    store.SetString("s" + slot, "step " + std::to_string(s));
    store.SetInt("seq", s);
    // A step is reported only after Save returned true, so the parent never counts on an
    // unfinished one. A write this small to a pipe is not split.
    if (s % kSaveEvery == 0 && store.Save() && write(reportFd, &s, sizeof s) != sizeof s) _exit(3);
  }
  _exit(0);
}

TEST_F(PrefStoreTest, KilledWriterLeavesEveryCompletedSave) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // No store is open yet: an SQLite connection must not be carried across a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    RunWriter(dir_, fds[1]);
  }
  close(fds[1]);
  std::int32_t lastReported = 0, seq = 0;
  // Waits for 30 reports, so the kill lands in a busy run; a writer that ends early closes the
  // pipe and stops the loop.
  for (int reports = 0; reports < 30 && read(fds[0], &seq, sizeof seq) == sizeof seq; ++reports) lastReported = seq;
  kill(child, SIGKILL);
  // Saves reported before the kill landed count too.
  while (read(fds[0], &seq, sizeof seq) == sizeof seq) lastReported = seq;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An ordinary exit would mean that the kill interrupted nothing and the checks below proved
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill: " << status;
  // At least 1500 steps, so each of the 64 slots has been written many times and all keys exist.
  ASSERT_GE(lastReported, 30 * kSaveEvery);

  PrefStore store(Config());
  // The file holds exactly the state of one completed save no older than the last report.
  const std::int32_t saved = store.GetInt("seq", -1);
  // It may be newer than the last report: the kill can land after a save is complete but before
  // its step is written to the pipe.
  ASSERT_GE(saved, lastReported);
  // Any other step here would mean that part of an unsaved batch had reached the file.
  ASSERT_EQ(saved % kSaveEvery, 0);
  for (int j = 0; j < kSlots; ++j) {
    SCOPED_TRACE(j);
    // With saved = 1500 and j = 10, 1490 % 64 is 18, so s = 1482, and 1482 % 64 is 10 again.
    // Adding kSlots keeps the remainder from going negative.
    const std::int32_t s = saved - ((saved - j) % kSlots + kSlots) % kSlots;  // last step that wrote slot j
    const std::string slot = std::to_string(j);
    EXPECT_EQ(store.GetInt("i" + slot), s);
    EXPECT_EQ(store.GetFloat("f" + slot), static_cast<float>(s) * 0.5f);
    EXPECT_EQ(store.GetString("s" + slot), "step " + std::to_string(s));
  }
  // Three kinds for each of 64 slots plus "seq" make 193, with no stray or missing key.
  EXPECT_EQ(store.KeyCount(), 3u * kSlots + 1);
}

}  // namespace
}  // namespace tv::platform
