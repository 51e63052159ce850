// The stored texts of the preference encodings are a file format: these tests
// pin them character for character.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/json/serialise_attributes.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::framework::testing {

// Value type for the dictionary tests. The virtual destructor makes it polymorphic, which typeid
// and dynamic_cast need to tell a restored bonus from a plain reward behind the same pointer type.
class StoredReward {
  TV_REFLECTABLE(StoredReward);

 public:
  virtual ~StoredReward() = default;
  int amount = 0;
  std::string note() const { return note_; }
  void set_note(std::string note) { note_ = std::move(note); }

 private:
  // Registered below as a private field. The stored JSON leaves it out, so a reward written with a
  // note comes back with an empty one.
  std::string note_;
};

// Stored through a pointer to its base, so that the value's real type differs from the
// dictionary's declared value type.
class StoredBonus : public StoredReward {
  TV_REFLECTABLE(StoredBonus);

 public:
  int factor = 1;
};

// The quoted name and the class name together form the name written to disk: "Tarvolin.Tests" and
// StoredBonus give "Tarvolin.Tests.StoredBonus". Changing either changes the stored text that the
// dictionary test pins.
TV_TYPE(StoredReward, void, "Tarvolin.Tests")
  TV_FIELD(amount)
  TV_PRIVATE_FIELD(note_)
TV_TYPE_END

TV_TYPE(StoredBonus, StoredReward, "Tarvolin.Tests", TV_ATTR(SerialisableTypeAttribute{}))
  TV_FIELD(factor)
TV_TYPE_END

namespace {

using Prefs = PreferenceStoreHelper;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Equals -9007199254740993. Doubles hold each whole number only up to 2^53, so a detour through a
// double would round this odd value to an even neighbour and the exact comparisons would fail.
constexpr std::int64_t kBeyondDoubles = -((std::int64_t{1} << 53) + 1);

class PreferenceEncodingsTest : public platform::testing::EngineFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so both types are added again before each test
  // body runs.
  PreferenceEncodingsTest() {
    platform::TypeRegistry::Instance().Add<StoredReward>();
    platform::TypeRegistry::Instance().Add<StoredBonus>();
  }
  // Raw access to the store beneath the helper. Tests use it to check the exact stored form and to
  // plant values the helper itself would not write.
  platform::PrefStore& prefs() { return engine().Prefs(); }
};

using Rewards = platform::OrderedMap<std::string, std::shared_ptr<StoredReward>>;

TEST_F(PreferenceEncodingsTest, FlagsAreStoredAsOneAndZero) {
  Prefs::SetBoolean("on", true);
  Prefs::SetBoolean("off", false);
  // The default of -1 differs from both encodings, so a missing key cannot pass for a stored 0.
  EXPECT_EQ(prefs().GetInt("on", -1), 1);
  EXPECT_EQ(prefs().GetInt("off", -1), 0);
  // Each default is the opposite of the expected answer, so falling back to it would fail the
  // test.
  EXPECT_TRUE(Prefs::GetBoolean("on", false));
  EXPECT_FALSE(Prefs::GetBoolean("off", true));

  // Writing gives only 1 or 0, but reading takes other non-zero integers, here 5 and -1, as true.
  prefs().SetInt("five", 5);
  prefs().SetInt("minus", -1);
  EXPECT_TRUE(Prefs::GetBoolean("five", false));
  EXPECT_TRUE(Prefs::GetBoolean("minus", false));

  EXPECT_TRUE(Prefs::GetBoolean("absent", true));
  EXPECT_FALSE(Prefs::GetBoolean("absent", false));
  prefs().SetString("text", "1");  // another kind answers the default
  EXPECT_FALSE(Prefs::GetBoolean("text", false));
}

// Seventeen significant digits are enough to bring a double back exactly. The price is text such
// as 0.10000000000000001 for 0.1.
TEST_F(PreferenceEncodingsTest, DoublesAreStoredAsG17InvariantText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.10000000000000001"},
      {2.5, "2.5"},
      {100, "100"},
      {1e21, "1E+21"},
      {0.00001, "1.0000000000000001E-05"},
      {1e16, "10000000000000000"},
      {-1234.5678, "-1234.5678"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.9406564584124654E-324"},
  };
  // German writes the decimal separator as a comma, so culture-dependent formatting would turn 2.5
  // into "2,5" and fail here.
  const platform::ScopedCurrentCulture german("de-DE");  // the device's culture plays no part
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Prefs::SetDouble("d", c.value);
    EXPECT_EQ(prefs().GetString("d"), c.text);
    // Comparing bit patterns demands the identical double, with no tolerance. The default of 7 is
    // not among the cases, so a failed read cannot match.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Prefs::GetDouble("d", 7)), std::bit_cast<std::uint64_t>(c.value));
  }
}

