/*
 * Keeps preferences in a hash map and carries changes to one SQLite table. Setters and deletes
 * pass through WriteEntry, which queues the touched map node in dirtyKeys_; Save has WriteDirty
 * replay that queue in a transaction and drops it only after the commit. Opening runs from Open
 * through OpenAt to Load, and the Outcome of an attempt decides whether the store is writable,
 * read-only, restarted with a new file or kept in memory. dirtyKeys_ points into map_, so code
 * that clears the map must leave no queued pointers behind.
 */
#include "platform/engine/pref_store.hpp"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

namespace tv::platform {

namespace {

// Values of the "kind" column.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

// Zero-based positions in the SELECT in Load, which must keep this order. The bind indexes in
// WriteDirty count from 1, so the integer is column 2 here and parameter 3 there.
constexpr int kColKey = 0, kColKind = 1, kColInt = 2, kColFloat = 3, kColString = 4;

// kind tells which of i, f and s holds the value; the other two are NULL. Load compares the column
// names with a literal list, so a column added here without changing that list would make it treat
// the store's own files as damaged.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)";

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}
std::string Quoted(const std::filesystem::path& p) { return Quoted(std::string_view(p.native())); }
// Where the store lives, for messages.
std::string Where(const std::filesystem::path& file) { return file.empty() ? "memory" : Quoted(file); }

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the step;
// run in WriteDirty clears the binding right after it. The callers pass std::string data, never a
// null pointer, so an empty text is bound as empty text and not as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The text is fetched before its length because sqlite3_column_bytes then counts the UTF-8 form
// just produced. The view points into the statement's memory and dies at its next step, reset or
// finalize; a NULL column gives an empty view.
std::string_view ColumnText(sqlite3_stmt* stmt, int col) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string_view();
}

}  // namespace

void PrefStore::DbCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void PrefStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

PrefStore::PrefStore() : PrefStore(PrefStoreConfig{}) {}

PrefStore::PrefStore(PrefStoreConfig config)
    : onError_(std::move(config.onError)), autosaveDelay_(config.autosaveDelay), dataDir_(std::move(config.dataDir)) {
  Open();
}

PrefStore::~PrefStore() { CloseDb(); }

// ---- values -------------------------------------------------------------

PrefStore::Entry& PrefStore::WriteEntry(std::string_view key) {
  // Callers must store a value in the returned entry at once: a new entry, or one marking a
  // deletion, holds monostate and is already counted as live below.
  auto it = map_.find(key);
  if (it == map_.end()) it = map_.emplace(std::string(key), Entry{}).first;
  Node& node = *it;
  // The flag keeps a node from being queued twice: three writes to one key between saves give one
  // row write, with the last value.
  if (!node.second.dirty) {
    node.second.dirty = true;
    dirtyKeys_.push_back(&node);
  }
  // The old value has to be looked at before the caller replaces it. Overwriting a live key leaves
  // the count alone; a new or deleted key adds one.
  if (std::holds_alternative<std::monostate>(node.second.value)) ++liveCount_;
  if (!unsavedSince_) unsavedSince_ = now_;
  return node.second;
}

const PrefStore::Value* PrefStore::Find(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second.value;
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) { WriteEntry(key).value.emplace<std::int32_t>(value); }

void PrefStore::SetFloat(std::string_view key, float value) { WriteEntry(key).value.emplace<float>(value); }

