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

constexpr int kColKey = 0, kColKind = 1, kColInt = 2, kColFloat = 3, kColString = 4;

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)";
// Only once the file has been read: a file that is not ours is moved aside unchanged.
constexpr const char* kJournalSql =
    "PRAGMA journal_mode=WAL;"
    // A committed save must survive a power cut too, not only a killed process.
    "PRAGMA synchronous=FULL;";

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}
std::string Quoted(const std::filesystem::path& p) { return Quoted(std::string_view(p.native())); }
// Where the store lives, for messages.
std::string Where(const std::filesystem::path& file) { return file.empty() ? "memory" : Quoted(file); }

// Kinds of failure that say nothing about the file's content: leave the file alone.
bool IsTransient(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM; }

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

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
  auto it = map_.find(key);
  if (it == map_.end()) it = map_.emplace(std::string(key), Entry{}).first;
  Node& node = *it;
  if (!node.second.dirty) {
    node.second.dirty = true;
    dirtyKeys_.push_back(&node);
  }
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
  if (!HasKey(key)) return;
  // The entry stays as a marker until the save has removed the row.
  WriteEntry(key).value.emplace<std::monostate>();
  --liveCount_;
}

void PrefStore::DeleteAll() {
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
    Report("could not save the preferences to " + Where(filePath_) + ": " + error +
           "; the changes stay unsaved");
    return false;
  }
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
  if (!db_) {
    error = "no database is open";
    return false;
  }
  auto run = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = sqlite3_errmsg(db_.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
  };
  if (!run(begin_.get())) return false;
  bool ok = !deleteAllPending_ || run(deleteAll_.get());
  for (std::size_t n = 0; ok && n < dirtyKeys_.size(); ++n) {
    const Node& node = *dirtyKeys_[n];
    const Value& v = node.second.value;
    if (std::holds_alternative<std::monostate>(v)) {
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
  if (now_ - *unsavedSince_ >= autosaveDelay_ && !Save()) unsavedSince_ = now_;
}

void PrefStore::SimulateCrash() {
  ClearUnsaved();
  std::string error;
  int code = SQLITE_OK;
  if (!Load(error, code)) Recover(error, code);
}

// ---- opening --------------------------------------------------------------

void PrefStore::Open() {
  if (dataDir_.empty()) {
    OpenInMemory();
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) {
    Report("could not create the data folder " + Quoted(dataDir_) + ": " + ec.message() +
           "; preferences are kept in memory only");
    OpenInMemory();
    return;
  }
  filePath_ = dataDir_ / kFileName;
  std::string error;
  int code = SQLITE_OK;
  if (!OpenAt(filePath_.string(), error, code)) Recover(error, code);
}

void PrefStore::Recover(const std::string& error, int code) {
  // Closing would fold the journal into the bad file and delete it; keep both as they are.
  if (db_) sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  CloseDb();
  map_.clear();
  liveCount_ = 0;
  ClearUnsaved();
  if (filePath_.empty() || IsTransient(code)) {
    Report("could not read the preferences from " + Where(filePath_) + ": " + error +
           "; preferences are kept in memory only");
    OpenInMemory();
    return;
  }
  std::string moved = MoveAside();
  Report("could not read the preferences from " + Quoted(filePath_) + ": " + error + "; " +
         (moved.empty() ? std::string("could not move the file aside") : "moved it to " + Quoted(std::string_view(moved))) +
         " and started empty");
  std::string again;
  if (OpenAt(filePath_.string(), again, code)) return;
  CloseDb();
  Report("could not create " + Quoted(filePath_) + ": " + again + "; preferences are kept in memory only");
  OpenInMemory();
}

void PrefStore::OpenInMemory() {
  filePath_.clear();
  std::string error;
  int code = SQLITE_OK;
  if (!OpenAt(":memory:", error, code)) {
    CloseDb();
    Report("could not open an in-memory database: " + error + "; saves will fail");
  }
}

bool PrefStore::OpenAt(const std::string& target, std::string& error, int& code) {
  CloseDb();
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  db_.reset(raw);
  auto fail = [&](int rc) {
    code = rc;
    error = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    return false;
  };
  if (code != SQLITE_OK) return fail(code);
  if (int rc = sqlite3_exec(db_.get(), kCreateSql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);
  if (!Load(error, code)) return false;
  if (int rc = sqlite3_exec(db_.get(), kJournalSql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);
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
    int rc = sqlite3_prepare_v3(db_.get(), s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw_stmt, nullptr);
    s.stmt.reset(raw_stmt);
    if (rc != SQLITE_OK) return fail(rc);
  }
  return true;
}

bool PrefStore::Load(std::string& error, int& code) {
  map_.clear();
  liveCount_ = 0;
  if (!db_) {
    error = "no database is open";
    code = SQLITE_CANTOPEN;
    return false;
  }
  auto fail = [&](int rc) {
    code = rc;
    error = sqlite3_errmsg(db_.get());
    return false;
  };
  sqlite3_stmt* raw = nullptr;
  if (int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check", -1, &raw, nullptr); rc != SQLITE_OK) return fail(rc);
  Stmt check(raw);
  int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return fail(rc);
  if (std::string_view verdict = ColumnText(check.get(), 0); verdict != "ok") {
    code = SQLITE_CORRUPT;
    error = "integrity check failed: " + std::string(verdict);
    return false;
  }
  check.reset();

  if (rc = sqlite3_prepare_v2(db_.get(), "SELECT key, kind, i, f, s FROM prefs", -1, &raw, nullptr); rc != SQLITE_OK)
    return fail(rc);
  Stmt select(raw);
  sqlite3_stmt* row = select.get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    if (sqlite3_column_type(row, kColKey) != SQLITE_TEXT) {
      Report("skipped a preference row without a text key");
      continue;
    }
    std::string_view key = ColumnText(row, kColKey);
    Value value;
    const char* problem = nullptr;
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
      Report("skipped the preference " + Quoted(key) + ": its value is " + problem);
      continue;
    }
    map_.emplace(std::string(key), Entry{std::move(value), false});
    ++liveCount_;
  }
  if (rc != SQLITE_DONE) {
    map_.clear();
    liveCount_ = 0;
    return fail(rc);
  }
  return true;
}

void PrefStore::CloseDb() {
  // Statements go before the connection that owns them.
  for (Stmt* stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) stmt->reset();
  db_.reset();
}

std::string PrefStore::MoveAside() {
  namespace fs = std::filesystem;
  const std::string base = filePath_.string();
  static constexpr const char* kSidecars[] = {"", "-wal", "-shm"};
  for (int n = 1; n < 100000; ++n) {
    const std::string target = base + ".corrupt-" + std::to_string(n);
    bool taken = false;
    std::error_code ec;
    for (const char* suffix : kSidecars) taken = taken || fs::exists(target + suffix, ec);
    if (taken) continue;
    fs::rename(base, target, ec);
    if (ec) return {};
    // The journal files belong with the file they were written for.
    for (const char* suffix : {"-wal", "-shm"}) {
      if (fs::exists(base + suffix, ec)) fs::rename(base + suffix, target + suffix, ec);
    }
    return target;
  }
  return {};
}

void PrefStore::Report(std::string_view message) const {
  std::string text = "PrefStore: " + std::string(message);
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
