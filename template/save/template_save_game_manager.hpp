// The template's save store, which the template initialiser acquires and hands
// to every manager. Every store operation is the framework save store's. On
// top of them it offers, for diagnostics and tooling only:
//
//   - named save snapshots (Game) with a loaded-snapshot event;
//   - the diagnostic export: the stored save contents and an exception report
//     packed into one text block between marker lines
//       "---DiagnosticStart---"
//       <Base64 of the substituted gzip of the JSON record, lines of 60>
//       "---DiagnosticEnd---"
//     The record is {"i": identifier, "v": version, "p": platform, "c": comment,
//     "d": contents}; its text becomes one byte per UTF-16 unit (the unit's
//     low eight bits) before compression, and every compressed byte b is
//     replaced by ObfuscationTable()[b], a fixed permutation (see the .cpp).
//
//   std::string block = TemplateSaveGameManager::Export(exception, "after load");
//
// Nothing in the program reads an export back. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "framework/save/save_game_manager.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/event.hpp"
#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/text/date_time.hpp"

namespace tv::tmpl {

class TemplateSaveGameManager final : public framework::SaveGameManager {
  TV_REFLECTABLE(TemplateSaveGameManager);

 public:
  using Dictionary = platform::OrderedMap<std::string, platform::Boxed>;

  static constexpr const char* ContentsKey = "TemplateSaveGameManager_Contents";
  static constexpr const char* ExportHeader = "---DiagnosticStart---";
  static constexpr const char* ExportFooter = "---DiagnosticEnd---";
  static constexpr std::size_t ExportLineLength = 60;
  static constexpr const char* FakeLoadName = "Fake Load";

  class Game;
  struct ExportContainer;

  using GameLoadedAction = platform::Delegate<void(const std::shared_ptr<Game>&)>;

  TemplateSaveGameManager() = default;

  // One replacement byte for each byte value; a permutation, so readers of an
  // export can undo it. Filled on first use, never changed.
  static const std::array<std::uint8_t, 256>& ObfuscationTable();

  // The block for an exception: the stored contents (ContentsKey, read from
  // the preference store itself) and a report of the exception, with the
  // marker when it is not empty. Contents that are not a JSON object give an
  // empty dictionary, and the report then carries the parse error and the
  // raw text.
  static std::string Export(const std::exception& exception, const std::string& marker);
  static std::string Export(const std::exception_ptr& exception, const std::string& marker);
  // The block for a given dictionary and comment.
  static std::string Export(const Dictionary& dictionary, const std::string& comment);

  // Runs the action at once with the loaded snapshot when there is one, else
  // when one is loaded.
  void RegisterGameLoadedAction(const GameLoadedAction& action);
  // Remembers the snapshot as loaded and tells every registered action.
  void LoadedSaveGame(const std::shared_ptr<Game>& game);
  // Makes the snapshot current and restarts the game (the preference store
  // is saved, then the scene "Restart" rebuilds the managers; this store
  // stays, with the snapshot).
  void ReplaceGame(const std::shared_ptr<Game>& game);
  // Accepted and ignored.
  void LoadedSaveGameComplete() {}
  void RejectGame(const std::shared_ptr<Game>& game) { (void)game; }

  const std::shared_ptr<Game>& LoadedGame() const { return loadedGame_; }
  const std::shared_ptr<Game>& CurrentGame() const { return currentGame_; }

  // The debug option "Save Game/Fake Load": setting it loads an empty debug
  // snapshot named "Fake Load".
  bool DebugFakeLoad() const { return false; }
  void SetDebugFakeLoad(bool value);

  static constexpr const char* RestartSceneName = "Restart";

 protected:
  // Forgets the loaded snapshot and every registered action.
  void OnDeactivate() override;

 private:
  static std::string ExportReport(const std::string& exceptionText, const std::string& marker);

  std::shared_ptr<Game> loadedGame_;
  std::shared_ptr<Game> currentGame_;
  platform::Event<const std::shared_ptr<Game>&> gameLoadedAction_;
};

// A named save snapshot: a dictionary of key to value.
class TemplateSaveGameManager::Game {
 public:
  using Database = TemplateSaveGameManager::Dictionary;

  // Empty, named after the current local date and time.
  Game();
  // From contents (the JSON text of a dictionary): named as given, after the
  // current local time, after a date, or after UTC epoch seconds shown in
  // local time. Contents that do not parse give an empty database.
  Game(std::string_view contents, std::string name);
  explicit Game(std::string_view contents);
  Game(std::string_view contents, const platform::DateTime& date);
  Game(std::string_view contents, std::int64_t utcEpochSeconds);

  // Snapshots of the debug tools.
  static std::shared_ptr<Game> DebugGame(std::string name);
  static std::shared_ptr<Game> DebugGame(std::string name, std::string_view contents);

  // "<long date> <short time>" in the device's culture.
  static std::string NameFor(const platform::DateTime& date);
  // The device's local date and time now.
  static platform::DateTime LocalNow();

  const std::string& Name() const { return name_; }
  const Database& database() const { return database_; }
  bool Debug() const { return debug_; }

  void Clear() { database_.Clear(); }
  void Set(const std::string& key, platform::Boxed value) { database_.Set(key, std::move(value)); }
  void Remove(const std::string& key) { database_.Remove(key); }
  bool Contains(const std::string& key) const { return database_.ContainsKey(key); }

  // An integer number that fits 32 bits, else the default.
  std::int32_t Get(const std::string& key, std::int32_t defaultValue) const;
  // A real number as a 32-bit float, else the default.
  float Get(const std::string& key, float defaultValue) const;
  // A value of exactly that type, else the default.
  template <class T>
  T Get(const std::string& key, T defaultValue) const {
    const platform::Boxed* value = database_.Find(key);
    if (value == nullptr || !value->template Is<T>()) return defaultValue;
    return value->template As<T>();
  }

  // The database as JSON text (non-public members, automatic type names, not indented).
  std::string Contents() const;

 private:
  static Database Parse(std::string_view contents);

  std::string name_;
  Database database_;
  bool debug_ = false;
};

// The record an export carries.
struct TemplateSaveGameManager::ExportContainer {
  TV_REFLECTABLE(ExportContainer);

 public:
  std::string Identifier;
  std::string Version;
  std::string Platform;
  std::string Comment;
  platform::OrderedMap<std::string, platform::Boxed> Dictionary;
};

}  // namespace tv::tmpl