void PrefStore::SetString(std::string_view key, std::string value) {
  Value& slot = WriteEntry(key).value;
  if (auto* s = std::get_if<std::string>(&slot)) {
    *s = std::move(value);
  } else {
    slot.emplace<std::string>(std::move(value));
  }
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const Value* v = Find(key);
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool PrefStore::HasKey(std::string_view key) const {
  const Value* v = Find(key);
  return v && !std::holds_alternative<std::monostate>(*v);
}

void PrefStore::DeleteKey(std::string_view key) {
  // An absent key is left alone, so no needless row delete is queued. For a live key WriteEntry
  // does not raise the count, so the decrement below takes exactly one off: 2 keys become 1.
  if (!HasKey(key)) return;
  // The entry stays as a marker until the save has removed the row.
  WriteEntry(key).value.emplace<std::monostate>();
  --liveCount_;
}

void PrefStore::DeleteAll() {
  // Clearing the map frees the nodes dirtyKeys_ points to, so the queue goes with it. One pending
  // flag replaces a marker for each key, and the single DELETE also removes rows that Load
  // skipped.
  map_.clear();
  dirtyKeys_.clear();
  liveCount_ = 0;
  deleteAllPending_ = true;
  if (!unsavedSince_) unsavedSince_ = now_;
}

// ---- saving -------------------------------------------------------------

bool PrefStore::Save() {
  if (!HasUnsavedChanges()) return true;
  std::string error;
  if (!WriteDirty(error)) {
    ++failedSaves_;
    Report("could not save the preferences to " + Where(filePath_) + ": " + error +
           "; the changes stay unsaved");
    return false;
  }
  // Erasing one node of an unordered_map leaves pointers to the others valid, so the queue can be
  // walked while deleted keys are dropped. ClearUnsaved then discards the queue, including its
  // pointers to erased nodes.
  for (Node* node : dirtyKeys_) {
    if (std::holds_alternative<std::monostate>(node->second.value)) {
      map_.erase(map_.find(node->first));
    } else {
      node->second.dirty = false;
    }
  }
  ClearUnsaved();
  return true;
}

bool PrefStore::WriteDirty(std::string& error) {
  // Checked before db_, because an Unavailable store normally has an open in-memory database that
  // would accept the write and make Save report success.
  if (state_ == PrefStoreState::ReadOnly || state_ == PrefStoreState::Unavailable) {
    error = stateProblem_;
    return false;
  }
  if (!db_) {
    error = "no database is open";
    return false;
  }
  // Runs a statement and makes it ready for reuse, copying the message before the reset. Clearing
  // the bindings matters for the upsert: parameters a later row does not bind are then NULL
  // instead of the previous row's values.
  auto run = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = sqlite3_errmsg(db_.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
  };
  if (!run(begin_.get())) return false;
  // The wipe goes first, so keys written after it survive: DeleteAll followed by SetInt of one key
  // leaves just that row.
  bool ok = !deleteAllPending_ || run(deleteAll_.get());
  for (std::size_t n = 0; ok && n < dirtyKeys_.size(); ++n) {
    const Node& node = *dirtyKeys_[n];
    const Value& v = node.second.value;
    if (std::holds_alternative<std::monostate>(v)) {
      // A key first set and then deleted between two saves has no row; SQLite does not count a
      // delete that matches nothing as an error.
      BindText(delete_.get(), 1, node.first);
      ok = run(delete_.get());
      continue;
    }
    sqlite3_stmt* up = upsert_.get();
    BindText(up, 1, node.first);
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
      sqlite3_bind_int(up, 2, kInt);
      sqlite3_bind_int(up, 3, *i);
    } else if (const auto* f = std::get_if<float>(&v)) {
      sqlite3_bind_int(up, 2, kFloat);
      // Exact: every float is a double. NaN is stored as NULL by SQLite and read back as NaN.
      sqlite3_bind_double(up, 4, static_cast<double>(*f));
    } else {
      sqlite3_bind_int(up, 2, kString);
      BindText(up, 5, std::get<std::string>(v));
    }
    ok = run(up);
  }
  // A failed commit is rolled back like a failed row. run overwrites error when the rollback fails
  // too, as when SQLite has already ended the transaction by itself, so the first message is kept
  // aside.
  if (ok && run(commit_.get())) return true;
  std::string failure = error;
  run(rollback_.get());
  error = std::move(failure);
  return false;
}

void PrefStore::ClearUnsaved() {
  dirtyKeys_.clear();
  deleteAllPending_ = false;
  unsavedSince_.reset();
}

void PrefStore::OnPause(bool paused) {
  if (paused) Save();
}

void PrefStore::OnQuit() { Save(); }

void PrefStore::Tick(double realTimeSeconds) {
  now_ = realTimeSeconds;
  if (!(autosaveDelay_ > 0.0) || !HasUnsavedChanges()) return;
  if (!unsavedSince_) unsavedSince_ = now_;
  // With a delay of 1.0, a write after the Tick at 10.0 is saved by the first Tick at or past
  // 11.0. If the save fails at 11.0, the clock restarts and the next try comes at 12.0 or later,
  // not on every frame.
  if (now_ - *unsavedSince_ >= autosaveDelay_ && !Save()) unsavedSince_ = now_;
}

