// The save store's diagnostic export, its snapshots and the key inventory.
// The export is undone here step by step, the way a reader of exports would.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/debug/debug_manager.hpp"
#include "framework/scenes/scene_manager.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/codec/base64.hpp"
#include "platform/core/codec/gzip.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/save/template_save_game_manager.hpp"
#include "template/save/template_save_game_manager_data.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {
namespace {

using Game = TemplateSaveGameManager::Game;
using ValueType = TemplateSaveGameManagerData::ValueType;
using Dictionary = TemplateSaveGameManager::Dictionary;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// Splits at each line break and keeps what follows the last one, even when it is empty: "a\n"
// gives {"a", ""} and empty text gives {""}. The loop runs while from <= size so that a trailing
// break still yields that last empty line, which the tests below count on when they index from the
// end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// Base64 of the joined body lines, the inverse substitution, gunzip, one
// character per byte: the record's JSON text.
std::string Unpack(const std::string& block) {
  std::vector<std::string> lines = Lines(block);
  std::string base64;
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) base64 += lines[i];
  platform::Bytes bytes = platform::Base64Decode(base64);
  std::array<std::uint8_t, 256> inverse{};
  const auto& table = TemplateSaveGameManager::ObfuscationTable();
  // Turns the table round: if b was written as table[b], then inverse[table[b]] gives b back. This
  // works only while the table is a permutation; if two entries were equal, one would overwrite
  // the other and a byte could not be recovered.
  for (unsigned b = 0; b < 256; ++b) inverse[table[b]] = static_cast<std::uint8_t>(b);
  for (std::uint8_t& byte : bytes) byte = inverse[byte];
  const platform::Bytes json = platform::GzipDecompress(bytes);
  std::string text;
  // Each byte is taken as a code point from U+0000 to U+00FF and encoded again, so the byte 0xE9
  // becomes the two bytes C3 A9. Appending the raw byte would give the JSON parser invalid UTF-8
  // for values from 0x80 up.
  for (std::uint8_t byte : json) platform::AppendUtf8(text, byte);
  return text;
}

// Shared by the export, snapshot and inventory tests. The exports go through static calls on the
// manager, while the snapshot tests need a booted app so that Store() can find the live instance.
class SaveExportTest : public TemplateStartupFixture {
 protected:
  TemplateSaveGameManager& Store() {
    return framework::ManagerRoot::Find()->GetManager<TemplateSaveGameManager>();
  }
  // Parses into ordered_json, which keeps the keys in the order they were written; the plain json
  // type would sort them by name.
  nlohmann::ordered_json ExportOf(const std::exception& exception, const std::string& marker) {
    return nlohmann::ordered_json::parse(Unpack(TemplateSaveGameManager::Export(exception, marker)));
  }
};

// ---- the export ---------------------------------------------------------------------------

TEST_F(SaveExportTest, TheExportUndoneStepByStepGivesTheRecordOfTheAppTheReportAndTheStoredContents) {
  Config().device.version = "1.4.2";
  Config().device.long_version_code = 57;
  Restart();
  engine();
  Prefs().SetString(TemplateSaveGameManager::ContentsKey, R"({"Coins":5,"Name":"Ann","Flags":[1,2]})");
  const InvalidOperationException thrown("boom");
  const std::string block = TemplateSaveGameManager::Export(thrown, "after load");

  const std::vector<std::string> lines = Lines(block);
  // The smallest block is header, one body line, footer and the empty last entry. Stopping here
  // when there are fewer keeps the size() - 3 index below in range.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "---DiagnosticStart---");
  EXPECT_EQ(lines[lines.size() - 2], "---DiagnosticEnd---");
  EXPECT_EQ(lines.back(), "") << "the footer ends with a line break";
  // Covers the body lines except the last, which may be shorter. With five entries (header, two
  // body lines, footer, empty) the loop checks just lines[1], and lines[2] is held to 1 to 60
  // characters below.
  for (std::size_t i = 1; i + 3 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 60u) << "line " << i;
  EXPECT_GE(lines[lines.size() - 3].size(), 1u);
  EXPECT_LE(lines[lines.size() - 3].size(), 60u);

  const auto record = nlohmann::ordered_json::parse(Unpack(block));
  std::vector<std::string> keys;
  // The keys are collected in document order, so the check fixes their sequence as well as their
  // names.
  for (const auto& item : record.items()) keys.push_back(item.key());
  EXPECT_THAT(keys, ElementsAre("i", "v", "p", "c", "d"));
  EXPECT_EQ(record["i"], "com.tarvolin.workout");
  EXPECT_EQ(record["v"], "1.4.2.57");
  EXPECT_EQ(record["p"], "Android");
  EXPECT_EQ(record["c"], "An exception was thrown\nException:\nInvalidOperationException: boom\nMarker: after load");
  // Written with automatic type names: the list inside the untyped values says what it is.
  EXPECT_EQ(record["d"], nlohmann::ordered_json::parse(R"({"Coins":5,"Name":"Ann",
      "Flags":{"$type":"System.Collections.Generic.List`1[System.Object]","$values":[1,2]}})"));
}

