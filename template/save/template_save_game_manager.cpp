/*
 * Extends the save store with a text export of its contents and with snapshots of loaded saves.
 * The exception overloads of Export collect what they can of the stored text and end in the
 * dictionary overload, which turns values and comment into JSON, compresses, substitutes and
 * encodes it, and wraps it between a header and a footer. A snapshot arrives through
 * LoadedSaveGame, which keeps it and tells the registered actions; ReplaceGame makes one current,
 * saves and restarts the game. The loaded snapshot and the actions last until OnDeactivate.
 */
#include "template/save/template_save_game_manager.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "framework/debug/debug_manager.hpp"
#include "framework/device/application_helper.hpp"
#include "framework/json/json_helper.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/codec/base64.hpp"
#include "platform/core/codec/gzip.hpp"
#include "platform/core/codec/text_bytes.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/pref_store.hpp"

namespace tv::tmpl {

// DebugFakeLoad is a property rather than a field, so that setting the debug option runs
// SetDebugFakeLoad. The one-letter names below are the JSON keys inside an export; renaming one
// changes what readers of exports have to look for.
TV_TYPE(TemplateSaveGameManager, framework::SaveGameManager, "Tarvolin")
  TV_PROPERTY(DebugFakeLoad, &TemplateSaveGameManager::DebugFakeLoad, &TemplateSaveGameManager::SetDebugFakeLoad,
              TV_ATTR(framework::DebugManager::OptionAttribute("Save Game/Fake Load")))
TV_TYPE_END

TV_TYPE(TemplateSaveGameManager::ExportContainer, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(TemplateSaveGameManager))
  TV_FIELD(Identifier, TV_ATTR(framework::SerialiseNameAttribute{"i"}))
  TV_FIELD(Version, TV_ATTR(framework::SerialiseNameAttribute{"v"}))
  TV_FIELD(Platform, TV_ATTR(framework::SerialiseNameAttribute{"p"}))
  TV_FIELD(Comment, TV_ATTR(framework::SerialiseNameAttribute{"c"}))
  TV_RUNTIME_FIELD(Dictionary, TV_ATTR(framework::SerialiseNameAttribute{"d"}))
TV_TYPE_END

using framework::JsonHelper;
using framework::JsonTypeHandling;

namespace {

// The application facts an export carries. An export reports a failure, so
// it must not fail itself: a fact that cannot be read is left empty.
template <class F>
std::string Fact(F&& read) {
  try {
    return read();
  } catch (const std::exception&) {
    return {};
  }
}

// Two fallbacks: the configured platform, then the device's, then an empty string when Fact
// catches a failure of the second.
std::string PlatformName() {
  try {
    return platform::EnumToString(framework::ApplicationHelper::CurrentPlatform());
  } catch (const std::exception&) {
    // Without the build's own configuration the device says which platform this is.
    return Fact([] { return std::string(platform::ToString(platform::Engine::Current().Device().Application().Platform())); });
  }
}

std::string ExceptionReport(const std::exception_ptr& exception) {
  // Rethrowing a null exception_ptr is undefined behaviour, so null has to be answered before the
  // try.
  if (!exception) return "Exception: none";
  try {
    // An exception_ptr gives no access to its object; throwing it again and catching it here is
    // the way to reach its text.
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    return platform::ExceptionText(error);
  } catch (...) {
    return "Exception: (not a std::exception)";
  }
}

}  // namespace

// ---- the substitution table -----------------------------------------------------------
//
// Entry b is (167 * b + 89) mod 256. 167 is odd, so this is a permutation of
// the 256 byte values; a reader undoes it with b = 23 * (e - 89) mod 256
// (23 * 167 = 3841 = 15 * 256 + 1). Every reader of exports uses this table:
// it must never change.

const std::array<std::uint8_t, 256>& TemplateSaveGameManager::ObfuscationTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> made{};
    // The mask is the mod 256: b = 0 gives 89, b = 1 gives 256 and so 0, b = 2 gives 423 and so
    // 167. Backwards, 0 gives 23 * -89 = -2047, which is 1 mod 256.
    for (unsigned b = 0; b < 256; ++b) made[b] = static_cast<std::uint8_t>((167u * b + 89u) & 0xFFu);
    return made;
  }();
  return table;
}

// ---- export ---------------------------------------------------------------------------

std::string TemplateSaveGameManager::Export(const std::exception& exception, const std::string& marker) {
  return ExportReport(platform::ExceptionText(exception), marker);
}

std::string TemplateSaveGameManager::Export(const std::exception_ptr& exception, const std::string& marker) {
  return ExportReport(ExceptionReport(exception), marker);
}