void PrefStore::SimulateCrash() {
  ClearUnsaved();
  map_.clear();
  liveCount_ = 0;
  // Nothing was ever saved by an unavailable store.
  if (state_ == PrefStoreState::Unavailable) return;
  // Journal files present now may hold committed saves not yet folded into the main file, so
  // RecoverDamaged must move them with it and not delete them.
  const std::vector<std::string> siblings = ExistingSiblings();
  // Reads again through the open connection: an in-memory database lives only as long as its
  // connection, so reopening would lose the saved rows.
  Attempt read = Load(false);
  if (read.outcome == Outcome::Ok) return;
  if (read.outcome == Outcome::Damaged && state_ == PrefStoreState::Writable) {
    RecoverDamaged(read.error, siblings);
    return;
  }
  CloseDb(true);
  BecomeUnavailable("could not read the preferences from " + Where(filePath_) + ": " + read.error);
}

// ---- opening --------------------------------------------------------------

const char* ToString(PrefStoreState state) noexcept {
  switch (state) {
    case PrefStoreState::Memory: return "Memory";
    case PrefStoreState::Writable: return "Writable";
    case PrefStoreState::ReadOnly: return "ReadOnly";
    case PrefStoreState::Unavailable: return "Unavailable";
  }
  return "Unknown";
}

void PrefStore::Open() {
  if (dataDir_.empty()) {
    state_ = PrefStoreState::Memory;
    OpenInMemory();
    return;
  }
  filePath_ = dataDir_ / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) {
    BecomeUnavailable("could not create the data folder " + Quoted(dataDir_) + ": " + ec.message());
    return;
  }
  OpenFile();
}

void PrefStore::OpenFile() {
  // Journal files made by this attempt are not part of what a damaged file leaves behind.
  const std::vector<std::string> siblings = ExistingSiblings();
  Attempt open = OpenAt(filePath_.string(), false);
  switch (open.outcome) {
    case Outcome::Ok:
      state_ = PrefStoreState::Writable;
      return;
    case Outcome::Unwritable:
      CloseDb(true);
      OpenReadOnly(open.error);
      return;
    case Outcome::Damaged:
      RecoverDamaged(open.error, siblings);
      return;
    case Outcome::Failed:
      CloseDb(true);
      BecomeUnavailable("could not open the preferences " + Quoted(filePath_) + ": " + open.error +
                        "; the file is left as it is");
      return;
  }
}

void PrefStore::OpenReadOnly(const std::string& why) {
  namespace fs = std::filesystem;
  const std::string base = filePath_.string();
  std::error_code ec;
  // Without journal files the file alone is the whole store, and SQLite may read
  // it without the shared-memory file it could not create in a read-only folder.
  const bool whole = !fs::exists(base + "-wal", ec) && !fs::exists(base + "-journal", ec);
  std::string uri = "file:";
  // Escapes, byte by byte, what has a meaning in a URI or is not plain printable ASCII: a space
  // (0x20) becomes %20 and '?' (0x3f) becomes %3F. The unsigned type keeps bytes above 0x7f
  // positive, so c >> 4 stays within kHex.
  for (unsigned char c : base) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += whole ? "?mode=ro&immutable=1" : "?mode=ro";
  Attempt read = OpenAt(uri, true);
  if (read.outcome == Outcome::Ok) {
    // The write statements are not prepared for a read-only open, so WriteDirty relies on this
    // state to stop before using them.
    state_ = PrefStoreState::ReadOnly;
    stateProblem_ = Quoted(filePath_) + " cannot be written (" + why + ")";
    Report("the preferences in " + Quoted(filePath_) + " cannot be written: " + why +
           "; they were read and the file is left as it is, but no change will be saved");
    return;
  }
  CloseDb(true);
  map_.clear();
  liveCount_ = 0;
  BecomeUnavailable("could not read the preferences from " + Quoted(filePath_) + ": " + read.error +
                    (read.outcome == Outcome::Damaged ? "; it cannot be written, so it is left as it is"
                                                      : "; the file is left as it is") +
                    " (it cannot be written: " + why + ")");
}