TEST_F(SaveExportTest, TheSubstitutionTableIsAFixedPermutation) {
  const auto& table = TemplateSaveGameManager::ObfuscationTable();
  // The 256 entries form a set of 256 different byte values, so no two inputs share an output.
  // That is what makes the inverse in Unpack complete.
  EXPECT_EQ(std::set<std::uint8_t>(table.begin(), table.end()).size(), 256u);
  // Equal addresses show that both calls return the same table rather than a newly built one.
  EXPECT_EQ(&table, &TemplateSaveGameManager::ObfuscationTable());
  // Readers of old exports depend on these entries never changing.
  EXPECT_EQ(table[0], 89);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[255], 178);
  // Counts the entries that map a byte to itself; up to two such entries are accepted.
  std::size_t unchanged = 0;
  for (unsigned b = 0; b < 256; ++b) unchanged += table[b] == b ? 1 : 0;
  EXPECT_LE(unchanged, 2u) << "a substitution that leaves the bytes alone hides nothing";
}

// What the stored contents do to the comment and "d".
TEST_F(SaveExportTest, StoredContentsThatAreNoJsonDictionaryGoIntoTheCommentAndLeaveAnEmptyDictionary) {
  // An unset stored value means that the preference key is absent, which differs from stored text
  // that fails to decode: absence is no error and adds nothing to the comment. When carried is
  // null, the raw text is expected back unchanged.
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool decodeException;
    // The raw text as the record carries it: bytes that are no UTF-8 become U+FFFD, low byte 0xFD.
    const char* carried = nullptr;
  } cases[] = {
      {"nothing stored", std::nullopt, false},
      {"an object", R"({"Level":3})", false},
      {"not JSON at all", "Level=3;Coins=12", true},
      {"cut short", R"({"Level":)", true},
      {"an array", "[1,2,3]", true},
      {"a number", "42", true},
      {"a text", R"("Level")", true},
      {"bytes that are no text", std::string("\xff\xfe{\x01", 4), true, "\xC3\xBD\xC3\xBD{\x01"},
  };
  engine();
  const ArgumentException thrown("bad value");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one preference store, so the case without a value has to delete the key
    // explicitly; otherwise it could see contents left there by another case.
    if (c.stored)
      Prefs().SetString(TemplateSaveGameManager::ContentsKey, *c.stored);
    else
      Prefs().DeleteKey(TemplateSaveGameManager::ContentsKey);
    const auto record = ExportOf(thrown, "");
    const std::string comment = record["c"];
    // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of
    // the comment varies by case and is checked below.
    EXPECT_EQ(comment.rfind("An exception was thrown\nException:\nArgumentException: bad value", 0), 0u) << comment;
    EXPECT_THAT(comment, Not(HasSubstr("\nMarker: "))) << "an empty marker adds no line";
    if (c.decodeException) {
      EXPECT_TRUE(record["d"].is_object() && record["d"].empty()) << record["d"];
      EXPECT_THAT(comment, HasSubstr("\nDecode Exception:\n"));
      const std::size_t contents = comment.find("\nContents:\n");
      // Must stop the test when the heading is missing: npos + 11 would wrap round to 10, and the
      // comparison below would look at an unrelated part of the comment.
      ASSERT_NE(contents, std::string::npos);
      // 11 is the length of "\nContents:\n": one break, nine characters, one break. Comparing
      // everything from there to the end also proves that nothing follows the raw text. In the
      // last case each of the bytes FF and FE ends up as U+00FD, which is C3 BD in UTF-8.
      EXPECT_EQ(comment.substr(contents + 11), c.carried ? std::string(c.carried) : *c.stored) << "the raw text, last";
    } else {
      EXPECT_THAT(comment, Not(HasSubstr("Decode Exception")));
      // With nothing stored, "d" is still present as an empty object, so a reader need not handle
      // a missing field.
      EXPECT_EQ(record["d"], c.stored ? nlohmann::ordered_json::parse(*c.stored) : nlohmann::ordered_json::object());
    }
  }
}

