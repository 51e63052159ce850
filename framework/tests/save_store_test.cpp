/*
 * Tests saving from the store managers down to the text, cipher and file URL helpers beneath them.
 * The store tests acquire a SaveGameManager subclass in an initialiser cycle, call it through the
 * base type, and look into the engine's preference store to see which key and value arrived. Two
 * of the subclasses override single reads or writes, which shows that the base's legacy and
 * dictionary helpers go through the overrides. The Base64, AES and filename tests need no fixture,
 * and the AES ones share the fixed keys and vector declared first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/aes_helper.hpp"
#include "framework/save/base64_string.hpp"
#include "framework/save/filename_helper.hpp"
#include "framework/save/save_game_manager.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/core/codec/aes.hpp"
#include "platform/core/codec/base64.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::Bytes;

// Sixteen bytes select AES-128. The bad-key test also cuts its 15-byte key from this one.
const Bytes kKey128{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
// The lambda is called on the spot, so the bytes 0 to 31 can be filled in a loop while the key
// itself stays const. Thirty-two bytes select AES-256.
const Bytes kKey256 = [] {
  Bytes key;
  for (int i = 0; i < 32; ++i) key.push_back(static_cast<std::uint8_t>(i));
  return key;
}();
// The vector must be one AES block, 16 bytes, whichever key size is used.
const Bytes kVector{0x0f, 0x0e, 0x0d, 0x0c, 0x0b, 0x0a, 0x09, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00};
// Sixteen characters but 18 bytes in UTF-8, as ü and ß take two each. Padding brings that to 32
// bytes, hence the 44-character Base64 texts below.
constexpr const char* kPlain = "Grüße, Tarvolin!";

// The base store as the template uses it, with nothing overridden.
class PlainSaveStore : public SaveGameManager {};

// Reads a profile's value first, the way a concrete store may.
class ProfileSaveStore : public SaveGameManager {
 public:
  // The value under the plain key is read first and serves as the default for the profile read, so
  // a profile value wins whenever it exists. Both calls name the base class, as an unqualified
  // call would recurse into this override.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
    return SaveGameManager::GetInt("Profile_" + std::string(key), SaveGameManager::GetInt(key, defaultValue));
  }
  // Same order as GetInt. The setters are not overridden, so values written through this store
  // land under the plain key and stay hidden while a profile value exists.
  std::string GetString(std::string_view key, std::string_view defaultValue) override {
    return SaveGameManager::GetString("Profile_" + std::string(key), SaveGameManager::GetString(key, defaultValue));
  }
};

// Keeps dictionaries under a key of its own, as a concrete store may.
class SlotSaveStore : public SaveGameManager {
 public:
  // The prefix must match the one in GetDictionaryValue, or a stored dictionary would not be found
  // again.
  void SetDictionaryValue(std::string_view key, const platform::Boxed& dictionary) override {
    SaveGameManager::SetDictionaryValue("Slot1_" + std::string(key), dictionary);
  }
  platform::Boxed GetDictionaryValue(std::string_view key, const platform::TypeInfo& type,
                                     platform::Boxed defaultValue) override {
    return SaveGameManager::GetDictionaryValue("Slot1_" + std::string(key), type, std::move(defaultValue));
  }
};

class SaveGameManagerTest : public ManagerTest {
 protected:
  // Acquires the store inside an initialiser cycle and hands out a reference after it. The
  // callback has to run before RunCycle returns, since the pointer starts out null and is
  // dereferenced straight afterwards. Each call runs a cycle with a new initialiser.
  template <class TStore>
  TStore& AcquireStore() {
    TStore* store = nullptr;
    NewInitialiser().RunCycle([&](TestInitialiser& i) { store = &i.Acquire<TStore>(); });
    return *store;
  }
  platform::PrefStore& prefs() { return engine().Prefs(); }
};

TEST_F(SaveGameManagerTest, PlainValuesGoStraightToThePreferenceStore) {
  SaveGameManager& store = AcquireStore<PlainSaveStore>();
  store.SetInt("IdleGameManager_Level", 12);
  store.SetFloat("speed", 1.5f);
  store.SetString("IdleGameManager_World", "desert");
  EXPECT_EQ(prefs().GetInt("IdleGameManager_Level"), 12);
  EXPECT_EQ(prefs().GetFloat("speed"), 1.5f);
  EXPECT_EQ(prefs().GetString("IdleGameManager_World"), "desert");
  EXPECT_EQ(store.GetInt("IdleGameManager_Level", 0), 12);
  EXPECT_EQ(store.GetFloat("speed", 0), 1.5f);
  EXPECT_EQ(store.GetString("IdleGameManager_World", ""), "desert");
  // The defaults for absent keys are distinctive values, so a plain zero or empty result would not
  // pass.
  EXPECT_EQ(store.GetInt("absent", -3), -3);
  EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("absent", "none"), "none");

  EXPECT_TRUE(store.HasKey("speed"));
  store.DeleteKey("speed");
  EXPECT_FALSE(store.HasKey("speed"));
  EXPECT_FALSE(prefs().HasKey("speed"));
  // Clears the whole preference store, not just the keys this test wrote: the count afterwards is
  // 0.
  store.DeleteAll();
  EXPECT_EQ(prefs().KeyCount(), 0u);
}

// The manager must store the same forms as PreferenceStoreHelper: a flag as the integer 1, a
// double as 17-digit text and a long as decimal text. Otherwise values written by one could not be
// read by the other.
TEST_F(SaveGameManagerTest, EncodedValuesUseThePreferenceEncodings) {
  SaveGameManager& store = AcquireStore<PlainSaveStore>();
  store.SetBoolean("BaseTemplateInitialiser_Launched", true);
  store.SetDouble("IdleGameManager_SoftCurrency", 0.1);
  store.SetLong("IdleGameManager_OfflineTime", -((std::int64_t{1} << 53) + 1));
  EXPECT_EQ(prefs().GetInt("BaseTemplateInitialiser_Launched"), 1);
  EXPECT_EQ(prefs().GetString("IdleGameManager_SoftCurrency"), "0.10000000000000001");
  EXPECT_EQ(prefs().GetString("IdleGameManager_OfflineTime"), "-9007199254740993");
  EXPECT_TRUE(store.GetBoolean("BaseTemplateInitialiser_Launched", false));
  EXPECT_EQ(store.GetDouble("IdleGameManager_SoftCurrency", 7), 0.1);
  EXPECT_EQ(store.GetLong("IdleGameManager_OfflineTime", 0), -((std::int64_t{1} << 53) + 1));
}

// A set only marks the store as changed. Save is what clears that mark.
TEST_F(SaveGameManagerTest, SaveWritesTheStoreNow) {
  SaveGameManager& store = AcquireStore<PlainSaveStore>();
  store.SetInt("k", 1);
  EXPECT_TRUE(prefs().HasUnsavedChanges());
  store.Save();
  EXPECT_FALSE(prefs().HasUnsavedChanges());
}

TEST_F(SaveGameManagerTest, LegacyReadsFallBackToTheLegacyKey) {
  SaveGameManager& store = AcquireStore<PlainSaveStore>();
  EXPECT_EQ(store.GetStringLegacy("TarvolinIoManager_Id", "CrossPromotionManager_Id", "d"), "d");
  prefs().SetString("CrossPromotionManager_Id", "old");
  EXPECT_EQ(store.GetStringLegacy("TarvolinIoManager_Id", "CrossPromotionManager_Id", "d"), "old");
  prefs().SetString("TarvolinIoManager_Id", "new");
  EXPECT_EQ(store.GetStringLegacy("TarvolinIoManager_Id", "CrossPromotionManager_Id", "d"), "new");
  // The old value stays under its legacy key even after the new key has taken over.
  EXPECT_EQ(prefs().GetString("CrossPromotionManager_Id"), "old");

  prefs().SetInt("CrossPromotionManager_Count", 4);
  EXPECT_EQ(store.GetIntLegacy("TarvolinIoManager_Count", "CrossPromotionManager_Count", 0), 4);
}

// With nothing under Current, the legacy read asks the overridden GetInt for Legacy, which finds
// Profile_Legacy and gives 8. A read that went past the override would look for the bare key and
// give 0. Once Profile_Current holds 9, the current key wins.
TEST_F(SaveGameManagerTest, LegacyReadsGoThroughAnOverridingStoresReads) {
  SaveGameManager& store = AcquireStore<ProfileSaveStore>();
  prefs().SetInt("Profile_Legacy", 8);
  prefs().SetString("Profile_OldName", "profile");
  EXPECT_EQ(store.GetIntLegacy("Current", "Legacy", 0), 8);
  EXPECT_EQ(store.GetStringLegacy("Name", "OldName", ""), "profile");
  prefs().SetInt("Profile_Current", 9);
  EXPECT_EQ(store.GetIntLegacy("Current", "Legacy", 0), 9);
}

// Member templates cannot be virtual, so the typed SetDictionary and GetDictionary pass a boxed
// value and its type to the virtual forms. A store that overrides those two therefore also changes
// where the typed calls read and write.
TEST_F(SaveGameManagerTest, DictionariesGoThroughTheVirtualForms) {
  platform::OrderedMap<std::string, int> levels;
  levels.Add("pullup", 3);
  levels.Add("pushup", 1);

  SaveGameManager& plain = AcquireStore<PlainSaveStore>();
  plain.SetDictionary("levels", levels);
  EXPECT_EQ(prefs().GetString("levels"), R"({"pullup":3,"pushup":1})");
  EXPECT_EQ((plain.GetDictionary<std::string, int>("levels").at("pushup")), 1);

  SaveGameManager& slot = AcquireStore<SlotSaveStore>();
  // The caller still says "levels"; the override turns it into Slot1_levels, apart from the
  // dictionary the plain store wrote.
  slot.SetDictionary("levels", platform::OrderedMap<std::string, int>{{"weights", 2}});
  EXPECT_EQ(prefs().GetString("Slot1_levels"), R"({"weights":2})");
  EXPECT_EQ((slot.GetDictionary<std::string, int>("levels").at("weights")), 2);
  EXPECT_EQ((slot.GetDictionary<std::string, int>("other").Count()), 0u);
  // The fallback passes through the override as a boxed value and must come out as the same
  // dictionary.
  EXPECT_EQ((slot.GetDictionary<std::string, int>("other", levels).at("pullup")), 3);
}

// FromString does no checking, so malformed text is kept and shown unchanged, and the format error
// comes only from ToBytes.
TEST(Base64String, KeepsTextAsGivenAndChecksItOnlyWhenDecoded) {
  const Bytes bytes{0x00, 0xff, 0x10, 0x80};
  const Base64String fromBytes = Base64String::FromBytes(bytes);
  EXPECT_EQ(fromBytes.ToString(), "AP8QgA==");
  EXPECT_EQ(fromBytes.ToBytes(), bytes);
  EXPECT_EQ(Base64String::FromString("AP8QgA==").ToBytes(), bytes);

  const Base64String malformed = Base64String::FromString("not base64!");
  EXPECT_EQ(malformed.ToString(), "not base64!");
  EXPECT_THROW(malformed.ToBytes(), FormatException);

  // A default-constructed value has no text at all, which differs from holding empty text.
  // ToString shows both as "", but decoding this one raises the null-argument error.
  const Base64String none;
  EXPECT_FALSE(none.text.has_value());
  EXPECT_EQ(none.ToString(), "");
  EXPECT_THROW_KIND_MSG(none.ToBytes(), ArgumentNullException, "Value cannot be null. (Parameter 's')");
}

TEST(AesHelper, EncryptsUtf8TextInCbcModeWithPkcs7Padding) {
  // Ciphertexts as another AES-CBC implementation gives them for the same key and vector.
  const Base64String short128 = AesHelper::EncryptStringToBase64(kPlain, kKey128, kVector);
  EXPECT_EQ(short128.ToString(), "5QPIZrPiXIv6Gy6jWCMEDFmsnVKq9Xi8cBhlOSScZe4=");
  EXPECT_EQ(AesHelper::EncryptStringToBase64(kPlain, kKey256, kVector).ToString(),
            "rnq1uPbz406+vYW+q0CCYeLA4krnwVDsJwxfQSLfWKs=");
  EXPECT_EQ(AesHelper::DecryptStringFromBase64(short128, kKey128, kVector), kPlain);

  // One byte of text plus 15 bytes of padding fills exactly one 16-byte block.
  const Bytes encrypted = AesHelper::EncryptStringToBytes("x", kKey128, kVector);
  EXPECT_EQ(encrypted.size(), 16u);
  EXPECT_EQ(AesHelper::DecryptStringFromBytes(encrypted, kKey128, kVector), "x");
}

// The cipher is called directly so that the byte order mark is part of the plaintext. EF BB BF
// announces UTF-8 and FF FE little-endian UTF-16, and neither may remain in the decoded text.
TEST(AesHelper, ADecryptedByteOrderMarkChoosesTheEncodingAndIsDropped) {
  const Bytes utf8 = platform::AesCbcEncrypt(platform::AsBytes("\xEF\xBB\xBFhi"), kKey128, kVector);
  EXPECT_EQ(AesHelper::DecryptStringFromBytes(utf8, kKey128, kVector), "hi");
  const Bytes utf16 = platform::AesCbcEncrypt(Bytes{0xFF, 0xFE, 'h', 0, 'i', 0}, kKey128, kVector);
  EXPECT_EQ(AesHelper::DecryptStringFromBytes(utf16, kKey128, kVector), "hi");
}

// Empty arguments count as missing and are reported by parameter name. Arguments that are present
// but of the wrong size get as far as the cipher, whose own messages come through.
TEST(AesHelper, MissingArgumentsAreNamedAndBadKeysAreTheCiphersErrors) {
  const Bytes none;
  const Bytes encrypted = AesHelper::EncryptStringToBytes(kPlain, kKey128, kVector);
  EXPECT_THROW_KIND_MSG(AesHelper::EncryptStringToBytes("", kKey128, kVector), ArgumentNullException,
                        "Value cannot be null. (Parameter 'plainText')");
  EXPECT_THROW_KIND_MSG(AesHelper::EncryptStringToBytes(kPlain, none, kVector), ArgumentNullException,
                        "Value cannot be null. (Parameter 'key')");
  EXPECT_THROW_KIND_MSG(AesHelper::EncryptStringToBytes(kPlain, kKey128, none), ArgumentNullException,
                        "Value cannot be null. (Parameter 'initialisationVector')");
  EXPECT_THROW_KIND_MSG(AesHelper::DecryptStringFromBytes(none, kKey128, kVector), ArgumentNullException,
                        "Value cannot be null. (Parameter 'encryptedBytes')");
  EXPECT_THROW_KIND_MSG(AesHelper::DecryptStringFromBytes(encrypted, none, kVector), ArgumentNullException,
                        "Value cannot be null. (Parameter 'key')");
  EXPECT_THROW_KIND_MSG(AesHelper::DecryptStringFromBase64(Base64String(""), kKey128, kVector),
                        ArgumentNullException, "Value cannot be null. (Parameter 'encryptedBytes')");

  // One byte short, so it serves both as an invalid key and as an invalid vector.
  const Bytes key15(kKey128.begin(), kKey128.end() - 1);
  EXPECT_THROW_KIND_MSG(AesHelper::EncryptStringToBytes(kPlain, key15, kVector), CryptographicException,
                        "Specified key is not a valid size for this algorithm.");
  EXPECT_THROW_KIND_MSG(AesHelper::EncryptStringToBytes(kPlain, kKey128, key15), CryptographicException,
                        "Specified initialization vector (IV) does not match the block size for this algorithm.");
  // The 32-byte key is a valid size but the wrong key, so only the padding check notices. A wrong
  // key can by chance yield valid padding, so this outcome belongs to these fixed inputs.
  EXPECT_THROW_KIND_MSG(AesHelper::DecryptStringFromBytes(encrypted, kKey256, kVector), CryptographicException,
                        "Padding is invalid and cannot be removed.");
  // Five bytes are not a multiple of the 16-byte block.
  EXPECT_THROW_KIND_MSG(AesHelper::DecryptStringFromBytes(Bytes(5, 1), kKey128, kVector), CryptographicException,
                        "The input data is not a complete block.");
}

// Each component is escaped on its own, so the slashes between them stay. A space becomes %20 and
// not a plus sign, and a real plus becomes %2B.
TEST(FilenameHelper, FileUrlsEscapeEachComponentWithSpacesAsPercent20) {
  const std::vector<std::string> path{"data", "My Files", "a.png"};
  EXPECT_EQ(FilenameHelper::GetFileUrl(path), "file:///data/My%20Files/a.png");
  // Empty components vanish and leave no doubled slash. Ä is escaped as its two UTF-8 bytes, C3
  // and 84.
  const std::vector<std::string> doubled{"", "data", "", "x+y #1", "Ä"};
  EXPECT_EQ(FilenameHelper::GetFileUrl(doubled), "file:///data/x%2By%20%231/%C3%84");
  EXPECT_EQ(FilenameHelper::GetFileUrl(SystemPath("/data/My Files/a.png")), "file:///data/My%20Files/a.png");
  // A doubled slash inside a SystemPath collapses just as an empty component does.
  EXPECT_EQ(FilenameHelper::GetFileUrl(SystemPath("/data//My Files/a.png")), "file:///data/My%20Files/a.png");
}

}  // namespace
}  // namespace tv::framework::testing
