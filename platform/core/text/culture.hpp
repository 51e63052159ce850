// Cultures: the number and date conventions of a language and region, read from ICU and
// presented the way the class library's format strings expect (.NET pattern syntax, pattern
// numbers for percent and currency placement). Culture objects are immutable and live for the
// whole process, so references to them stay valid.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

struct NumberFormatInfo {
  std::string numberDecimalSeparator = ".";
  std::string numberGroupSeparator = ",";
  std::vector<int> numberGroupSizes{3};
  int numberDecimalDigits = 2;
  // 0 "(n)", 1 "-n", 2 "- n", 3 "n-", 4 "n -"
  int numberNegativePattern = 1;

  std::string negativeSign = "-";
  std::string positiveSign = "+";
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "Infinity";
  std::string negativeInfinitySymbol = "-Infinity";

  std::string percentSymbol = "%";
  std::string perMilleSymbol = "\u2030";
  std::string percentDecimalSeparator = ".";
  std::string percentGroupSeparator = ",";
  std::vector<int> percentGroupSizes{3};
  int percentDecimalDigits = 2;
  // 0 "n %", 1 "n%", 2 "%n", 3 "% n"
  int percentPositivePattern = 0;
  // 0 "-n %", 1 "-n%", 2 "-%n", 3 "%-n", 4 "%n-", 5 "n-%", 6 "n%-", 7 "-% n", 8 "n %-", 9 "% n-", 10 "% -n", 11 "n- %"
  int percentNegativePattern = 0;

  std::string currencySymbol = "\u00A4";
  std::string currencyDecimalSeparator = ".";
  std::string currencyGroupSeparator = ",";
  std::vector<int> currencyGroupSizes{3};
  int currencyDecimalDigits = 2;
  // 0 "$n", 1 "n$", 2 "$ n", 3 "n $"
  int currencyPositivePattern = 0;
  // 0 "($n)", 1 "-$n", 2 "$-n", 3 "$n-", 4 "(n$)", 5 "-n$", 6 "n-$", 7 "n$-", 8 "-n $", 9 "-$ n",
  // 10 "n $-", 11 "$ n-", 12 "$ -n", 13 "n- $", 14 "($ n)", 15 "(n $)", 16 "$- n"
  int currencyNegativePattern = 0;

  // A culture whose minus sign is another dash also reads "-" (the class library does too).
  bool AllowHyphenDuringParsing() const;
};

struct DateTimeFormatInfo {
  std::string shortDatePattern = "MM/dd/yyyy";
  std::string longDatePattern = "dddd, dd MMMM yyyy";
  std::string shortTimePattern = "HH:mm";
  std::string longTimePattern = "HH:mm:ss";
  std::string fullDateTimePattern = "dddd, dd MMMM yyyy HH:mm:ss";
  std::string monthDayPattern = "MMMM dd";
  std::string yearMonthPattern = "yyyy MMMM";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  std::string eraName = "A.D.";
  std::array<std::string, 12> monthNames;
  std::array<std::string, 12> abbreviatedMonthNames;
  // Month names as they read inside a date ("1 января"); equal to monthNames where the
  // language has no separate form.
  std::array<std::string, 12> monthGenitiveNames;
  std::array<std::string, 12> abbreviatedMonthGenitiveNames;
  // Sunday first.
  std::array<std::string, 7> dayNames;
  std::array<std::string, 7> abbreviatedDayNames;
};

class Culture {
 public:
  // The culture-independent conventions ("NaN", "Infinity", "." and "," , "MM/dd/yyyy").
  static const Culture& Invariant();
  // The culture for a language code such as "fr-FR", "es" or "pt-BR"; nullptr when the code is
  // malformed or names a language ICU has no data for. The empty name is the invariant culture.
  static const Culture* TryGet(std::string_view name);
  // As TryGet, with "en-US" for codes that cannot be made.
  static const Culture& Get(std::string_view name);

  // The process-wide current culture (invariant until set); read by formatting and parsing
  // whenever the caller gives no culture.
  static const Culture& Current();
  static void SetCurrent(const Culture& culture);

  // The canonical name ("de-DE"); empty for the invariant culture.
  const std::string& name() const { return name_; }
  bool IsInvariant() const { return name_.empty(); }
  // Turkish and Azeri map i/I to dotted and dotless forms.
  bool UsesTurkishCasing() const { return turkishCasing_; }

  const NumberFormatInfo& NumberFormat() const { return numberFormat_; }
  const DateTimeFormatInfo& DateTimeFormat() const { return dateTimeFormat_; }

  // Culture-aware string comparison (ICU collation for this culture): negative, zero, positive.
  int Compare(std::string_view a, std::string_view b) const;

  // Built from ICU data or from the fixed tables; use TryGet/Get.
  Culture(std::string name, NumberFormatInfo numbers, DateTimeFormatInfo dates, bool turkishCasing);
  ~Culture();
  Culture(const Culture&) = delete;
  Culture& operator=(const Culture&) = delete;

 private:
  struct Collation;
  std::string name_;
  NumberFormatInfo numberFormat_;
  DateTimeFormatInfo dateTimeFormat_;
  bool turkishCasing_;
  std::unique_ptr<Collation> collation_;
};

// Sets the current culture for a scope (tests) and restores the previous one.
class ScopedCurrentCulture {
 public:
  explicit ScopedCurrentCulture(const Culture& culture) : previous_(Culture::Current()) { Culture::SetCurrent(culture); }
  explicit ScopedCurrentCulture(std::string_view name) : ScopedCurrentCulture(Culture::Get(name)) {}
  ~ScopedCurrentCulture() { Culture::SetCurrent(previous_); }
  ScopedCurrentCulture(const ScopedCurrentCulture&) = delete;
  ScopedCurrentCulture& operator=(const ScopedCurrentCulture&) = delete;

 private:
  const Culture& previous_;
};

// Converts an ICU date or time pattern to the class library's pattern syntax, as the class
// library does when it reads ICU ("y" becomes "yyyy", "EEEE" "dddd", "a" "tt", ...).
std::string IcuDatePatternToNet(std::string_view icuPattern);
std::string IcuTimePatternToNet(std::string_view icuPattern);

}  // namespace tv::platform