TEST_F(SaveExportTest, AShortExportKeepsOnlyTheLowByteOfEachUtf16Unit) {
  engine();
  // é is U+00E9 (kept), € is U+20AC (its low byte 0xAC is "¬"), U+20442 is the
  // surrogate pair D841 DC42, whose low bytes read "AB".
  const std::string block = TemplateSaveGameManager::Export(Dictionary{}, "caf\xC3\xA9 \xE2\x82\xAC \xF0\xA0\x91\x82");
  const std::vector<std::string> lines = Lines(block);
  ASSERT_GE(lines.size(), 4u) << block;
  EXPECT_EQ(lines.front(), "---DiagnosticStart---");
  EXPECT_EQ(lines[lines.size() - 2], "---DiagnosticEnd---");
  // Here the last body line is included, so just the upper limit of 60 can be checked.
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) EXPECT_LE(lines[i].size(), 60u);
  const auto record = nlohmann::ordered_json::parse(Unpack(block));
  EXPECT_EQ(record["c"], "caf\xC3\xA9 \xC2\xAC AB");
  // This overload takes the contents from its argument and uses the text as the whole comment,
  // without the heading that the exception overloads put before theirs.
  EXPECT_EQ(record["d"], nlohmann::ordered_json::object());
}

TEST_F(SaveExportTest, AnExportOfANestedExceptionCarriesTheInnerOne) {
  engine();
  try {
    try {
      throw FormatException("inner text");
    } catch (...) {
      // std::current_exception() is read inside the handler, where it still refers to the
      // FormatException, and is passed on as the inner exception of the new one.
      throw InvalidOperationException("outer text", std::current_exception());
    }
  } catch (...) {
    const auto record =
        nlohmann::ordered_json::parse(Unpack(TemplateSaveGameManager::Export(std::current_exception(), "m")));
    // The exception_ptr overload gives the same layout as the one taking a reference. The inner
    // exception follows the outer on the same line after " ---> ", and the marker comes last.
    EXPECT_EQ(record["c"],
              "An exception was thrown\nException:\nInvalidOperationException: outer text ---> FormatException: "
              "inner text\nMarker: m");
  }
}

// ---- snapshots ----------------------------------------------------------------------------

TEST_F(SaveExportTest, SnapshotsReadTheirValuesByKind) {
  engine();
  const Game game(R"({"Level": 7, "Big": 4000000000, "Ratio": 0.5, "Name": "Ann", "Done": true})", "Mine");
  EXPECT_EQ(game.Name(), "Mine");
  EXPECT_FALSE(game.Debug());
  // The value 4000000000 is above the int32 maximum of 2147483647, and the default is expected
  // rather than a wrapped number. A fraction, a text and a missing key give the default too, so a
  // caller cannot tell these cases apart from the result; Contains answers whether the key exists.
  struct IntCase {
    const char* key;
    std::int32_t expected;
  } ints[] = {{"Level", 7}, {"Big", -1}, {"Ratio", -1}, {"Name", -1}, {"Missing", -1}};
  // The type of the default selects the kind to read, which is why it is spelled out as int32_t
  // here and as a float or a string below. Values are not converted between kinds.
  for (const IntCase& c : ints) EXPECT_EQ(game.Get(c.key, std::int32_t{-1}), c.expected) << c.key;
  EXPECT_FLOAT_EQ(game.Get("Ratio", 9.0f), 0.5f);
  EXPECT_FLOAT_EQ(game.Get("Level", 9.0f), 9.0f) << "an integer is no real number";
  EXPECT_EQ(game.Get("Name", std::string("none")), "Ann");
  EXPECT_EQ(game.Get("Level", std::string("none")), "none");
  EXPECT_TRUE(game.Get("Done", false));
  EXPECT_TRUE(game.Contains("Done"));

  // Contents() gives JSON text that the constructor accepts, so a snapshot can be rebuilt from
  // another one's text and then edited through Remove, Set and Clear.
  Game copy(game.Contents(), "Copy");
  EXPECT_EQ(copy.Get("Level", std::int32_t{0}), 7);
  EXPECT_EQ(copy.Get("Name", std::string()), "Ann");
  copy.Remove("Level");
  copy.Set("Extra", platform::Boxed(std::string("x")));
  EXPECT_FALSE(copy.Contains("Level"));
  EXPECT_EQ(copy.Get("Extra", std::string()), "x");
  copy.Clear();
  EXPECT_EQ(copy.Contents(), "{}");

  // Unusable text gives an empty snapshot instead of an exception. The array "[1,2]" is valid
  // JSON, yet it counts as unusable because it is no dictionary.
  for (const char* broken : {"not json", "[1,2]", "", "{\"a\":"}) {
    EXPECT_TRUE(Game(broken, "Broken").database().IsEmpty()) << broken;
  }
}