// These names do not count as failed reads: the result is 0 although the default passed in is 3.
// Unparseable text such as "abc" does give the default.
TEST_F(PreferenceEncodingsTest, NotANumberAndInfinitiesAreStoredByNameAndReadAsZero) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{kInfinity, "Infinity"}, Case{-kInfinity, "-Infinity"}, Case{kNaN, "NaN"}}) {
    SCOPED_TRACE(c.text);
    Prefs::SetDouble("d", c.value);
    EXPECT_EQ(prefs().GetString("d"), c.text);
    EXPECT_EQ(Prefs::GetDouble("d", 3), 0.0);
  }
  // An absent key reads through the default's own text, so such defaults give 0 too.
  EXPECT_EQ(Prefs::GetDouble("absent", kNaN), 0.0);
  EXPECT_EQ(Prefs::GetDouble("absent", kInfinity), 0.0);
  // An ordinary default survives the trip through text: 7 becomes "7" and reads back as 7.
  EXPECT_EQ(Prefs::GetDouble("absent", 7), 7.0);
}

// Reading accepts more than writing produces: surrounding white space, thousands separators, an
// exponent, and a minus shown by parentheses or a trailing sign. Empty text or a second decimal
// point gives the default, 2.5.
TEST_F(PreferenceEncodingsTest, DoubleTextsReadLenientlyAndFailuresGiveTheDefault) {
  struct Case {
    const char* stored;
    double expected;
  };
  const Case cases[] = {
      {"abc", 2.5},           {" 1,000.5 ", 1000.5}, {"", 2.5},          {"1.2.3", 2.5},
      {"(3)", -3},            {"4-", -4},            {"1E+21", 1e21},     {"\t-0.5\n", -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().SetString("d", c.stored);
    EXPECT_EQ(Prefs::GetDouble("d", 2.5), c.expected);
  }
  prefs().SetInt("int", 4);  // another kind: the default's text is read
  EXPECT_EQ(Prefs::GetDouble("int", 2.5), 2.5);
}

TEST_F(PreferenceEncodingsTest, LongsAreStoredAsDecimalTextAndReadBackExactly) {
  for (std::int64_t value : {kBeyondDoubles, std::int64_t{0}, std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(value);
    Prefs::SetLong("l", value);
    EXPECT_EQ(prefs().GetString("l"), std::to_string(value));
    EXPECT_EQ(Prefs::GetLong("l", 7), value);
  }
  Prefs::SetLong("l", kBeyondDoubles);
  EXPECT_EQ(prefs().GetString("l"), "-9007199254740993");
  // The default must also come back exactly, so it may not pass through a double on its way.
  EXPECT_EQ(Prefs::GetLong("absent", kBeyondDoubles), kBeyondDoubles);
}

// Stricter than the double reader: "1,000" fails here, while " 1,000.5 " reads as a double.
// Surrounding spaces and a leading sign are still accepted.
TEST_F(PreferenceEncodingsTest, LongTextsThatAreNotWholeNumbersGiveTheDefault) {
  struct Case {
    const char* stored;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"12.5", 99}, {"abc", 99},  {"", 99}, {"1,000", 99}, {"9223372036854775808", 99},  // 2^63 overflows
      {" 42 ", 42}, {"+7", 7},    {"-7", -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().SetString("l", c.stored);
    EXPECT_EQ(Prefs::GetLong("l", 99), c.expected);
  }
}

// Mend: the text no longer depends on the device culture at the time of
// writing, so changing the culture later loses nothing.
TEST_F(PreferenceEncodingsTest, LongTextKeepsTheHyphenMinusWhateverTheCulture) {
  for (const char* culture : {"de-DE", "sv-SE", "fa-IR"}) {
    SCOPED_TRACE(culture);
    {
      // The culture holds only inside this inner block, so the text is written and first read
      // under it.
      const platform::ScopedCurrentCulture writing(culture);
      Prefs::SetLong("l", kBeyondDoubles);
      EXPECT_EQ(prefs().GetString("l"), "-9007199254740993");
      EXPECT_EQ(Prefs::GetLong("l", 0), kBeyondDoubles);
    }
    // The scoped culture has ended by now, so this read runs under a different setting from the
    // write.
    EXPECT_EQ(Prefs::GetLong("l", 0), kBeyondDoubles);
  }
}

TEST_F(PreferenceEncodingsTest, LongTextsWithACulturesOwnMinusSignStillRead) {
  // What earlier versions wrote under Swedish and Persian settings.
  for (const char* stored : {"\u22125", "\u200E\u22125"}) {
    prefs().SetString("l", stored);
    EXPECT_EQ(Prefs::GetLong("l", 0), -5);
    // Declared after the first read on purpose: the same text is read once under the fixture's
    // culture and once under the Swedish one.
    const platform::ScopedCurrentCulture swedish("sv-SE");
    EXPECT_EQ(Prefs::GetLong("l", 0), -5);
  }
}

// The declared value type is StoredReward, so zone2 needs no $type and zone1 does. Entries keep
// insertion order, zone2 before zone1, and the base's amount precedes the derived factor.
TEST_F(PreferenceEncodingsTest, DictionariesAreStoredAsJsonWithTypeNamesOnlyWhereTheTypeDiffers) {
  auto plain = std::make_shared<StoredReward>();
  plain->amount = 5;
  plain->set_note("private");
  auto bonus = std::make_shared<StoredBonus>();
  bonus->amount = 7;
  bonus->factor = 2;
  Rewards rewards;
  rewards.Add("zone2", plain);
  rewards.Add("zone1", bonus);
  Prefs::SetDictionary("IdleGameManager_Rewards", rewards);
  EXPECT_EQ(prefs().GetString("IdleGameManager_Rewards"),
            R"({"zone2":{"amount":5},"zone1":{"$type":"Tarvolin.Tests.StoredBonus","amount":7,"factor":2}})");

  const Rewards back = Prefs::GetDictionary<std::string, std::shared_ptr<StoredReward>>("IdleGameManager_Rewards");
  ASSERT_EQ(back.Count(), 2u);
  // On a polymorphic reference typeid reports the runtime type, so this proves a plain
  // StoredReward was built and not a derived one.
  const StoredReward& zone2 = *back.at("zone2");
  EXPECT_EQ(typeid(zone2), typeid(StoredReward));
  EXPECT_EQ(back.at("zone2")->note(), "");
  const auto* readBonus = dynamic_cast<const StoredBonus*>(back.at("zone1").get());
  ASSERT_NE(readBonus, nullptr);
  EXPECT_EQ(readBonus->amount, 7);
  EXPECT_EQ(readBonus->factor, 2);

  // JSON object keys are strings, so the int 3 is stored as "3" and converted back on reading. The
  // number is written as 0.1, not in the 17-digit form SetDouble uses.
  platform::OrderedMap<int, double> tenths;
  tenths.Add(3, 0.1);
  Prefs::SetDictionary("tenths", tenths);
  EXPECT_EQ(prefs().GetString("tenths"), R"({"3":0.1})");
  EXPECT_EQ((Prefs::GetDictionary<int, double>("tenths").at(3)), 0.1);
}

TEST_F(PreferenceEncodingsTest, AnAbsentDictionaryIsEmptyOrTheDefault) {
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((Prefs::GetDictionary<std::string, int>("absent").Count()), 0u);
  platform::OrderedMap<std::string, int> fallback;
  fallback.Add("a", 1);
  const auto got = Prefs::GetDictionary<std::string, int>("absent", fallback);
  ASSERT_EQ(got.Count(), 1u);
  EXPECT_EQ(got.at("a"), 1);
}

// Damaged dictionaries raise an error, where damaged numbers quietly give the default. The cases
// are broken syntax, an array in place of an object, an unknown $type, and a $type that is no
// StoredReward.
TEST_F(PreferenceEncodingsTest, StoredDictionaryTextThatDoesNotParseIsAJsonError) {
  for (const char* stored : {"{not json", "[1,2]", R"({"a":{"$type":"Tarvolin.Tests.Unknown","amount":1}})",
                             R"({"a":{"$type":"Tarvolin.SystemPath","pathString":"/x"}})"}) {
    SCOPED_TRACE(stored);
    prefs().SetString("d", stored);
    EXPECT_THROW((Prefs::GetDictionary<std::string, std::shared_ptr<StoredReward>>("d")), JsonException);
  }
}

// The lookup order is the current key, then the legacy key, then the default. Each step below adds
// the next stronger source and expects it to win.
TEST_F(PreferenceEncodingsTest, LegacyReadsFallBackWithoutMovingAnything) {
  EXPECT_EQ(Prefs::GetStringLegacy("A", "B", "d"), "d");
  prefs().SetString("B", "b");
  EXPECT_EQ(Prefs::GetStringLegacy("A", "B", "d"), "b");
  prefs().SetString("A", "a");
  EXPECT_EQ(Prefs::GetStringLegacy("A", "B", "d"), "a");
  // The legacy value is still there after the reads, so reading neither deletes nor renames it.
  EXPECT_EQ(prefs().GetString("B"), "b");

  EXPECT_EQ(Prefs::GetIntLegacy("I", "J", 3), 3);
  prefs().SetInt("J", 4);
  EXPECT_EQ(Prefs::GetIntLegacy("I", "J", 3), 4);
  prefs().SetInt("I", 5);
  EXPECT_EQ(Prefs::GetIntLegacy("I", "J", 3), 5);
  EXPECT_TRUE(prefs().HasKey("J"));
}

}  // namespace
}  // namespace tv::framework::testing
