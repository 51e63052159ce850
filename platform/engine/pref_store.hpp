// The engine's key-value preference store: 32-bit integers, single-precision
// floats and texts, each kept as exactly that kind.
//
// Reads and writes go to an in-memory map, so a written value is visible at
// once; what changed since the last save reaches the SQLite file
// "<dataDir>/prefs.sqlite3" in one transaction when Save() runs (the engine
// calls it at pause, at quit and from its autosave tick). A process killed
// between saves loses only the unsaved writes; the file itself stays whole.
//
// The store never throws into game code; what it can do with its file is an
// explicit state (PrefStore::state()) that callers who need saves to last must
// check. Only a file that is not a database, fails SQLite's integrity check or
// holds another table under the store's name is moved aside (with its "-wal"
// and "-shm" files) and replaced by an empty store. A file that is intact but
// cannot be written is read and left exactly as it is: the store is ReadOnly
// and every save fails. A file or folder that cannot be used at all leaves the
// store Unavailable: empty, in memory, every save failing. A failing save keeps
// the unsaved writes for the next attempt. Every problem is reported through
// PrefStoreConfig::onError.
//
// Main thread only: nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tv::platform {

// What the store can do with its file, settled when it opens.
enum class PrefStoreState {
  Memory,       // no data folder: kept in memory by choice, saves succeed
  Writable,     // the file is open and saves reach it
  ReadOnly,     // the file was read but cannot be written: values are there, every save fails
  Unavailable,  // the file or its folder cannot be used: empty, in memory, every save fails
};
const char* ToString(PrefStoreState state) noexcept;

struct PrefStoreConfig {
  // Folder of "prefs.sqlite3"; empty keeps the store in memory only (tests,
  // benchmarks), where Save() and SimulateCrash() still behave as with a file.
  std::filesystem::path dataDir;
  // Seconds of real time after the first unsaved write at which Tick() saves.
  // Zero, negative or NaN turns autosave off.
  double autosaveDelay = 1.0;
  // Receives every error text; empty writes them to stderr.
  std::function<void(std::string_view)> onError;
};

class PrefStore {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite3";

  PrefStore();  // in memory, default settings
  explicit PrefStore(PrefStoreConfig config);
  ~PrefStore();  // does not save: unsaved writes are lost as in a killed process
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  void SetInt(std::string_view key, std::int32_t value);
  // Kept bit for bit, except that the file keeps neither the sign of zero
  // nor NaN payloads: -0 reads back as 0 and any NaN as a quiet NaN.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  // The same, copying the text into the key's existing text entry, so that a
  // value rewritten often (a balance) allocates nothing once its entry exists
  // and is long enough (pref_store_assign.cpp).
  void AssignString(std::string_view key, std::string_view value);

  // A key that is absent or holds another kind answers the default.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every unsaved change in one transaction. False (and reported) when
  // the write failed or the store cannot save at all (ReadOnly, Unavailable);
  // the changes then stay unsaved for the next attempt.
  bool Save();
  // Application pause(true) and quit save; resuming does not.
  void OnPause(bool paused);
  void OnQuit();
  // Autosave hook, called every frame with real time since start-up. A write
  // counts from the last Tick time seen, so the save never comes later than
  // the delay after it. After a failed save the next attempt waits a delay.
  void Tick(double realTimeSeconds);

  // Forgets every unsaved change and reloads what is on disk.
  void SimulateCrash();

  std::size_t KeyCount() const { return liveCount_; }
  bool HasUnsavedChanges() const { return deleteAllPending_ || !dirtyKeys_.empty(); }
  PrefStoreState state() const { return state_; }
  // Why the store is ReadOnly or Unavailable, in English; empty otherwise.
  const std::string& state_problem() const { return stateProblem_; }
  // True only when saves reach the file.
  bool persistent() const { return state_ == PrefStoreState::Writable; }
  // The file the store uses, or was asked to use; empty when kept in memory by choice.
  const std::filesystem::path& file_path() const { return filePath_; }
  // Saves that failed since the store opened, autosaves included.
  std::size_t failed_saves() const { return failedSaves_; }
  double autosave_delay() const { return autosaveDelay_; }
  void set_autosave_delay(double seconds) { autosaveDelay_ = seconds; }

 private:
  // monostate marks a key deleted in memory whose row is still on disk.
  using Value = std::variant<std::monostate, std::int32_t, float, std::string>;
  struct Entry {
    Value value;
    bool dirty = false;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct DbCloser {
    void operator()(sqlite3* db) const noexcept;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  Entry& WriteEntry(std::string_view key);
  const Value* Find(std::string_view key) const;
  void ClearUnsaved();

  // How an attempt to open or read the file ended.
  enum class Outcome { Ok, Damaged, Unwritable, Failed };
  struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string error;
  };

  void Open();
  void OpenFile();
  Attempt OpenAt(const std::string& target, bool readOnly);
  Attempt Load(bool mayCreate);
  Attempt Fail(int code);
  void OpenReadOnly(const std::string& why);
  void RecoverDamaged(const std::string& error, const std::vector<std::string>& siblingsBefore);
  void BecomeUnavailable(const std::string& message);
  void OpenInMemory();
  void CloseDb(bool leaveFileAsItIs = false);
  std::vector<std::string> ExistingSiblings() const;
  std::string MoveAside(const std::vector<std::string>& siblings, std::string& error);
  bool WriteDirty(std::string& error);
  void Report(std::string_view message) const;

  std::function<void(std::string_view)> onError_;
  double autosaveDelay_;
  std::filesystem::path dataDir_;
  std::filesystem::path filePath_;  // empty while in memory
  PrefStoreState state_ = PrefStoreState::Memory;
  std::string stateProblem_;
  std::size_t failedSaves_ = 0;

  std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> map_;
  using Node = std::pair<const std::string, Entry>;
  // Dirty entries; map_'s nodes never move, so the pointers stay good until erased.
  std::vector<Node*> dirtyKeys_;
  bool deleteAllPending_ = false;
  std::size_t liveCount_ = 0;

  double now_ = 0.0;                   // last Tick time
  std::optional<double> unsavedSince_;  // Tick time of the first unsaved write

  std::unique_ptr<sqlite3, DbCloser> db_;
  Stmt begin_, commit_, rollback_, upsert_, delete_, deleteAll_;
};

}  // namespace tv::platform