TEST_F(SaveExportTest, SnapshotNamesAreTheLongDateAndShortTimeInTheDevicesCulture) {
  // The wording and order of the name come from the current culture, so it is pinned here;
  // otherwise the expected text would depend on the setting in force.
  platform::ScopedCurrentCulture culture(platform::Culture::Get("en-US"));
  Config().utcOffset = std::chrono::minutes(60);
  Restart();
  engine();
  // A DateTime is taken as local time already: 14:07 becomes 2:07 PM without the one-hour offset
  // being added. The integer overload below counts seconds since 1970 in UTC and does have the
  // offset applied.
  EXPECT_EQ(Game("{}", platform::DateTime(2024, 3, 5, 14, 7)).Name(), "Tuesday, March 5, 2024 2:07 PM");
  // 2024-03-05 13:07 UTC, one hour ahead locally.
  EXPECT_EQ(Game("{}", std::int64_t{1709644020}).Name(), "Tuesday, March 5, 2024 2:07 PM");
  // Without arguments the name comes from the current local time, through the same NameFor
  // formatting.
  EXPECT_EQ(Game().Name(), Game::NameFor(Game::LocalNow()));
  EXPECT_FALSE(Game().Name().empty());
}

TEST_F(SaveExportTest, LoadedSnapshotsReachEveryRegisteredActionAndAreForgottenAtDeactivation) {
  BootStartup();
  TemplateSaveGameManager& store = Store();
  std::vector<std::string> seen;
  // Registered while no game is loaded, the action is kept and not called yet. It captures the
  // local vector by reference.
  store.RegisterGameLoadedAction(TemplateSaveGameManager::GameLoadedAction(
      [&](const std::shared_ptr<Game>& game) { seen.push_back("early:" + game->Name()); }));
  EXPECT_THAT(seen, IsEmpty());
  store.LoadedSaveGame(Game::DebugGame("First", R"({"a":1})"));
  // A game is already loaded, so this action is called at once, during registration, with that
  // game.
  store.RegisterGameLoadedAction(TemplateSaveGameManager::GameLoadedAction(
      [&](const std::shared_ptr<Game>& game) { seen.push_back("late:" + game->Name()); }));
  EXPECT_THAT(seen, ElementsAre("early:First", "late:First"));
  ASSERT_NE(store.LoadedGame(), nullptr);
  EXPECT_TRUE(store.LoadedGame()->Debug());

  // The debug option loads an empty debug snapshot named "Fake Load".
  const platform::FieldInfo* option = platform::TypeOf<TemplateSaveGameManager>().FindField("DebugFakeLoad");
  ASSERT_NE(option, nullptr);
  const auto* attribute = option->attributes.Find<framework::DebugManager::OptionAttribute>();
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->Name, "Save Game/Fake Load");
  option->SetValue(&store, platform::Boxed(true));
  // Setting the field triggers the load straight away. The early action hears of it, but the late
  // one does not: having been served at registration, it is not kept for later loads.
  EXPECT_THAT(seen, ElementsAre("early:First", "late:First", "early:Fake Load"));
  EXPECT_EQ(store.LoadedGame()->Name(), "Fake Load");
  EXPECT_TRUE(store.LoadedGame()->database().IsEmpty());

  // Neither call clears or replaces the loaded snapshot, not even when the loaded game itself is
  // rejected.
  store.LoadedSaveGameComplete();
  store.RejectGame(store.LoadedGame());
  EXPECT_EQ(store.LoadedGame()->Name(), "Fake Load") << "accepted and ignored";
}

