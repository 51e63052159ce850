/*
 * Checks culture lookup, the number and date settings of each culture, and text comparison. Lookup
 * turns a code into one shared culture object, whose settings are then compared with expected
 * separators and patterns. Separate tests cover the conversion of ICU date and time patterns, the
 * process-wide current culture and lookups from many threads. Tests that change the current
 * culture do so through a scope object, because later tests expect the invariant one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/text/culture.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::platform {
namespace {

// Letter case and an underscore in the code are normalized. Unknown or malformed codes give null
// from TryGet, while Get falls back to en-US, so a caller that must notice a bad code needs
// TryGet.
TEST(TextCulture, NamesAreCanonicalAndUnknownCodesFallBackToEnUs) {
  EXPECT_EQ(Culture::Get("de-de").name(), "de-DE");
  EXPECT_EQ(Culture::Get("pt_BR").name(), "pt-BR");
  EXPECT_EQ(Culture::Get("es").name(), "es");
  EXPECT_EQ(Culture::Get("fr-CA").name(), "fr-CA");  // any region of a known language
  EXPECT_EQ(&Culture::Get("de-DE"), &Culture::Get("DE-de"));  // one object per culture
  for (const char* unknown : {"xx-YY", "qq", "garbage!!", "en-", "-US", "12", "\xFF\xFE"}) {
    EXPECT_EQ(Culture::TryGet(unknown), nullptr) << unknown;
    EXPECT_EQ(Culture::Get(unknown).name(), "en-US") << unknown;
  }
  EXPECT_TRUE(Culture::TryGet("")->IsInvariant());
}

TEST(TextCulture, InvariantAndEnUsKeepTheClassLibraryDefaults) {
  const auto& inv = Culture::Invariant();
  EXPECT_EQ(inv.NumberFormat().nanSymbol, "NaN");
  EXPECT_EQ(inv.NumberFormat().positiveInfinitySymbol, "Infinity");
  EXPECT_EQ(inv.NumberFormat().negativeInfinitySymbol, "-Infinity");
  EXPECT_EQ(inv.NumberFormat().currencySymbol, "\u00A4");
  EXPECT_EQ(inv.DateTimeFormat().shortDatePattern, "MM/dd/yyyy");
  EXPECT_EQ(inv.DateTimeFormat().longTimePattern, "HH:mm:ss");

  const auto& en = Culture::Get("en-US").DateTimeFormat();
  EXPECT_EQ(en.shortDatePattern, "M/d/yyyy");
  EXPECT_EQ(en.longTimePattern, "h:mm:ss tt");
  EXPECT_EQ(en.shortTimePattern, "h:mm tt");
  EXPECT_EQ(en.longDatePattern, "dddd, MMMM d, yyyy");
  EXPECT_EQ(en.amDesignator, "AM");
}

// Each row gives the decimal and group separators and two patterns. Some group separators are
// no-break spaces, written as escapes because they look like ordinary spaces in source.
TEST(TextCulture, IcuDataIsMappedToTheClassLibraryShape) {
  struct Case {
    const char* name;
    const char* decimal;
    const char* group;
    const char* shortDate;
    const char* longTime;
  };
  const Case cases[] = {
      {"de-DE", ",", ".", "dd.MM.yyyy", "HH:mm:ss"},
      {"fr-FR", ",", "\u202F", "dd/MM/yyyy", "HH:mm:ss"},
      {"es", ",", ".", "d/M/yyyy", "H:mm:ss"},
      {"pt-BR", ",", ".", "dd/MM/yyyy", "HH:mm:ss"},
      {"ru", ",", "\u00A0", "dd.MM.yyyy", "HH:mm:ss"},
      {"ja", ".", ",", "yyyy/MM/dd", "H:mm:ss"},
      {"tr", ",", ".", "d.MM.yyyy", "HH:mm:ss"},
      {"en-GB", ".", ",", "dd/MM/yyyy", "HH:mm:ss"},
  };
  for (const auto& c : cases) {
    const Culture& culture = Culture::Get(c.name);
    EXPECT_EQ(culture.NumberFormat().numberDecimalSeparator, c.decimal) << c.name;
    EXPECT_EQ(culture.NumberFormat().numberGroupSeparator, c.group) << c.name;
    EXPECT_EQ(culture.DateTimeFormat().shortDatePattern, c.shortDate) << c.name;
    EXPECT_EQ(culture.DateTimeFormat().longTimePattern, c.longTime) << c.name;
  }
  const auto& de = Culture::Get("de-DE").DateTimeFormat();
  EXPECT_EQ(de.dateSeparator, ".");
  EXPECT_EQ(de.monthNames[0], "Januar");
  EXPECT_EQ(de.dayNames[0], "Sonntag");
  // Russian uses another form of the month name next to a day number. The two January strings
  // differ only in the last letter, so mixing up the lists would be easy to miss.
  EXPECT_EQ(Culture::Get("ru").DateTimeFormat().monthGenitiveNames[0], "\u044F\u043D\u0432\u0430\u0440\u044F");
  EXPECT_EQ(Culture::Get("ru").DateTimeFormat().monthNames[0], "\u044F\u043D\u0432\u0430\u0440\u044C");
  // The last group has three digits and those before it have two, so 1234567 is written 12,34,567.
  EXPECT_EQ(Culture::Get("hi-IN").NumberFormat().numberGroupSizes, (std::vector<int>{3, 2}));
  // Pattern 2 puts the percent sign before the number, and pattern 0 puts it after the number with
  // a space.
  EXPECT_EQ(Culture::Get("tr").NumberFormat().percentPositivePattern, 2);
  EXPECT_EQ(Culture::Get("de-DE").NumberFormat().percentPositivePattern, 0);
  // Swedish writes the minus as U+2212, so parsing also has to allow the plain hyphen that people
  // type.
  EXPECT_EQ(Culture::Get("sv-SE").NumberFormat().negativeSign, "\u2212");
  EXPECT_TRUE(Culture::Get("sv-SE").NumberFormat().AllowHyphenDuringParsing());
}

TEST(TextCulture, IcuPatternConversion) {
  // Weekday and year letters change, while the quoted words pass through untouched. A single y
  // becomes yyyy, since a single y in the target syntax would drop the century.
  EXPECT_EQ(IcuDatePatternToNet("EEEE, d 'de' MMMM 'de' y"), "dddd, d 'de' MMMM 'de' yyyy");
  EXPECT_EQ(IcuDatePatternToNet("EEE, MMM d, y G"), "ddd, MMM d, yyyy g");
  // The five-letter narrow month becomes the three-letter abbreviation.
  EXPECT_EQ(IcuDatePatternToNet("LLLLL yy"), "MMM yy");
  // The narrow no-break space turns into an ordinary space.
  EXPECT_EQ(IcuDatePatternToNet("d MMMM y\u202F'\u0433'."), "d MMMM yyyy '\u0433'.");
  // Outside quotes, a percent sign, backslash or double quote has a meaning in the target syntax,
  // so each gets a backslash to stay literal.
  EXPECT_EQ(IcuDatePatternToNet("100% \\ \"q\""), "100\\% \\\\ \\\"q\\\"");
  EXPECT_EQ(IcuTimePatternToNet("h:mm:ss\u202Fa"), "h:mm:ss tt");
  // The time zone field is dropped together with the space before it, which leaves no trailing
  // blank.
  EXPECT_EQ(IcuTimePatternToNet("HH:mm:ss zzzz"), "HH:mm:ss");
  EXPECT_EQ(IcuTimePatternToNet("a h:mm"), "tt h:mm");
  EXPECT_EQ(IcuTimePatternToNet("H 'h' mm"), "H 'h' mm");
}

// The culture belongs to the process, not to a thread: a thread started inside the scope sees
// de-DE. Leaving the scope restores the previous culture.
TEST(TextCulture, CurrentCultureIsProcessWideAndScoped) {
  EXPECT_TRUE(Culture::Current().IsInvariant());
  {
    ScopedCurrentCulture scope("de-DE");
    EXPECT_EQ(Culture::Current().name(), "de-DE");
    EXPECT_EQ(FormatNumber(1234.5, "N1"), "1.234,5");
    std::string seen;
    // The thread is joined at once, so it finishes inside the scope and seen can be read without a
    // lock.
    std::thread([&] { seen = Culture::Current().name(); }).join();
    EXPECT_EQ(seen, "de-DE");
  }
  EXPECT_TRUE(Culture::Current().IsInvariant());
  EXPECT_EQ(FormatNumber(1234.5, "N1"), "1,234.5");
}

TEST(TextCulture, CultureAwareComparison) {
  const Culture& en = Culture::Get("en-US");
  EXPECT_LT(en.Compare("apple", "Banana"), 0);  // ordinal order would put "B" first
  // Case only breaks ties, with lower case first.
  EXPECT_LT(en.Compare("a", "A"), 0);
  EXPECT_EQ(en.Compare("abc", "abc"), 0);
  EXPECT_LT(Culture::Get("sv-SE").Compare("z", "\u00E5"), 0);  // å after z in Swedish
  // German sorts this letter with a, so z comes after it, the reverse of the Swedish result above.
  EXPECT_GT(Culture::Get("de-DE").Compare("z", "\u00E4"), 0);
  EXPECT_LT(Culture::Invariant().Compare("apple", "Banana"), 0);
}

// Eight threads make 50 lookups each, so 400 successes are expected. Each starts at position t
// modulo 4 in the name list, so different cultures are requested at the same time and the same
// ones by several threads.
TEST(TextCulture, LookupsFromManyThreads) {
  std::vector<std::thread> threads;
  // Atomic because all threads increment it, and a lost update would make the final count too
  // small.
  std::atomic<int> good{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      const char* names[] = {"it-IT", "nl-NL", "ko-KR", "pl-PL"};
      for (int i = 0; i < 50; ++i)
        if (!Culture::Get(names[(t + i) % 4]).name().empty()) ++good;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(good.load(), 400);
}

}  // namespace
}  // namespace tv::platform
