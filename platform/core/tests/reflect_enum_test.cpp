/*
 * Converts enums to and from text by means of the member lists that the macros record. Most tests
 * need just that list and never touch the registry; the last one resets it, registers enums as
 * types and puts their values in boxes. The enums are chosen to differ in what matters: a plain
 * one, a set of flags, a signed one declared out of order, and one nested in a class. Values are
 * held as 64-bit unsigned numbers, which affects sorting and negative members.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/reflect/json.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

enum class AdType { Interstitial = 0, OfferWall = 1, VideoReward = 2, Banner = 3 };
TV_ENUM(AdType, Interstitial, OfferWall, VideoReward, Banner)

enum class TimeMask : std::uint32_t { None = 0, Seconds = 1, Minutes = 2, Hours = 4, Days = 8, All = 15 };
TV_FLAGS_ENUM(TimeMask, None, Seconds, Minutes, Hours, Days, All)
TV_FLAG_OPERATORS(TimeMask)

// Declared out of value order, with a negative member (it sorts last, as an unsigned value).
enum class Order : std::int8_t { Last = -1, First = 2, Middle = 1 };
TV_ENUM(Order, Last, First, Middle)

class Toggle {
  TV_REFLECTABLE(Toggle);

 public:
  enum class State { On = 0, Off = 1 };
  // Declared inside the class but registered separately, with Toggle as its owner, which gives the
  // name its "Toggle+State" form.
  TV_NESTED_ENUM(State, On, Off)
};
TV_TYPE(Toggle, void, "Tarvolin.Ui")
TV_TYPE_END

TEST(ReflectEnum, ParsesNamesNumbersAndCommaLists) {
  struct Case {
    const char* text;
    bool ignoreCase;
    std::uint64_t value;
  };
  // A comma list combines its values bit by bit even though AdType is no flags enum: 2 | 1 gives
  // 3, which happens to be Banner. A number need not belong to a member, so 7 is accepted.
  const Case adCases[] = {
      {"Banner", false, 3},          {"  OfferWall ", false, 1}, {"2", false, 2},  {"+2", false, 2},
      {"7", false, 7},               {"banner", true, 3},        {" 0 ", false, 0}, {"Interstitial, OfferWall", false, 1},
      {"VideoReward,OfferWall", false, 3},
  };
  for (const Case& c : adCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EnumInfoOf<AdType>().Parse(c.text, c.ignoreCase), c.value);
  }
  EXPECT_EQ(EnumParse<TimeMask>("Hours, Minutes"), TimeMask::Minutes | TimeMask::Hours);
  EXPECT_EQ(EnumParse<Order>("-1"), Order::Last);
  // Starts as Banner, so the check for OfferWall proves that the result was stored.
  AdType parsed = AdType::Banner;
  EXPECT_TRUE(EnumTryParse<AdType>("offerwall", parsed, true));
  EXPECT_EQ(parsed, AdType::OfferWall);
  EXPECT_FALSE(EnumTryParse<AdType>("offerwall", parsed));
}

TEST(ReflectEnum, ParseFailuresUseTheClassLibraryTexts) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The message quotes the whole input, not just the part that failed, as "Banner, Nope" shows.
  // Text that is empty or blank has its own message.
  const Case cases[] = {
      {"banner", "Requested value 'banner' was not found."},
      {"Banner, Nope", "Requested value 'Banner, Nope' was not found."},
      {"Banner,", "Requested value 'Banner,' was not found."},
      {"1x", "Requested value '1x' was not found."},
      {"-", "Requested value '-' was not found."},
      {"", "Must specify valid information for parsing in the string."},
      {"   ", "Must specify valid information for parsing in the string."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THROW_KIND_MSG(EnumParse<AdType>(c.text), ArgumentException, c.message);
  }
  // A well-formed number outside the underlying type is an overflow, not an unknown name. The
  // limits differ by enum: 200 is too large for a signed byte, and -1 is too small for an unsigned
  // type.
  EXPECT_THROW_KIND_MSG(EnumParse<AdType>("3000000000"), OverflowException,
                        "Value was either too large or too small for an Int32.");
  EXPECT_THROW_KIND_MSG(EnumParse<Order>("200"), OverflowException,
                        "Value was either too large or too small for a signed byte.");
  EXPECT_THROW_KIND_MSG(EnumParse<TimeMask>("-1"), OverflowException,
                        "Value was either too large or too small for a UInt32.");
}

TEST(ReflectEnum, FormatsMembersFlagSetsAndUnknownValues) {
  EXPECT_EQ(EnumToString(AdType::Banner), "Banner");
  EXPECT_EQ(EnumToString(static_cast<AdType>(9)), "9");
  EXPECT_EQ(EnumToString(static_cast<AdType>(-4)), "-4");
  EXPECT_EQ(EnumToString(TimeMask::Minutes | TimeMask::Hours), "Minutes, Hours");
  EXPECT_EQ(EnumToString(TimeMask::Seconds | TimeMask::Days), "Seconds, Days");
  // An exact member wins over a list, so 15 is "All" and not the four single names.
  EXPECT_EQ(EnumToString(TimeMask::All), "All");
  EXPECT_EQ(EnumToString(TimeMask::None), "None");
  EXPECT_EQ(EnumToString(static_cast<TimeMask>(16)), "16");
  // 17 is 16 + 1. Seconds covers the 1, but no member covers 16, so the whole value is printed as
  // a number instead of a partial list.
  EXPECT_EQ(EnumToString(static_cast<TimeMask>(17)), "17");
  EXPECT_EQ(EnumToString(Order::Last), "Last");
  EXPECT_EQ(EnumToString(Toggle::State::Off), "Off");
  // Not a flags enum: a combination is just a number.
  EXPECT_EQ(EnumToString(static_cast<Order>(3)), "3");
}

TEST(ReflectEnum, NamesInDeclarationAndValueOrder) {
  const EnumInfo& order = EnumInfoOf<Order>();
  EXPECT_EQ(order.Name(), "Order");
  EXPECT_EQ(order.DeclaredNames(), (std::vector<std::string>{"Last", "First", "Middle"}));
  // Sorted as unsigned: 1, 2, and then -1, which becomes the largest value.
  EXPECT_EQ(order.Names(), (std::vector<std::string>{"Middle", "First", "Last"}));
  EXPECT_EQ(EnumValues<Order>(), (std::vector<Order>{Order::Middle, Order::First, Order::Last}));
  EXPECT_EQ(EnumNames<AdType>(), (std::vector<std::string>{"Interstitial", "OfferWall", "VideoReward", "Banner"}));
  EXPECT_TRUE(EnumInfoOf<TimeMask>().IsFlags());
  EXPECT_FALSE(EnumInfoOf<AdType>().IsFlags());
  EXPECT_TRUE(HasFlag(TimeMask::All, TimeMask::Hours));
  EXPECT_FALSE(HasFlag(TimeMask::Minutes, TimeMask::Hours));
}

TEST(ReflectEnum, RegisteredEnumsAreValueTypes) {
  auto& r = TypeRegistry::Instance();
  r.ResetForTests();
  // The owner is registered before its nested enum, whose full name is built from it.
  r.Add<Toggle>();
  const TypeInfo& state = r.AddEnum<Toggle::State>(TypeOf<Toggle>());
  const TypeInfo& ad = r.AddEnum<AdType>("Tarvolin.Online");
  EXPECT_EQ(state.FullName(), "Tarvolin.Ui.Toggle+State");
  EXPECT_EQ(ad.FullName(), "Tarvolin.Online.AdType");
  EXPECT_EQ(ad.kind, TypeKind::Enum);
  EXPECT_TRUE(ad.isValueType);
  EXPECT_EQ(ad.enumInfo, &EnumInfoOf<AdType>());
  // Registering the same enum again gives back the existing description, so pointers to it can be
  // compared.
  EXPECT_EQ(&r.AddEnum<AdType>("Tarvolin.Online"), &ad);

  Boxed banner(AdType::Banner);
  EXPECT_EQ(banner.type(), &ad);
  // A boxed enum is written as its number, while reading accepts a member name as well.
  EXPECT_EQ(banner.ToJson(), Json(3));
  EXPECT_EQ(Boxed::FromJson(Json("VideoReward"), ad).As<AdType>(), AdType::VideoReward);
  // An enum does not count as a number, although it is stored as one.
  EXPECT_FALSE(banner.IsNumber());
  EXPECT_TRUE(banner == Boxed(AdType::Banner));
}

}  // namespace
}  // namespace tv::platform