TEST_F(SaveExportTest, ReplacingTheGameRestartsWithTheSnapshotCurrentAndTheStoreKept) {
  BootStartup();
  // Waits until the scene manager is idle, so that the restart below does not begin in the middle
  // of the startup's own scene work.
  ASSERT_TRUE(engine().RunUntil([] { return !framework::ManagerRoot::Find()->GetManager<framework::SceneManager>().Busy(); },
                                2.0));
  TemplateSaveGameManager* store = &Store();
  // The address of the present initialiser is kept so that the wait below can tell the one made by
  // the restart from this one.
  auto first = &Initialiser();
  std::vector<std::string> seen;
  store->RegisterGameLoadedAction(
      TemplateSaveGameManager::GameLoadedAction([&](const std::shared_ptr<Game>& game) { seen.push_back(game->Name()); }));
  store->LoadedSaveGame(Game::DebugGame("Loaded"));
  auto replacement = std::make_shared<Game>(R"({"Level":4})", "Replacement");
  // Leaves a pending preference change on purpose. Without it the check after ReplaceGame would
  // hold even if nothing had been saved.
  Prefs().SetInt("unsaved", 1);
  store->ReplaceGame(replacement);
  EXPECT_FALSE(Prefs().HasUnsavedChanges()) << "saved before the restart";
  ASSERT_TRUE(engine().RunUntil(
      [&] {
        auto* next = platform::SceneObject::FindFirstOfType<GameIdleTemplateInitialiser>();
        // Finding an initialiser is not enough: it must differ from the first one, which may still
        // be found early in the restart, and it must have been activated.
        return next != nullptr && next != first && next->activated();
      },
      5.0));
  // The store is the same object after the restart, and the current game is the very snapshot
  // passed in, as the shared pointers compare equal. The loaded game, by contrast, does not
  // outlive the cycle.
  EXPECT_EQ(&Store(), store);
  EXPECT_EQ(store->CurrentGame(), replacement);
  EXPECT_EQ(store->LoadedGame(), nullptr) << "the restart's cycle deactivated the store";
  // If the old action were still registered, this load would append "After" to the list.
  store->LoadedSaveGame(Game::DebugGame("After"));
  EXPECT_THAT(seen, ElementsAre("Loaded")) << "the actions of the earlier cycle are gone";
}

// ---- the key inventory --------------------------------------------------------------------