void PrefStore::RecoverDamaged(const std::string& error, const std::vector<std::string>& siblingsBefore) {
  // The connection must be gone before the files are touched, and its journal must survive the
  // close, because it may hold saves that belong with the damaged file.
  CloseDb(true);
  map_.clear();
  liveCount_ = 0;
  ClearUnsaved();
  namespace fs = std::filesystem;
  const std::string base = filePath_.string();
  std::error_code ec;
  // Journal files this process made for the damaged file hold nothing of it.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string sibling = base + suffix;
    bool had = false;
    for (const std::string& s : siblingsBefore) had = had || s == sibling;
    if (!had && fs::exists(sibling, ec)) fs::remove(sibling, ec);
  }
  std::string moveError;
  const std::string moved = MoveAside(ExistingSiblings(), moveError);
  if (moved.empty()) {
    BecomeUnavailable("could not read the preferences from " + Quoted(filePath_) + ": " + error +
                      "; could not move the file aside (" + moveError + "), so it is left as it is");
    return;
  }
  Report("could not read the preferences from " + Quoted(filePath_) + ": " + error + "; moved it to " +
         Quoted(std::string_view(moved)) + " and started empty");
  Attempt fresh = OpenAt(base, false);
  if (fresh.outcome == Outcome::Ok) {
    state_ = PrefStoreState::Writable;
    return;
  }
  CloseDb(true);
  map_.clear();
  liveCount_ = 0;
  BecomeUnavailable("could not create " + Quoted(filePath_) + ": " + fresh.error);
}

void PrefStore::BecomeUnavailable(const std::string& message) {
  // OpenInMemory does not change this state: reads and writes go on working on the map, while
  // WriteDirty refuses every save with this message.
  state_ = PrefStoreState::Unavailable;
  stateProblem_ = message;
  Report(message + "; preferences are kept in memory only and will not be saved");
  OpenInMemory();
}

void PrefStore::OpenInMemory() {
  Attempt open = OpenAt(":memory:", false);
  if (open.outcome != Outcome::Ok) {
    CloseDb();
    Report("could not open an in-memory database: " + open.error + "; saves will fail");
  }
}

PrefStore::Attempt PrefStore::Fail(int code) {
  // The low byte of an extended result code is the primary one: SQLITE_READONLY_DIRECTORY, 1544,
  // gives 8, which is SQLITE_READONLY.
  const int primary = code & 0xff;
  Attempt attempt;
  attempt.error = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    attempt.outcome = Outcome::Damaged;
  } else if (primary == SQLITE_READONLY) {
    attempt.outcome = Outcome::Unwritable;
  } else {
    // Locks, permissions, I/O, memory: nothing said about the content, so nothing is moved.
    attempt.outcome = Outcome::Failed;
  }
  return attempt;
}

PrefStore::Attempt PrefStore::OpenAt(const std::string& target, bool readOnly) {
  CloseDb();
  sqlite3* raw = nullptr;
  const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
  // SQLite usually hands back a connection even when opening fails; owning it at once gives Fail
  // its message and gets it closed.
  db_.reset(raw);
  if (rc != SQLITE_OK) return Fail(rc);
  // Opening read-write falls back to read-only without a word when the file cannot be written.
  if (!readOnly && sqlite3_db_readonly(db_.get(), "main") == 1) {
    return {Outcome::Unwritable, "the file is read-only"};
  }
  if (Attempt read = Load(!readOnly); read.outcome != Outcome::Ok) return read;
  if (readOnly) return {};
  // Only once the file has been read: a file that is not ours is moved aside unchanged.
  sqlite3_stmt* mode = nullptr;
  if (int prc = sqlite3_prepare_v2(db_.get(), "PRAGMA journal_mode=WAL", -1, &mode, nullptr); prc != SQLITE_OK) {
    return Fail(prc);
  }
  Stmt modeStmt(mode);
  if (int src = sqlite3_step(mode); src != SQLITE_ROW) return Fail(src);
  // SQLite answers the old mode when it cannot switch, as in a folder where no journal can be made.
  if (std::string_view journal = ColumnText(mode, 0); journal != "wal" && journal != "memory") {
    return {Outcome::Unwritable, "could not switch the file to write-ahead logging (journal mode " +
                                     std::string(journal) + ")"};
  }
  modeStmt.reset();
  // A committed save must survive a power cut too, not only a killed process.
  if (int src = sqlite3_exec(db_.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); src != SQLITE_OK) {
    return Fail(src);
  }
  // These can be prepared only now that Load has found or created the table, and they live until
  // CloseDb. The upsert rewrites every value column, so a key changed from integer 5 to float 1.5
  // ends with i NULL and f 1.5.
  struct {
    Stmt& stmt;
    const char* sql;
  } const statements[] = {
      {begin_, "BEGIN IMMEDIATE"},
      {commit_, "COMMIT"},
      {rollback_, "ROLLBACK"},
      {upsert_, "INSERT INTO prefs(key, kind, i, f, s) VALUES(?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, i = excluded.i, f = excluded.f, s = excluded.s"},
      {delete_, "DELETE FROM prefs WHERE key = ?1"},
      {deleteAll_, "DELETE FROM prefs"},
  };
  for (const auto& s : statements) {
    sqlite3_stmt* raw_stmt = nullptr;
    int prc = sqlite3_prepare_v3(db_.get(), s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw_stmt, nullptr);
    s.stmt.reset(raw_stmt);
    if (prc != SQLITE_OK) return Fail(prc);
  }
  return {};
}

