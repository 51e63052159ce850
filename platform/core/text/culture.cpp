/*
 * Turns ICU locale data into Culture objects in the class library's terms and keeps them in a
 * registry, so that a culture is loaded once and its address stays valid while the registry lives.
 * A lookup normalizes the name, then loads numbers and dates: date patterns are translated letter
 * by letter, while number patterns are reduced to a short shape whose place in a list is the class
 * library's pattern number. The current culture is one atomic pointer shared by all threads.
 * Comparison creates its ICU collator on first use, under a lock of its own, and falls back to
 * ordinal order when ICU fails.
 */
#include "platform/core/text/culture.hpp"

#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/text/utf16.hpp"

namespace tv::platform {

namespace {

std::string ToStd(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Changes ASCII letters only, by their fixed distance of 32, so the result does not depend on the
// C locale.
std::string CanonicalPart(std::string_view s, bool upper) {
  std::string out(s);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// ---- ICU pattern conversion -------------------------------------------------------------

std::size_t RunLength(std::string_view p, std::size_t i) {
  // Counts the equal bytes from i onwards; at the end of the text the result is 0. Pattern letters
  // carry their meaning in this count.
  std::size_t j = i;
  while (j < p.size() && p[j] == p[i]) ++j;
  return j - i;
}

// Copies a quoted literal starting at p[i] == '\'' (ICU quoting: '' is a literal quote) and
// returns the index after it.
std::size_t CopyQuoted(std::string_view p, std::size_t i, std::string& out) {
  // The quotes are copied along with the text they enclose. An unterminated literal is copied to
  // the end, and the returned index is then p.size().
  out.push_back('\'');
  ++i;
  while (i < p.size()) {
    const char c = p[i++];
    out.push_back(c);
    if (c == '\'') break;
  }
  return i;
}

// Needs i < p.size(). Besides the blank it accepts the no-break space (two UTF-8 bytes) and the
// narrow one (three), and len is set only when the result is true.
bool IsSpaceLike(std::string_view p, std::size_t i, std::size_t& len) {
  if (p[i] == ' ') {
    len = 1;
    return true;
  }
  if (p.substr(i, 2) == "\u00A0" || p.substr(i, 3) == "\u202F") {
    len = p.substr(i, 2) == "\u00A0" ? 2 : 3;
    return true;
  }
  return false;
}

}  // namespace

// Walks the pattern one run of letters at a time, since the same letter can mean different things
// in the two syntaxes. "EEEE, d MMMM y" becomes "dddd, d MMMM yyyy": four E select the full day
// name, d passes unchanged, and the single y is widened.
std::string IcuDatePatternToNet(std::string_view p) {
  std::string out;
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    std::size_t n, spaceLen;
    switch (c) {
      case '\'':
        i = CopyQuoted(p, i, out);
        break;
      case 'E':
      case 'e':
      case 'c':
        n = RunLength(p, i);
        out.append(n >= 4 ? "dddd" : "ddd");
        i += n;
        break;
      case 'L':
      case 'M':
        n = RunLength(p, i);
        // Up to four letters mean the same on both sides. ICU's five-letter narrow name has no
        // counterpart, so it becomes the abbreviated "MMM".
        out.append(n > 4 ? 3 : n, 'M');
        i += n;
        break;
      case 'G':
        out.push_back('g');
        i += RunLength(p, i);
        break;
      case 'y':
        n = RunLength(p, i);
        // A single y is the full year in ICU but would be a shortened one in the target syntax, so
        // it is written as four; "yy" stays two digits.
        out.append(n == 1 ? 4 : n, 'y');
        i += n;
        break;
      case 'a':
      case 'b':
      case 'B':
        out.append("tt");
        i += RunLength(p, i);
        break;
      case 'S':
        n = RunLength(p, i);
        // Seven digits are the finest fraction the target syntax accepts.
        out.append(n > 7 ? 7 : n, 'f');
        i += n;
        break;
      // ICU's k (1 to 24) and K (0 to 11) have no exact counterpart; they take the 24-hour and
      // 12-hour letters.
      case 'k':
        n = RunLength(p, i);
        out.append(n, 'H');
        i += n;
        break;
      case 'K':
        n = RunLength(p, i);
        out.append(n, 'h');
        i += n;
        break;
      case '%':
      case '\\':
      case '"':
        // Special in the class library's syntax but literal in ICU's.
        out.push_back('\\');
        out.push_back(c);
        ++i;
        break;
      default:
        // Letters with the same meaning, punctuation and the bytes of multi-byte characters are
        // copied as they are, while no-break spaces become plain blanks.
        if (IsSpaceLike(p, i, spaceLen)) {
          out.push_back(' ');
          i += spaceLen;
        } else {
          out.push_back(c);
          ++i;
        }
    }
  }
  return out;
}

std::string IcuTimePatternToNet(std::string_view p) {
  // Works from a list of what to keep, unlike the date conversion, which copies what it does not
  // know. "h:mm:ss a z" becomes "h:mm:ss tt " once the zone is dropped, and the trimming at the
  // end removes the last blank.
  std::string out;
  bool amPm = false;
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    std::size_t spaceLen;
    if (c == '\'') {
      i = CopyQuoted(p, i, out);
    } else if (c == ':' || c == '.' || c == 'H' || c == 'h' || c == 'm' || c == 's') {
      out.push_back(c);
      ++i;
    } else if (c == 'a' || c == 'b' || c == 'B') {
      // A pattern may name the day period more than once; only the first is kept.
      if (!amPm) out.append("tt");
      amPm = true;
      i += RunLength(p, i);
    } else if (IsSpaceLike(p, i, spaceLen)) {
      out.push_back(' ');
      i += spaceLen;
    } else {
      // Fields the class library's time patterns do not carry (zones, marks) are dropped.
      i += DecodeUtf8(p.substr(i)).length;
    }
  }
  // Dropped fields can leave stray blanks at the ends.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

namespace {

// ICU gives many cultures a two-digit short-date year; the class library shows four digits.
std::string WidenShortDateYear(std::string s) {
  // Finds the first y outside quotes and doubles it when the run is exactly two: "M/d/yy" becomes
  // "M/d/yyyy". A single y is left for IcuDatePatternToNet to widen.
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\'') {
      ++i;
      while (i < s.size() && s[i] != '\'') ++i;
      // With an unterminated quote the rest is literal text, so there is no year to widen.
      if (i >= s.size()) return s;
      ++i;
      continue;
    }
    if (s[i] == 'y') break;
    ++i;
  }
  if (i < s.size() && RunLength(s, i) == 2) s.insert(i, "yy");
  return s;
}

// The text between the first field of `parts` and the next one, unquoted ("/" in "M/d/yyyy").
std::string SeparatorOf(std::string_view pattern, std::string_view parts) {
  // For "M/d/yyyy" with the parts "dyM" the first field is at 0 and its run is 1 long; the next
  // field is at 2, so the separator is the text at index 1, "/". For "d. M. yyyy" it is ". ",
  // blank included.
  auto isPart = [&](char c) { return parts.find(c) != std::string_view::npos; };
  auto next = [&](std::size_t from) -> std::size_t {
    bool quoted = false;
    for (std::size_t i = from; i < pattern.size(); ++i) {
      if (pattern[i] == '\'') quoted = !quoted;
      else if (!quoted && isPart(pattern[i])) return i;
    }
    return std::string_view::npos;
  };
  std::size_t i = next(0);
  if (i == std::string_view::npos) return {};
  // Skips the whole run, as otherwise the second letter of "dd" would count as the next field.
  i += RunLength(pattern, i);
  const std::size_t end = next(i);
  if (end == std::string_view::npos) return {};
  std::string out;
  for (std::size_t k = i; k < end; ++k)
    if (pattern[k] != '\'') out.push_back(pattern[k]);
  return out;
}

// Reduces an ICU number pattern to its placement shape ("n %", "-Cn", ...).
std::string PlacementShape(std::string_view icuPattern, bool negative) {
  // For the currency pattern "#,##0.00 ¤" the digits collapse into one n, the blank stays and the
  // sign becomes C, giving "n C". Asked for the negative form, the same pattern has no minus of
  // its own and gives "-n C".
  std::string_view part = icuPattern;
  bool quoted = false;
  std::size_t split = std::string_view::npos;
  for (std::size_t i = 0; i < icuPattern.size(); ++i) {
    if (icuPattern[i] == '\'') quoted = !quoted;
    else if (!quoted && icuPattern[i] == ';') {
      split = i;
      break;
    }
  }
  const bool hasNegative = split != std::string_view::npos;
  // An ICU pattern may hold a positive and a negative half around an unquoted ';'. Without one,
  // the whole pattern serves both signs.
  if (hasNegative) part = negative ? icuPattern.substr(split + 1) : icuPattern.substr(0, split);
  std::string out;
  bool digits = false, minus = false;
  quoted = false;
  for (std::size_t i = 0; i < part.size();) {
    const char c = part[i];
    std::size_t spaceLen;
    if (c == '\'') {
      quoted = !quoted;
      ++i;
    } else if (quoted) {
      ++i;
    } else if (c == '#' || c == '@' || c == ',' || c == '.' || (c >= '0' && c <= '9')) {
      // The first digit, placeholder or separator writes the n; the rest of the number adds
      // nothing.
      if (!digits) out.push_back('n');
      digits = true;
      ++i;
    } else if (part.substr(i, 2) == "\u00A4") {
      out.push_back('C');
      i += 2;
    } else if (c == '%') {
      out.push_back('%');
      ++i;
    } else if (c == '-') {
      out.push_back('-');
      minus = true;
      ++i;
    } else if (IsSpaceLike(part, i, spaceLen)) {
      // Blanks are merged and leading ones dropped, so that the shape can match the lists exactly.
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
      i += spaceLen;
    } else {
      i += DecodeUtf8(part.substr(i)).length;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // ICU's rule for a pattern without a negative half is a minus in front of the positive form.
  if (negative && !minus) out.insert(out.begin(), '-');
  return out;
}

// The position in the list is the pattern number itself, so the lists passed in must keep their
// order. An unlisted shape gives the fallback.
int IndexOfShape(const std::string& shape, std::initializer_list<const char*> shapes, int fallback) {
  int i = 0;
  for (const char* s : shapes) {
    if (shape == s) return i;
    ++i;
  }
  return fallback;
}

// Sizes run from the decimal point outwards. A primary of 3 and a secondary of 2 give {3, 2},
// which groups 1234567 as 12,34,567. A missing format or a size of zero gives {3}.
std::vector<int> GroupSizes(const icu::DecimalFormat* f) {
  if (!f) return {3};
  const int primary = f->getGroupingSize();
  const int secondary = f->getSecondaryGroupingSize();
  if (primary <= 0) return {3};
  if (secondary > 0 && secondary != primary) return {primary, secondary};
  return {primary};
}

// A null or non-decimal format yields empty text. Its shape is then "" or "-", which matches no
// list entry, so callers end up with their fallback number.
std::string Pattern(const icu::NumberFormat* f) {
  icu::UnicodeString p;
  if (auto* d = dynamic_cast<const icu::DecimalFormat*>(f)) d->toPattern(p);
  return ToStd(p);
}

// Uses one style per call: the date style when timeStyle is kNone, otherwise the time style alone.
std::string DatePattern(icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle, const icu::Locale& loc) {
  std::unique_ptr<icu::DateFormat> f(timeStyle == icu::DateFormat::kNone
                                         ? icu::DateFormat::createDateInstance(dateStyle, loc)
                                         : icu::DateFormat::createTimeInstance(timeStyle, loc));
  icu::UnicodeString p;
  if (auto* s = dynamic_cast<icu::SimpleDateFormat*>(f.get())) s->toPattern(p);
  return ToStd(p);
}

NumberFormatInfo LoadNumbers(const icu::Locale& loc) {
  UErrorCode st = U_ZERO_ERROR;
  icu::DecimalFormatSymbols sym(loc, st);
  auto get = [&](icu::DecimalFormatSymbols::ENumberFormatSymbol s) { return ToStd(sym.getSymbol(s)); };
  NumberFormatInfo n;
  n.numberDecimalSeparator = get(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  n.numberGroupSeparator = get(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
  n.negativeSign = get(icu::DecimalFormatSymbols::kMinusSignSymbol);
  n.positiveSign = get(icu::DecimalFormatSymbols::kPlusSignSymbol);
  n.nanSymbol = get(icu::DecimalFormatSymbols::kNaNSymbol);
  const std::string infinity = get(icu::DecimalFormatSymbols::kInfinitySymbol);
  n.positiveInfinitySymbol = infinity;
  // ICU has no separate symbol for negative infinity, so it is put together from the sign read
  // above.
  n.negativeInfinitySymbol = n.negativeSign + infinity;
  n.percentSymbol = get(icu::DecimalFormatSymbols::kPercentSymbol);
  n.perMilleSymbol = get(icu::DecimalFormatSymbols::kPerMillSymbol);
  n.currencySymbol = get(icu::DecimalFormatSymbols::kCurrencySymbol);
  n.currencyDecimalSeparator = get(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol);
  n.currencyGroupSeparator = get(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol);
  n.percentDecimalSeparator = n.numberDecimalSeparator;
  n.percentGroupSeparator = n.numberGroupSeparator;

  // ICU calls return at once when handed a failed status, so it is reset before each independent
  // step; one failure then does not spoil the next.
  st = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> dec(icu::NumberFormat::createInstance(loc, st));
  n.numberGroupSizes = GroupSizes(dynamic_cast<const icu::DecimalFormat*>(dec.get()));
  // The fallback 1 stands for "-n" in this list.
  n.numberNegativePattern =
      IndexOfShape(PlacementShape(Pattern(dec.get()), true), {"(n)", "-n", "- n", "n-", "n -"}, 1);

  st = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> pct(icu::NumberFormat::createPercentInstance(loc, st));
  const std::string pp = Pattern(pct.get());
  n.percentGroupSizes = GroupSizes(dynamic_cast<const icu::DecimalFormat*>(pct.get()));
  // For "#,##0%" the positive shape is "n%", number 1, and the negative one is "-n%", also number
  // 1; these are the fallbacks too.
  n.percentPositivePattern = IndexOfShape(PlacementShape(pp, false), {"n %", "n%", "%n", "% n"}, 1);
  n.percentNegativePattern = IndexOfShape(
      PlacementShape(pp, true),
      {"-n %", "-n%", "-%n", "%-n", "%n-", "n-%", "n%-", "-% n", "n %-", "% n-", "% -n", "n- %"}, 1);

  st = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> cur(icu::NumberFormat::createCurrencyInstance(loc, st));
  const std::string cp = Pattern(cur.get());
  n.currencyGroupSizes = GroupSizes(dynamic_cast<const icu::DecimalFormat*>(cur.get()));
  // The digit count follows the locale's currency, for example none for yen. Without a formatter
  // the member default stays.
  if (cur) n.currencyDecimalDigits = cur->getMaximumFractionDigits();
  n.currencyPositivePattern = IndexOfShape(PlacementShape(cp, false), {"Cn", "nC", "C n", "n C"}, 0);
  n.currencyNegativePattern =
      IndexOfShape(PlacementShape(cp, true),
                   {"(Cn)", "-Cn", "C-n", "Cn-", "(nC)", "-nC", "n-C", "nC-", "-n C", "-C n", "n C-", "C n-", "C -n",
                    "n- C", "(C n)", "(n C)", "C- n"},
                   1);
  return n;
}

// Fills at most N slots and leaves a slot untouched when ICU supplies too few names. With offset 1
// and a count of 8, the seven day slots take indices 1 to 7.
template <std::size_t N>
void CopyNames(std::array<std::string, N>& to, const icu::UnicodeString* from, int32_t count, int32_t offset) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<int32_t>(i) + offset < count) to[i] = ToStd(from[i + offset]);
}

DateTimeFormatInfo LoadDates(const icu::Locale& loc) {
  DateTimeFormatInfo d;
  d.shortDatePattern = IcuDatePatternToNet(WidenShortDateYear(DatePattern(icu::DateFormat::kShort, icu::DateFormat::kNone, loc)));
  d.longDatePattern = IcuDatePatternToNet(DatePattern(icu::DateFormat::kFull, icu::DateFormat::kNone, loc));
  d.shortTimePattern = IcuTimePatternToNet(DatePattern(icu::DateFormat::kNone, icu::DateFormat::kShort, loc));
  d.longTimePattern = IcuTimePatternToNet(DatePattern(icu::DateFormat::kNone, icu::DateFormat::kMedium, loc));
  // Built from the two converted patterns, so it has to follow them.
  d.fullDateTimePattern = d.longDatePattern + " " + d.longTimePattern;

  UErrorCode st = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> gen(icu::DateTimePatternGenerator::createInstance(loc, st));
  // If the generator or one of its patterns fails, the corresponding member default stays in
  // place.
  if (U_SUCCESS(st) && gen) {
    st = U_ZERO_ERROR;
    // The argument names the wanted fields, not their order; ICU returns them arranged for the
    // locale, such as month before day in American English and day before month in German.
    const icu::UnicodeString md = gen->getBestPattern(icu::UnicodeString("MMMMd"), st);
    if (U_SUCCESS(st)) d.monthDayPattern = IcuDatePatternToNet(ToStd(md));
    st = U_ZERO_ERROR;
    const icu::UnicodeString ym = gen->getBestPattern(icu::UnicodeString("yMMMM"), st);
    if (U_SUCCESS(st)) d.yearMonthPattern = IcuDatePatternToNet(ToStd(ym));
  }
  // Both separators are cut out of the converted patterns above, so those must be set first. A
  // time pattern that yields no separator gets ":".
  d.dateSeparator = SeparatorOf(d.shortDatePattern, "dyM");
  d.timeSeparator = SeparatorOf(d.longTimePattern, "Hhms");
  if (d.timeSeparator.empty()) d.timeSeparator = ":";

  st = U_ZERO_ERROR;
  icu::DateFormatSymbols sym(loc, st);
  int32_t count = 0;
  const icu::UnicodeString* ampm = sym.getAmPmStrings(count);
  if (count >= 2) {
    d.amDesignator = ToStd(ampm[0]);
    d.pmDesignator = ToStd(ampm[1]);
  }
  const icu::UnicodeString* eras = sym.getEras(count);
  // Index 0 is the era before year 1, index 1 the current one.
  if (count >= 2) d.eraName = ToStd(eras[1]);
  using S = icu::DateFormatSymbols;
  // Standalone forms name a month by itself, format forms name it beside a day. Languages that
  // inflect differ here: Polish has "styczeń" against "stycznia".
  const icu::UnicodeString* m = sym.getMonths(count, S::STANDALONE, S::WIDE);
  CopyNames(d.monthNames, m, count, 0);
  m = sym.getMonths(count, S::STANDALONE, S::ABBREVIATED);
  CopyNames(d.abbreviatedMonthNames, m, count, 0);
  m = sym.getMonths(count, S::FORMAT, S::WIDE);
  CopyNames(d.monthGenitiveNames, m, count, 0);
  m = sym.getMonths(count, S::FORMAT, S::ABBREVIATED);
  CopyNames(d.abbreviatedMonthGenitiveNames, m, count, 0);
  // ICU's weekday arrays start at index 1 (Sunday).
  const icu::UnicodeString* w = sym.getWeekdays(count, S::FORMAT, S::WIDE);
  CopyNames(d.dayNames, w, count, 1);
  w = sym.getWeekdays(count, S::FORMAT, S::ABBREVIATED);
  CopyNames(d.abbreviatedDayNames, w, count, 1);
  return d;
}

const std::array<std::string, 12> kEnglishMonths{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
const std::array<std::string, 12> kEnglishMonthsShort{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<std::string, 7> kEnglishDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
const std::array<std::string, 7> kEnglishDaysShort{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

DateTimeFormatInfo InvariantDates() {
  DateTimeFormatInfo d;  // the member defaults are the invariant patterns
  d.monthNames = d.monthGenitiveNames = kEnglishMonths;
  d.abbreviatedMonthNames = d.abbreviatedMonthGenitiveNames = kEnglishMonthsShort;
  d.dayNames = kEnglishDays;
  d.abbreviatedDayNames = kEnglishDaysShort;
  return d;
}

// Where ICU's current data differs from the class library's long-standing en-US defaults, the
// defaults win: stored and shown texts must not move with an ICU update.
void PinEnglishUs(NumberFormatInfo& n, DateTimeFormatInfo& d) {
  // The invariant defaults are the en-US separators, groups and signs; ICU keeps the symbols.
  NumberFormatInfo pinned;
  // The symbols are moved out of n before n is overwritten below; the other number members come
  // from the defaults.
  pinned.nanSymbol = std::move(n.nanSymbol);
  pinned.positiveInfinitySymbol = std::move(n.positiveInfinitySymbol);
  pinned.negativeInfinitySymbol = std::move(n.negativeInfinitySymbol);
  pinned.currencySymbol = std::move(n.currencySymbol);
  // Number 1 means "n%", "-n%" and "-Cn" in the lists of LoadNumbers.
  pinned.percentPositivePattern = 1;
  pinned.percentNegativePattern = 1;
  pinned.currencyNegativePattern = 1;
  n = std::move(pinned);
  d.shortDatePattern = "M/d/yyyy";
  d.longDatePattern = "dddd, MMMM d, yyyy";
  d.shortTimePattern = "h:mm tt";
  d.longTimePattern = "h:mm:ss tt";
  d.fullDateTimePattern = "dddd, MMMM d, yyyy h:mm:ss tt";
  d.monthDayPattern = "MMMM d";
  d.yearMonthPattern = "MMMM yyyy";
  d.dateSeparator = "/";
  d.timeSeparator = ":";
  d.amDesignator = "AM";
  d.pmDesignator = "PM";
  d.eraName = "A.D.";
  d.monthNames = d.monthGenitiveNames = kEnglishMonths;
  d.abbreviatedMonthNames = d.abbreviatedMonthGenitiveNames = kEnglishMonthsShort;
  d.dayNames = kEnglishDays;
  d.abbreviatedDayNames = kEnglishDaysShort;
}

const std::set<std::string>& IcuLanguages() {
  // Built once, on first use, and thread-safe as a local static. The set folds regional locales
  // together, so en-US and en-GB leave one "en".
  static const std::set<std::string> languages = [] {
    std::set<std::string> out;
    int32_t count = 0;
    const icu::Locale* all = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) out.insert(all[i].getLanguage());
    return out;
  }();
  return languages;
}

struct Registry {
  // Guards both maps. byName owns one culture per canonical name, and aliases points each
  // requested spelling at it. Owning through pointers keeps the addresses handed out unchanged as
  // the map grows, and std::less<> allows lookup by string_view without building a string.
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Culture>, std::less<>> byName;
  std::map<std::string, const Culture*, std::less<>> aliases;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

// Holds the invariant culture until SetCurrent is called.
std::atomic<const Culture*>& CurrentSlot() {
  static std::atomic<const Culture*> slot{&Culture::Invariant()};
  return slot;
}

}  // namespace

struct Culture::Collation {
  // Guards the lazy creation below as well as each use of the collator.
  std::mutex mutex;
  std::unique_ptr<icu::Collator> collator;
  bool tried = false;
};

Culture::Culture(std::string name, NumberFormatInfo numbers, DateTimeFormatInfo dates, bool turkishCasing)
    : name_(std::move(name)),
      numberFormat_(std::move(numbers)),
      dateTimeFormat_(std::move(dates)),
      turkishCasing_(turkishCasing),
      collation_(std::make_unique<Collation>()) {}

// Defined here, where Collation is a complete type, as the owning pointer needs to delete it.
Culture::~Culture() = default;

const Culture& Culture::Invariant() {
  static const Culture invariant("", NumberFormatInfo{}, InvariantDates(), false);
  return invariant;
}

const Culture* Culture::TryGet(std::string_view name) {
  if (name.empty()) return &Invariant();
  // Refused before anything is stored, so overlong names cannot enter the alias map.
  if (name.size() > 64) return nullptr;
  Registry& reg = TheRegistry();
  {
    // The lock covers only the lookup; a miss parses the name without holding it. Two threads may
    // miss together, which the second lookup under the lock settles.
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.aliases.find(name); it != reg.aliases.end()) return it->second;
  }
  std::string tag(name);
  for (char& c : tag)
    if (c == '_') c = '-';
  UErrorCode st = U_ZERO_ERROR;
  const icu::Locale parsed = icu::Locale::forLanguageTag(tag, st);
  if (U_FAILURE(st) || parsed.isBogus()) return nullptr;
  const std::string language = parsed.getLanguage();
  // A well-formed tag parses even when the language is unknown to ICU, so the language is checked
  // against the available locales.
  if (language.empty() || !IcuLanguages().count(language)) return nullptr;
  // Rebuilds the name in conventional case, so that different spellings share one culture:
  // "ZH_hant_tw" gives "zh", then "Hant", then "TW", joined as "zh-Hant-TW".
  std::string canonical = CanonicalPart(language, false);
  if (*parsed.getScript()) {
    std::string script = CanonicalPart(parsed.getScript(), false);
    script[0] = static_cast<char>(script[0] - 32);
    canonical += "-" + script;
  }
  if (*parsed.getCountry()) canonical += "-" + CanonicalPart(parsed.getCountry(), true);

  // Held through loading, so a culture is built once even when several threads ask for it
  // together; requests that need the registry wait meanwhile.
  std::lock_guard lock(reg.mutex);
  auto it = reg.byName.find(canonical);
  if (it == reg.byName.end()) {
    icu::Locale loc(parsed);
    st = U_ZERO_ERROR;
    loc.setKeywordValue("numbers", "latn", st);  // digits are always ASCII; keep separators to match
    NumberFormatInfo numbers = LoadNumbers(loc);
    DateTimeFormatInfo dates = LoadDates(loc);
    // Applies to the exact name only; plain "en" and the other English regions keep ICU's data.
    if (canonical == "en-US") PinEnglishUs(numbers, dates);
    // Turkish and Azerbaijani pair dotted and dotless i separately when changing case.
    const bool turkish = language == "tr" || language == "az";
    it = reg.byName.emplace(canonical, std::make_unique<Culture>(canonical, std::move(numbers), std::move(dates), turkish))
             .first;
  }
  // Stored under the spelling as given, since the first lookup uses that and not the cleaned tag.
  // If another thread has added it meanwhile, emplace leaves the entry alone.
  reg.aliases.emplace(std::string(name), it->second.get());
  return it->second.get();
}

// An unknown name becomes en-US, while an empty one is the invariant culture.
const Culture& Culture::Get(std::string_view name) {
  if (const Culture* c = TryGet(name)) return *c;
  return *TryGet("en-US");
}

// The acquire pairs with the release in SetCurrent, so a thread that sees a new pointer also sees
// the finished culture behind it.
const Culture& Culture::Current() { return *CurrentSlot().load(std::memory_order_acquire); }

// Stores the address and makes no copy, so the culture must outlive its use as the current one;
// those from Get and TryGet stay in the registry.
void Culture::SetCurrent(const Culture& culture) { CurrentSlot().store(&culture, std::memory_order_release); }

int Culture::Compare(std::string_view a, std::string_view b) const {
  std::lock_guard lock(collation_->mutex);
  if (!collation_->tried) {
    // Set before the attempt, so a failed creation is not repeated on each comparison.
    collation_->tried = true;
    UErrorCode st = U_ZERO_ERROR;
    const icu::Locale loc = IsInvariant() ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(name_, st);
    // The status of the tag parsing must not carry over, or createInstance would refuse to run.
    st = U_ZERO_ERROR;
    collation_->collator.reset(icu::Collator::createInstance(loc, st));
    if (U_FAILURE(st)) collation_->collator.reset();
  }
  if (!collation_->collator) return CompareOrdinal(a, b);
  UErrorCode st = U_ZERO_ERROR;
  const UCollationResult r = collation_->collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), st);
  if (U_FAILURE(st)) return CompareOrdinal(a, b);
  // Zero means equal in the culture's collation, which can hold for texts whose bytes differ.
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool NumberFormatInfo::AllowHyphenDuringParsing() const {
  // Figure dash, superscript/subscript minus, minus sign, heavy minus, small and full-width hyphen-minus.
  if (negativeSign.size() != 3) return false;
  return negativeSign == "\u2012" || negativeSign == "\u207B" || negativeSign == "\u208B" ||
         negativeSign == "\u2212" || negativeSign == "\u2796" || negativeSign == "\uFE63" ||
         negativeSign == "\uFF0D";
}

}  // namespace tv::platform