TEST(SaveKeyPatternTest, PatternsStandForTheirKeys) {
  // The two flags are what IsRangeKey and IsSetKey must answer, and keys is the full expansion.
  // Quoted zeros before a range set the minimum width: "000" with 9-10 gives 009 and 010. Several
  // groups multiply, so [1-2]{x,y}[5-5] gives 2 x 2 x 1 = 4 keys. An empty alternative is allowed,
  // as in Zone{,_old}.
  struct Case {
    const char* pattern;
    bool range, set;
    std::vector<std::string> keys;
  } cases[] = {
      {"Level[1-3]", true, false, {"Level1", "Level2", "Level3"}},
      {"Level[\"00\"1-3]", true, false, {"Level01", "Level02", "Level03"}},
      {"Level[\"000\"9-10]x", true, false, {"Level009x", "Level010x"}},
      {"Level[3-1]", true, false, {}},
      {"Level[2-2]", true, false, {"Level2"}},
      {"Item{A,B}[1-2]", true, true, {"ItemA1", "ItemA2", "ItemB1", "ItemB2"}},
      {"[1-2]{x,y}[5-5]", true, true, {"1x5", "1y5", "2x5", "2y5"}},
      {"Ornament{Tree,Lamp}", false, true, {"OrnamentTree", "OrnamentLamp"}},
      {"Ornament{Tree}", false, true, {"OrnamentTree"}},
      {"Zone{,_old}", false, true, {"Zone", "Zone_old"}},
      {"Plain_Key", false, false, {"Plain_Key"}},
      {"Level[a-3]", true, false, {}},
      {"Level[1-b]", true, false, {}},
      {"Level[-1-2]", true, false, {}},
      {"Level[1-99999999999]", true, false, {}},
      {"Level[0-2000000000]", true, false, {}},
      {"Level[1]-2", true, false, {}},
      {"Level[\"00\"1-3", false, false, {}},
      {"Level[\"001-3]", true, false, {}},
      {"Ornament{Tree", false, false, {"Ornament{Tree"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(TemplateSaveGameManagerData::IsRangeKey(c.pattern), c.range);
    EXPECT_EQ(TemplateSaveGameManagerData::IsSetKey(c.pattern), c.set);
    // A reversed, malformed or oversized range still counts as a range but expands to nothing; it
    // is not cut down to a partial list. An unclosed brace leaves a plain key standing for itself,
    // while an unclosed bracket stands for no key at all. The order of the expansion is not
    // checked.
    EXPECT_THAT(TemplateSaveGameManagerData::ExpandKey(c.pattern), UnorderedElementsAreArray(c.keys));
    // MatchKey must agree with ExpandKey. "Level4" lies numerically inside Level[0-2000000000],
    // yet it must not match, because that range is refused as too large.
    for (const std::string& key : c.keys) EXPECT_TRUE(TemplateSaveGameManagerData::MatchKey(c.pattern, key)) << key;
    EXPECT_FALSE(TemplateSaveGameManagerData::MatchKey(c.pattern, "Level4"));
  }
  // Nested ranges cannot multiply into millions of keys.
  EXPECT_THAT(TemplateSaveGameManagerData::ExpandKey("A[1-1000][1-1000]"), IsEmpty());
}

class SaveKeyInventoryTest : public SaveExportTest {
 protected:
  // Creates a fresh inventory with recording switched on and returns a reference to it. Each call
  // replaces the instance held in data_, so a test should call this once and keep the reference.
  TemplateSaveGameManagerData& Data() {
    data_ = platform::DataObject::CreateInstance<TemplateSaveGameManagerData>();
    data_->ignore = false;
    return *data_;
  }
  // Holds the instance that Data() hands out by reference, for as long as the test uses it.
  platform::AssetRef<TemplateSaveGameManagerData> data_;
};

TEST_F(SaveKeyInventoryTest, IncludeRecordsEachKeyOnceWithItsKind) {
  TemplateSaveGameManagerData& data = Data();
  data.Include("Coins", platform::Boxed(std::int32_t{3}));
  // The value 1 << 40 does not fit in 32 bits, but it is recorded as Int all the same: the
  // inventory has one kind for both integer widths, whereas Float and Double stay apart.
  data.Include("Big", platform::Boxed(std::int64_t{1} << 40));
  data.Include("Sound", platform::Boxed(true));
  data.Include("Name", platform::Boxed(std::string("Ann")));
  data.Include("Speed", platform::Boxed(1.5f));
  data.Include("Rate", platform::Boxed(2.5));
  data.Include("Upgrades", platform::Boxed(platform::OrderedMap<std::string, std::int32_t>{{"a", 1}}));
  // ElementsAre compares in sequence, so this also fixes that the map keeps the order in which
  // keys were first recorded.
  std::vector<std::pair<std::string, ValueType>> recorded(data.keyMap().begin(), data.keyMap().end());
  EXPECT_THAT(recorded, ElementsAre(std::pair<std::string, ValueType>{"Coins", ValueType::Int},
                                    std::pair<std::string, ValueType>{"Big", ValueType::Int},
                                    std::pair<std::string, ValueType>{"Sound", ValueType::Bool},
                                    std::pair<std::string, ValueType>{"Name", ValueType::String},
                                    std::pair<std::string, ValueType>{"Speed", ValueType::Float},
                                    std::pair<std::string, ValueType>{"Rate", ValueType::Double},
                                    std::pair<std::string, ValueType>{"Upgrades", ValueType::Dictionary}));

  // A key first met as Int and then as text: incomplete, and still Int.
  data.complete = true;
  data.Include("Coins", platform::Boxed(std::int32_t{4}));
  EXPECT_TRUE(data.complete) << "the same kind again is nothing new";
  data.Include("Coins", platform::Boxed(std::string("many")));
  EXPECT_FALSE(data.complete);
  EXPECT_EQ(data.keyMap().at("Coins"), ValueType::Int);

  // A new key in a complete inventory: incomplete unless new keys are tolerated.
  data.complete = true;
  // The flag is set again by the test because Include has just cleared it. With releasedComplete
  // on, a new key leaves complete alone; with it off, the new key is recorded and clears the flag.
  data.releasedComplete = true;
  data.Include("Tolerated", platform::Boxed(std::int32_t{1}));
  EXPECT_TRUE(data.complete);
  data.releasedComplete = false;
  data.Include("Surprise", platform::Boxed(std::int32_t{1}));
  EXPECT_FALSE(data.complete);
  EXPECT_TRUE(data.keyMap().ContainsKey("Surprise"));

  // Recording off: nothing happens, not even the checks.
  data.ignore = true;
  // With recording on, the brackets in this key would raise an ArgumentException, so returning
  // quietly shows that the ignore check comes first.
  data.Include("Level[1]", platform::Boxed(std::int32_t{1}));
  EXPECT_FALSE(data.keyMap().ContainsKey("Level[1]"));
}

TEST_F(SaveKeyInventoryTest, IncludeRefusesBracketsAndUnsupportedValuesButPatternsStayValid) {
  TemplateSaveGameManagerData& data = Data();
  struct Refused {
    const char* key;
    platform::Boxed value;
    const char* message;
  } refused[] = {
      {"Level[1-20]", platform::Boxed(std::int32_t{1}), "The key: Level[1-20]: contains invalid characters ([, ])"},
      {"Level[1", platform::Boxed(std::int32_t{1}), "The key: Level[1: contains invalid characters ([, ])"},
      {"Level]", platform::Boxed(std::int32_t{1}), "The key: Level]: contains invalid characters ([, ])"},
      {"Letter", platform::Boxed(u'x'), "Value for key: Letter: is not of a supported type (Char)"},
      {"List", platform::Boxed(std::vector<std::int32_t>{1}), "Value for key: List: is not of a supported type (List`1)"},
      {"Nothing", platform::Boxed(), "Value for key: Nothing: is not of a supported type (null)"},
  };
  // ADD_FAILURE does not throw, so a value that is wrongly accepted is reported and the remaining
  // cases still run. The messages name types in the .NET style, such as Char and List`1, and an
  // empty box is reported as null.
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.key);
    try {
      data.Include(r.key, r.value);
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentException& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  EXPECT_TRUE(data.keyMap().IsEmpty());

  // Patterns come in through ReplaceKey and the authored lists, and cover what they stand for.
  data.Include("Level1", platform::Boxed(std::int32_t{1}));
  data.Include("Level2", platform::Boxed(std::int32_t{2}));
  data.Include("Other", platform::Boxed(std::int32_t{2}));
  // The pattern takes over the kind of Level1 and goes to the end of the map. Level2 disappears as
  // well, although it was not named, because the pattern covers it.
  data.ReplaceKey("Level1", "Level[1-20]");
  EXPECT_THAT(std::vector<std::string>(data.keyMap().Keys().begin(), data.keyMap().Keys().end()),
              ElementsAre("Other", "Level[1-20]"));
  EXPECT_EQ(data.keyMap().at("Level[1-20]"), ValueType::Int);
  data.ReplaceKey("Other", "Level[1-20]");
  EXPECT_TRUE(data.keyMap().ContainsKey("Other")) << "the map already holds the replacement";
  data.Expand();
  // Twenty keys from Level[1-20] plus "Other". The expanded keys are held apart from keyMap, which
  // still has just the two entries as written.
  EXPECT_EQ(data.Keys().size(), 21u);
  data.complete = true;
  data.Include("Level7", platform::Boxed(std::int32_t{7}));
  EXPECT_TRUE(data.complete) << "an expanded key already covers it";
  EXPECT_FALSE(data.keyMap().ContainsKey("Level7"));
  EXPECT_THAT(data.ExpandableKeys(), ElementsAre("Level[1-20]"));
  EXPECT_THAT(data.OtherKeys(), ElementsAre("Other"));
  data.DeleteKey("Other");
  EXPECT_THAT(data.OtherKeys(), IsEmpty());
}

TEST_F(SaveKeyInventoryTest, KeysAreSortedIntoNumericExpandableAndOtherAndOverlapsAreAnError) {
  TemplateSaveGameManagerData& data = Data();
  // The two lists are parallel: the kind at an index belongs to the key at that index. Level9 lies
  // outside Level[1-3], so these entries do not overlap.
  data.keyList = {"Level[1-3]", "Zone{A,B}", "World2", "Coins", "Level9"};
  data.valueList = {ValueType::Int, ValueType::Bool, ValueType::Double, ValueType::Int, ValueType::String};
  data.OnAfterLoad();
  EXPECT_THAT(data.Keys(), ElementsAre("Level1", "Level2", "Level3", "ZoneA", "ZoneB", "World2", "Coins", "Level9"));
  // A key with a number in it counts as numeric unless it is a pattern; patterns are listed under
  // ExpandableKeys in their written form.
  EXPECT_THAT(data.NumericKeys(), ElementsAre("World2", "Level9"));
  EXPECT_THAT(data.ExpandableKeys(), ElementsAre("Level[1-3]", "Zone{A,B}"));
  EXPECT_THAT(data.OtherKeys(), ElementsAre("Coins"));
  // Every key from a pattern gets the pattern's kind, here Bool from Zone{A,B}.
  EXPECT_EQ(data.expandedMap().at("ZoneB"), ValueType::Bool);
  EXPECT_FALSE(data.Valid());

  // Stored back as the two lists.
  data.keyList.clear();
  // Both lists are emptied first, so what OnBeforeSave writes can have come only from the map.
  // Patterns are written back as they were, not as their expanded keys.
  data.valueList.clear();
  data.OnBeforeSave();
  EXPECT_THAT(data.keyList, ElementsAre("Level[1-3]", "Zone{A,B}", "World2", "Coins", "Level9"));
  EXPECT_EQ(data.valueList.size(), 5u);

  // Lists of different lengths leave the map empty.
  data.valueList.pop_back();
  // Five keys now face four kinds. The pairing is given up as a whole rather than for the
  // unmatched key, and the expanded keys from the earlier load are dropped too.
  data.OnAfterLoad();
  EXPECT_TRUE(data.keyMap().IsEmpty());
  EXPECT_TRUE(data.Keys().empty());

  // Two entries standing for Level2.
  data.keyList = {"Level[1-3]", "Level{2,5}"};
  data.valueList = {ValueType::Int, ValueType::Int};
  try {
    // The patterns give Level1, Level2, Level3 and Level2, Level5. The clash appears during
    // expansion, even though the two keys as written differ.
    data.OnAfterLoad();
    ADD_FAILURE() << "no error";
  } catch (const DuplicateKeyException& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: Level2");
  }
}

TEST_F(SaveKeyInventoryTest, AnAuthoredInventoryLoadsFromTheResourceStore) {
  Files().Add("data/savekeys.asset.json", R"({ "kind": "asset", "type": "TemplateSaveGameManagerData", "id": 1,
    "fields": { "ignore": false, "complete": true, "keyList": ["Level[\"00\"1-2]", "Coins"],
                "valueList": ["Int", "Double"] } })");
  // The path is given without the ".asset.json" ending under which the file was added. No call to
  // OnAfterLoad is needed here: loading already pairs the lists, reads the kinds by name and
  // expands the pattern.
  auto data = engine().GetResources().Load<TemplateSaveGameManagerData>("data/savekeys");
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->Valid());
  EXPECT_THAT(data->Keys(), ElementsAre("Level01", "Level02", "Coins"));
}