std::string TemplateSaveGameManager::ExportReport(const std::string& exceptionText, const std::string& marker) {
  // Reads the text as last stored, so changes not yet written to the preference store are not in
  // the report.
  const std::string stored = Fact([] { return framework::PreferenceStoreHelper::Store().GetString(ContentsKey); });
  std::string comment = "An exception was thrown\nException:\n" + exceptionText;
  if (!marker.empty()) comment += "\nMarker: " + marker;
  Dictionary dictionary;
  try {
    dictionary = JsonHelper::DeserialiseObject<Dictionary>(stored, true, JsonTypeHandling::Auto);
  } catch (const std::exception& error) {
    dictionary.Clear();
    // Text that does not decode goes into the comment as it stands, so the export still carries
    // the contents when its dictionary is empty.
    comment += "\nDecode Exception:\n" + platform::ExceptionText(error) + "\nContents:\n" + stored;
  }
  return Export(dictionary, comment);
}

std::string TemplateSaveGameManager::Export(const Dictionary& dictionary, const std::string& comment) {
  ExportContainer container;
  container.Identifier = Fact([] { return framework::ApplicationHelper::BundleIdentifier(); });
  container.Version = Fact([] {
    return framework::ApplicationHelper::BundleVersion() + framework::ApplicationInfo::BuildNumberSuffix();
  });
  container.Platform = PlatformName();
  container.Comment = comment;
  container.Dictionary = dictionary;
  const std::string json = JsonHelper::SerialiseObject(container, true, JsonTypeHandling::Auto, false);

  // The order of the steps is part of the format: a reader decodes the base64, undoes the table
  // and only then decompresses.
  platform::Bytes packed = platform::GzipCompress(platform::Utf16LowBytes(json));
  const auto& table = ObfuscationTable();
  for (std::uint8_t& byte : packed) byte = table[byte];
  const std::string base64 = platform::Base64Encode(platform::ByteView(packed));

  std::string block = std::string(ExportHeader) + "\n";
  block.reserve(block.size() + base64.size() + base64.size() / ExportLineLength + 32);
  for (std::size_t at = 0; at < base64.size(); at += ExportLineLength) {
    // The break goes before each line but the first, so text that is an exact multiple of the line
    // length gets no blank line before the footer.
    if (at != 0) block += '\n';
    block.append(base64, at, ExportLineLength);
  }
  block += "\n";
  block += ExportFooter;
  block += "\n";
  return block;
}

// ---- snapshots ------------------------------------------------------------------------

void TemplateSaveGameManager::RegisterGameLoadedAction(const GameLoadedAction& action) {
  if (action.IsEmpty()) return;
  // With a game already loaded the action runs at once and is not kept, so it hears of no later
  // load. Otherwise it stays registered and hears of each load until OnDeactivate.
  if (loadedGame_) {
    action(loadedGame_);
    return;
  }
  gameLoadedAction_ += action;
}

void TemplateSaveGameManager::LoadedSaveGame(const std::shared_ptr<Game>& game) {
  // Set before the actions run, so that one which registers another action during the call finds
  // the game already there.
  loadedGame_ = game;
  gameLoadedAction_.Invoke(game);
}

void TemplateSaveGameManager::ReplaceGame(const std::shared_ptr<Game>& game) {
  currentGame_ = game;
  // The initialiser's restart, which sits above this folder: save, then the
  // scene that rebuilds every manager but this store and the advert manager.
  framework::SceneManager* scenes = nullptr;
  framework::ManagerRoot* root = framework::ManagerRoot::Find();
  // Looked up before Save, so without a scene manager nothing is written and no scene is loaded.
  if (root == nullptr || !root->TryGetManager(scenes) || scenes == nullptr)
    throw InvalidOperationException("There is no scene manager to restart the game with");
  Save();
  scenes->LoadScene(RestartSceneName);
}

void TemplateSaveGameManager::SetDebugFakeLoad(bool value) {
  (void)value;
  // The value is ignored: setting the option either way loads a debug game through the same path
  // as a real one.
  LoadedSaveGame(Game::DebugGame(FakeLoadName));
}

void TemplateSaveGameManager::OnDeactivate() {
  // Forgetting the game makes later registrations wait for the next load instead of being handed
  // the old snapshot.
  loadedGame_.reset();
  gameLoadedAction_.Clear();
  SaveGameManager::OnDeactivate();
}

// ---- Game -----------------------------------------------------------------------------