PrefStore::Attempt PrefStore::Load(bool mayCreate) {
  // Unsaved writes must already be forgotten here: clearing the map would leave dirtyKeys_
  // pointing at freed nodes.
  map_.clear();
  liveCount_ = 0;
  if (!db_) return {Outcome::Failed, "no database is open"};
  sqlite3_stmt* raw = nullptr;
  // The full check, not the quick one: it also finds an index that disagrees with its table.
  if (int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA integrity_check", -1, &raw, nullptr); rc != SQLITE_OK) {
    return Fail(rc);
  }
  Stmt check(raw);
  if (int rc = sqlite3_step(check.get()); rc != SQLITE_ROW) return Fail(rc);
  if (std::string_view verdict = ColumnText(check.get(), 0); verdict != "ok") {
    return {Outcome::Damaged, "integrity check failed: " + std::string(verdict)};
  }
  check.reset();

  // The table's columns, to tell a missing table from someone else's table of the same name.
  if (int rc = sqlite3_prepare_v2(db_.get(), "SELECT name FROM pragma_table_info('prefs')", -1, &raw, nullptr);
      rc != SQLITE_OK) {
    return Fail(rc);
  }
  Stmt columns(raw);
  std::string found;
  int rc = SQLITE_OK;
  // A missing table has no columns, so found stays empty. The names are joined in table order,
  // which gives the literal compared below for a table made by kCreateSql.
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    found.append(found.empty() ? "" : ",").append(ColumnText(columns.get(), 0));
  }
  if (rc != SQLITE_DONE) return Fail(rc);
  columns.reset();
  if (found.empty()) {
    // A new file, or one that has no preferences yet; a read-only one simply has none.
    if (!mayCreate) return {};
    if (rc = sqlite3_exec(db_.get(), kCreateSql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return Fail(rc);
    return {};
  }
  if (found != "key,kind,i,f,s") {
    return {Outcome::Damaged, "its table \"prefs\" is not a preference table (columns " + found + ")"};
  }

  if (rc = sqlite3_prepare_v2(db_.get(), "SELECT key, kind, i, f, s FROM prefs", -1, &raw, nullptr); rc != SQLITE_OK)
    return Fail(rc);
  Stmt select(raw);
  sqlite3_stmt* row = select.get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    // The type is read before ColumnText, which may convert the value. SQLite allows NULL in a
    // text primary key, so such rows can exist.
    if (sqlite3_column_type(row, kColKey) != SQLITE_TEXT) {
      Report("skipped a preference row without a text key");
      continue;
    }
    std::string_view key = ColumnText(row, kColKey);
    Value value;
    const char* problem = nullptr;
    // A kind that is not stored as an integer becomes 0, which no Kind uses, and falls to the
    // default case.
    switch (sqlite3_column_type(row, kColKind) == SQLITE_INTEGER ? sqlite3_column_int64(row, kColKind) : 0) {
      case kInt: {
        sqlite3_int64 i = sqlite3_column_int64(row, kColInt);
        if (sqlite3_column_type(row, kColInt) != SQLITE_INTEGER || i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max()) {
          problem = "not a 32-bit integer";
        } else {
          value.emplace<std::int32_t>(static_cast<std::int32_t>(i));
        }
        break;
      }
      case kFloat: {
        int type = sqlite3_column_type(row, kColFloat);
        double d = sqlite3_column_double(row, kColFloat);
        // Infinity passes and stays infinity, but a finite value past FLT_MAX, such as 1e39, is
        // refused because it lies outside the range of float.
        if (type == SQLITE_NULL) {
          value.emplace<float>(std::numeric_limits<float>::quiet_NaN());
        } else if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || (std::isfinite(d) && std::fabs(d) > FLT_MAX)) {
          problem = "not a single-precision number";
        } else {
          value.emplace<float>(static_cast<float>(d));
        }
        break;
      }
      case kString:
        if (sqlite3_column_type(row, kColString) != SQLITE_TEXT) {
          problem = "not a text";
        } else {
          value.emplace<std::string>(ColumnText(row, kColString));
        }
        break;
      default:
        problem = "of an unknown kind";
    }
    if (problem) {
      // The row stays on disk while the key reads as absent; setting the key again replaces the
      // row through the upsert.
      Report("skipped the preference " + Quoted(key) + ": its value is " + problem);
      continue;
    }
    map_.emplace(std::string(key), Entry{std::move(value), false});
    ++liveCount_;
  }
  if (rc != SQLITE_DONE) {
    // A read that breaks off midway must not leave part of the rows visible as if they were the
    // whole store.
    Attempt failed = Fail(rc);
    map_.clear();
    liveCount_ = 0;
    return failed;
  }
  return {};
}