TEST_F(SaveKeyInventoryTest, RecoverReadsAStoredKeyByItsRecordedKind) {
  TemplateSaveGameManagerData& data = Data();
  data.keyList = {"Count", "Flag", "Name", "Speed", "Rate", "Table", "Broken", "Absent", "Slot[1-2]"};
  data.valueList = {ValueType::Int,  ValueType::Bool,       ValueType::String,     ValueType::Float, ValueType::Double,
                    ValueType::Dictionary, ValueType::Dictionary, ValueType::Int, ValueType::String};
  data.OnAfterLoad();
  // Preferences hold integers, floats and text, so the other kinds are stored in one of these
  // forms: a Bool as the integer 1, a Double as decimal text and a Dictionary as JSON text. The
  // recorded kind tells Recover which form to read.
  Prefs().SetInt("Count", 12);
  Prefs().SetInt("Flag", 1);
  Prefs().SetString("Name", "Ann");
  Prefs().SetFloat("Speed", 1.25f);
  // Seventeen significant digits are enough to restore a double exactly, so this text reads back
  // as 0.1.
  Prefs().SetString("Rate", "0.10000000000000001");
  Prefs().SetString("Table", R"({"a":1})");
  Prefs().SetString("Broken", "{nope");
  Prefs().SetString("Slot2", "second");
  Prefs().SetString("Unlisted", "x");

  platform::Boxed value;
  ASSERT_TRUE(data.Recover("Count", value));
  EXPECT_EQ(value.As<std::int32_t>(), 12);
  ASSERT_TRUE(data.Recover("Flag", value));
  EXPECT_TRUE(value.As<bool>());
  ASSERT_TRUE(data.Recover("Name", value));
  EXPECT_EQ(value.As<std::string>(), "Ann");
  ASSERT_TRUE(data.Recover("Speed", value));
  EXPECT_FLOAT_EQ(value.As<float>(), 1.25f);
  ASSERT_TRUE(data.Recover("Rate", value));
  EXPECT_DOUBLE_EQ(value.As<double>(), 0.1);
  ASSERT_TRUE(data.Recover("Table", value));
  EXPECT_EQ(value.As<Dictionary>().at("a").ToJson(), 1);
  // Slot2 is in the inventory only through the pattern Slot[1-2], so Recover has to look among the
  // expanded keys.
  ASSERT_TRUE(data.Recover("Slot2", value));
  EXPECT_EQ(value.As<std::string>(), "second");
  // The failures are told by the return value, not by an exception, and the output is not examined
  // after one. "Unlisted" is refused although a text is stored for it, since there is no recorded
  // kind to read it by.
  EXPECT_FALSE(data.Recover("Broken", value)) << "dictionary text that does not parse";
  EXPECT_FALSE(data.Recover("Absent", value)) << "not stored";
  EXPECT_FALSE(data.Recover("Slot1", value)) << "not stored";
  EXPECT_FALSE(data.Recover("Unlisted", value)) << "not in the inventory";
}

}  // namespace
}  // namespace tv::tmpl::testing