platform::DateTime TemplateSaveGameManager::Game::LocalNow() {
  const platform::LocalTime now = platform::Engine::Current().Clock().LocalNow();
  // The count is added to the epoch's ticks without scaling, so the clock's local time must count
  // in the same unit as DateTime.
  return platform::DateTime(now.time_since_epoch().count() + platform::DateTime::kUnixEpochTicks,
                            platform::DateTimeKind::Local);
}

// Long date and short time in the current culture: the same moment reads differently under another
// culture, so the name is a label and not a key.
std::string TemplateSaveGameManager::Game::NameFor(const platform::DateTime& date) {
  const platform::Culture& culture = platform::Culture::Current();
  return platform::FormatDateTime(date, "D", culture) + " " + platform::FormatDateTime(date, "t", culture);
}

TemplateSaveGameManager::Dictionary TemplateSaveGameManager::Game::Parse(std::string_view contents) {
  try {
    // Contents that do not decode give an empty dictionary instead of an exception, so a snapshot
    // can still be built; its Get calls then answer their defaults.
    return JsonHelper::DeserialiseObject<Database>(contents, true, JsonTypeHandling::Auto);
  } catch (const std::exception&) {
    return {};
  }
}

TemplateSaveGameManager::Game::Game() : name_(NameFor(LocalNow())) {}

TemplateSaveGameManager::Game::Game(std::string_view contents, std::string name)
    : name_(std::move(name)), database_(Parse(contents)) {}

TemplateSaveGameManager::Game::Game(std::string_view contents) : Game(contents, NameFor(LocalNow())) {}

TemplateSaveGameManager::Game::Game(std::string_view contents, const platform::DateTime& date)
    : Game(contents, NameFor(date)) {}

TemplateSaveGameManager::Game::Game(std::string_view contents, std::int64_t utcEpochSeconds)
    : Game(contents, std::string()) {
  const std::chrono::minutes offset = platform::Engine::Current().Clock().UtcOffset();
  // The offset is in minutes, hence the 60: an offset of 120 turns 1000000 into 1007200. The sum
  // is made in double, so extreme seconds cannot overflow an integer and are left for the catch
  // below to handle.
  const double localSeconds = static_cast<double>(utcEpochSeconds) + 60.0 * static_cast<double>(offset.count());
  try {
    name_ = NameFor(platform::DateTime::FromUnixSeconds(localSeconds, platform::DateTimeKind::Local));
  } catch (const ArgumentOutOfRangeException&) {
    // Seconds outside the calendar: the moment is unknown, the contents are kept.
    name_ = NameFor(LocalNow());
  }
}

std::shared_ptr<TemplateSaveGameManager::Game> TemplateSaveGameManager::Game::DebugGame(std::string name) {
  auto game = std::make_shared<Game>(std::string_view(), std::move(name));
  game->debug_ = true;
  return game;
}

std::shared_ptr<TemplateSaveGameManager::Game> TemplateSaveGameManager::Game::DebugGame(std::string name,
                                                                                      std::string_view contents) {
  auto game = std::make_shared<Game>(contents, std::move(name));
  game->debug_ = true;
  return game;
}

std::int32_t TemplateSaveGameManager::Game::Get(const std::string& key, std::int32_t defaultValue) const {
  const platform::Boxed* value = database_.Find(key);
  // A missing key and a value of another kind are treated alike: both give the default, and
  // nothing is converted.
  if (value == nullptr || !value->IsIntegerNumber()) return defaultValue;
  const platform::Json number = value->ToJson();
  // Unsigned values are compared as unsigned, because 2^64 - 1 read as a signed 64-bit number
  // would be -1 and pass the range check below. A value out of range, such as 3000000000, gives
  // the default and is not clamped.
  if (number.is_number_unsigned()) {
    const auto v = number.get<std::uint64_t>();
    return v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? static_cast<std::int32_t>(v)
                                                                                     : defaultValue;
  }
  const auto v = number.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return defaultValue;
  return static_cast<std::int32_t>(v);
}

float TemplateSaveGameManager::Game::Get(const std::string& key, float defaultValue) const {
  const platform::Boxed* value = database_.Find(key);
  if (value == nullptr || !value->IsRealNumber()) return defaultValue;
  const platform::Json number = value->ToJson();
  // Tested again on the JSON form, since get<float> throws on anything that is not a number.
  return number.is_number() ? number.get<float>() : defaultValue;
}

std::string TemplateSaveGameManager::Game::Contents() const {
  // Uses the same type handling as Parse, so that the text can be read back by a Game constructor.
  return JsonHelper::SerialiseObject(database_, true, JsonTypeHandling::Auto, false);
}

}  // namespace tv::tmpl