void PrefStore::CloseDb(bool leaveFileAsItIs) {
  // Closing would otherwise fold the journal into the file and delete it.
  if (leaveFileAsItIs && db_) sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Statements go before the connection that owns them.
  for (Stmt* stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) stmt->reset();
  db_.reset();
}

// Lists the journal files that exist at this moment, so when it is called matters: before an open
// it finds earlier leftovers, afterwards also those the open made.
std::vector<std::string> PrefStore::ExistingSiblings() const {
  std::vector<std::string> found;
  if (filePath_.empty()) return found;
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string sibling = filePath_.string() + suffix;
    if (std::filesystem::exists(sibling, ec)) found.push_back(std::move(sibling));
  }
  return found;
}

// Returns the new name of the main file, or an empty string with error set. Each sibling must
// start with the main file's path, because its suffix is cut off by length: prefs.sqlite3-wal
// becomes prefs.sqlite3.corrupt-1-wal.
std::string PrefStore::MoveAside(const std::vector<std::string>& siblings, std::string& error) {
  namespace fs = std::filesystem;
  const std::string base = filePath_.string();
  for (int n = 1; n < 100000; ++n) {
    const std::string target = base + ".corrupt-" + std::to_string(n);
    bool taken = false;
    std::error_code ec;
    // A number is passed over if any of its three names exists, since a rename could replace a
    // file kept from an earlier recovery.
    for (const char* suffix : {"", "-wal", "-shm"}) taken = taken || fs::exists(target + suffix, ec);
    if (taken) continue;
    // The journal files belong with the file they were written for: all move, or none does.
    std::vector<std::pair<std::string, std::string>> done;
    std::vector<std::pair<std::string, std::string>> moves{{base, target}};
    for (const std::string& sibling : siblings) moves.emplace_back(sibling, target + sibling.substr(base.size()));
    for (const auto& [from, to] : moves) {
      fs::rename(from, to, ec);
      if (ec) {
        error = ec.message();
        // Undone in reverse order; failures here go into a separate code because error already
        // holds the cause.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
          std::error_code back;
          fs::rename(it->second, it->first, back);
        }
        return {};
      }
      done.emplace_back(from, to);
    }
    return target;
  }
  error = "every name for it is taken";
  return {};
}

void PrefStore::Report(std::string_view message) const {
  std::string text = "PrefStore: " + std::string(message);
  // A callback that returns normally ends the report; one that throws sends the message on to
  // stderr.
  if (onError_) {
    try {
      onError_(text);
      return;
    } catch (...) {
      // A failing error sink must not turn into a throw from the store.
    }
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace tv::platform
