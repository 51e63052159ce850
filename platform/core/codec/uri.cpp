/*
 * Parses absolute URIs and local paths into escaped parts, and assembles URIs from parts that can
 * be changed one by one. Uri::Parse sorts the text into a local path, a URI with an authority or
 * an opaque one. libcurl splits the first two kinds, a small splitter handles the third, and both
 * routes end in Compose, which builds the canonical string that equality compares. UriBuilder
 * copies the parts of a parsed Uri, lets setters replace them and joins them again in ToString;
 * ToUri sends that text back through the parser, which is where the combination is validated.
 */
#include "platform/core/codec/uri.hpp"

#include <curl/curl.h>
#include <unicode/utf8.h>

#include <charconv>
#include <memory>
#include <new>

#include "platform/core/codec/url_escape.hpp"
#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

using url_detail::AppendPercent;
using url_detail::HexValue;
using url_detail::IsHexDigit;

// Counted in bytes, after trimming and before any escaping.
constexpr size_t kMaxUriLength = 65519;

[[noreturn]] void Fail(const char* message) { throw UriFormatException(message); }
constexpr const char* kEmpty = "Invalid URI: The URI is empty.";
constexpr const char* kFormat = "Invalid URI: The format of the URI could not be determined.";
constexpr const char* kScheme = "Invalid URI: The URI scheme is not valid.";
constexpr const char* kHost = "Invalid URI: The hostname could not be parsed.";
constexpr const char* kPort = "Invalid URI: Invalid port specified.";
constexpr const char* kTooLong = "Invalid URI: The Uri string is too long.";

bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsUnreserved(unsigned char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsSubDelim(unsigned char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}
bool IsGenDelim(unsigned char c) {
  switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@': return true;
    default: return false;
  }
}

// Selects the character set AllowedIn accepts. FilePath has the same set as Path but makes
// EscapePart treat "%" as data.
enum class Part { UserInfo, Path, Query, Fragment, FilePath };

// "%" and "#" are in none of the sets, and "?" is not in the path set. A "?" in a local file name
// therefore becomes "%3F" instead of starting a query.
bool AllowedIn(Part part, unsigned char c) {
  if (IsUnreserved(c) || IsSubDelim(c)) return true;
  switch (part) {
    case Part::UserInfo: return c == ':';
    case Part::Path:
    case Part::FilePath: return c == ':' || c == '@' || c == '/';
    case Part::Query:
    case Part::Fragment: return c == ':' || c == '@' || c == '/' || c == '?';
  }
  return false;
}

// Escapes what may not stand in the part. Escapes already written stay, except
// in local file paths, where "%" is an ordinary character.
std::string EscapePart(std::string_view text, Part part) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // In a path, "%20" stays and the "%" of "100%" becomes "%25". In a local file path, "%20"
    // becomes "%2520", and a second pass with Part::Path leaves that unchanged, which
    // ParseHierarchical relies on.
    const bool validEscape = c == '%' && part != Part::FilePath && i + 2 < text.size() &&
                             IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
    if (validEscape || AllowedIn(part, c)) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

// Unlike EscapePart, this also escapes the "%" of an existing escape, so applying it twice changes
// the text again: a space gives "%20", then "%2520".
std::string EscapeExcept(std::string_view text, bool keepReserved) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || (keepReserved && (IsGenDelim(c) || IsSubDelim(c)))) {
      out.push_back(ch);
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

void LowerAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool IsTrimmed(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsTrimmed(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// NeedsAuthority is derived from this table, so a scheme given a port here is also required to
// have "//" after its colon.
int DefaultPort(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

// Schemes whose URIs always carry an authority ("//host").
bool NeedsAuthority(const std::string& scheme) { return DefaultPort(scheme) != -1; }

struct CurlUrlDeleter {
  void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};
struct CurlStringDeleter {
  void operator()(char* s) const noexcept { curl_free(s); }
};

// The part, or nothing when the URI has none.
std::optional<std::string> GetPart(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  // Without flags the part comes back undecoded, so existing escapes survive until EscapePart sees
  // them.
  const CURLUcode rc = curl_url_get(url, part, &raw, 0);
  // Ownership is taken before the result is examined, so the string is freed on each way out.
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  if (rc == CURLUE_OUT_OF_MEMORY) throw std::bad_alloc();
  if (rc != CURLUE_OK || raw == nullptr) return std::nullopt;
  return std::string(raw);
}

// Maps libcurl's codes to the fixed set of messages. Login and file URL errors share the hostname
// text, and codes not listed get the general format text.
[[noreturn]] void FailFor(CURLUcode rc) {
  switch (rc) {
    case CURLUE_OUT_OF_MEMORY: throw std::bad_alloc();
    case CURLUE_BAD_PORT_NUMBER: Fail(kPort);
    case CURLUE_BAD_SCHEME: Fail(kScheme);
    case CURLUE_BAD_HOSTNAME:
    case CURLUE_NO_HOST:
    case CURLUE_BAD_IPV6:
    case CURLUE_BAD_FILE_URL:
    case CURLUE_BAD_LOGIN:
    case CURLUE_BAD_USER:
    case CURLUE_BAD_PASSWORD:
      Fail(kHost);
    default:
      Fail(kFormat);
  }
}

// The URL library refuses, off Windows, a file path whose first segment looks like a
// drive letter ("/c:", "/c|/x"), yet on Linux that is an ordinary path. A "/." segment
// before it hides it from that rule and goes again with the dot segments, so the path
// comes back as written.
std::string WithoutDriveLetterRule(const std::string& text) {
  std::string scheme = text.substr(0, 5);
  LowerAscii(scheme);
  if (scheme != "file:") return text;
  // Index just past "file:". The path starts here when a single slash follows, as in "file:/c:/x".
  size_t path = 5;
  if (text.compare(path, 2, "//") == 0) {
    path = text.find('/', path + 2);  // past the authority: empty or localhost
    if (path == std::string::npos) return text;
  }
  const bool drive = path + 2 < text.size() && text[path] == '/' &&
                     IsAlpha(static_cast<unsigned char>(text[path + 1])) && (text[path + 2] == ':' || text[path + 2] == '|');
  if (!drive) return text;
  std::string out = text;
  out.insert(path, "/.");
  return out;
}

}  // namespace

Uri::Uri(std::string_view text) { Parse(text); }

// Turns format errors alone into an empty result; running out of memory still throws. A partly
// filled Uri is discarded.
std::optional<Uri> Uri::TryCreate(std::string_view text) {
  Uri uri;
  try {
    uri.Parse(text);
  } catch (const UriFormatException&) {
    return std::nullopt;
  }
  return uri;
}

void Uri::Parse(std::string_view text) {
  // Keeps the text as given, including surrounding white space that the parsing below ignores.
  original_ = std::string(text);
  const std::string_view s = Trim(text);
  if (s.empty()) Fail(kEmpty);
  if (s.size() > kMaxUriLength) Fail(kTooLong);

  // An absolute local path is a file URI; every character of it is data.
  if (s.front() == '/') {
    if (s.size() > 1 && s[1] == '/') Fail(kFormat);  // network share names are not served here
    ParseHierarchical("file://" + EscapePart(s, Part::FilePath));
    return;
  }

  const size_t colon = s.find(':');
  // A colon after "/", "?" or "#" belongs to a later part and does not end a scheme, so "a/b:c" is
  // refused here.
  if (colon == std::string_view::npos || colon == 0 || s.substr(0, colon).find_first_of("/?#") != s.npos) {
    Fail(kFormat);
  }
  if (colon == 1) Fail(kFormat);  // a drive letter, not a scheme
  // A scheme starts with a letter and continues with letters, digits, "+", "-" or ".".
  // One-character prefixes were refused above, so they get the format message rather than this
  // one.
  if (!IsAlpha(static_cast<unsigned char>(s[0]))) Fail(kScheme);
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') Fail(kScheme);
  }
  std::string scheme(s.substr(0, colon));
  LowerAscii(scheme);
  const std::string_view rest = s.substr(colon + 1);
  const bool slashes = rest.starts_with("//");
  // "file:/tmp/a" has no "//" but still has a path to split, so it takes this route too.
  if (slashes || (scheme == "file" && rest.starts_with("/"))) {
    // The parser refuses control characters; they are data, so pass them escaped.
    std::string escaped;
    escaped.reserve(s.size());
    for (char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      // A tab becomes "%09", which EscapePart later keeps. A NUL has to be escaped as well,
      // because the text is passed on as a C string and would end there.
      if (c < 0x20 || c == 0x7F) {
        AppendPercent(escaped, c);
      } else {
        escaped.push_back(ch);
      }
    }
    ParseHierarchical(escaped);
    return;
  }
  // For schemes such as http, text like "http:name" is an error and not an opaque URI.
  if (NeedsAuthority(scheme)) Fail(kFormat);
  // The scheme has to be stored before ParseOpaque, which ends by composing the whole string from
  // it.
  scheme_ = std::move(scheme);
  ParseOpaque(rest);
}

void Uri::ParseHierarchical(const std::string& text) {
  std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
  if (!url) throw std::bad_alloc();
  const std::string given = WithoutDriveLetterRule(text);
  const CURLUcode rc =
      curl_url_set(url.get(), CURLUPART_URL, given.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE);
  if (rc != CURLUE_OK) FailFor(rc);

  scheme_ = GetPart(url.get(), CURLUPART_SCHEME).value_or("");
  LowerAscii(scheme_);
  host_ = GetPart(url.get(), CURLUPART_HOST).value_or("");
  LowerAscii(host_);
  // Among URIs parsed here, a file URI alone may lack a host.
  if (host_.empty() && !IsFile()) Fail(kHost);
  if (auto user = GetPart(url.get(), CURLUPART_USER)) {
    userInfo_ = *user;
    if (auto password = GetPart(url.get(), CURLUPART_PASSWORD)) userInfo_ += ":" + *password;
    // User and password are joined first and escaped together; the ":" between them is allowed in
    // this part and stays.
    userInfo_ = EscapePart(userInfo_, Part::UserInfo);
  }
  port_ = -1;
  if (auto port = GetPart(url.get(), CURLUPART_PORT)) {
    int value = -1;
    const auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
    // The whole text must be a number from 0 to 65535. Trailing characters fail just as an
    // overflow does.
    if (ec != std::errc() || end != port->data() + port->size() || value < 0 || value > 65535) Fail(kPort);
    port_ = value;
  }
  path_ = EscapePart(GetPart(url.get(), CURLUPART_PATH).value_or("/"), Part::Path);
  if (path_.empty() || path_.front() != '/') path_.insert(path_.begin(), '/');
  query_.clear();
  if (auto query = GetPart(url.get(), CURLUPART_QUERY)) query_ = "?" + EscapePart(*query, Part::Query);
  fragment_.clear();
  if (auto fragment = GetPart(url.get(), CURLUPART_FRAGMENT)) fragment_ = "#" + EscapePart(*fragment, Part::Fragment);
  opaque_ = false;
  // Has to come last, since it reads the parts set above.
  Compose();
}

void Uri::ParseOpaque(std::string_view rest) {
  opaque_ = true;
  host_.clear();
  userInfo_.clear();
  port_ = -1;
  // The fragment is cut off before the query is looked for, because a "?" after "#" belongs to the
  // fragment. For "a@b?s=x y#z" the path is "a@b", the query "?s=x%20y" and the fragment "#z".
  const size_t hash = rest.find('#');
  fragment_ = hash == rest.npos ? "" : "#" + EscapePart(rest.substr(hash + 1), Part::Fragment);
  rest = rest.substr(0, hash);
  const size_t question = rest.find('?');
  query_ = question == rest.npos ? "" : "?" + EscapePart(rest.substr(question + 1), Part::Query);
  path_ = EscapePart(rest.substr(0, question), Part::Path);
  Compose();
}

// Call again after any part changes, or AbsoluteUri and equality keep using the old string. For
// opaque URIs the host is empty and the port is -1, so Authority adds nothing. A file URI without
// a host gets its third slash from the path.
void Uri::Compose() {
  absolute_ = scheme_;
  absolute_ += opaque_ ? ":" : "://";
  if (!userInfo_.empty()) absolute_ += userInfo_ + "@";
  absolute_ += Authority();
  absolute_ += path_;
  absolute_ += query_;
  absolute_ += fragment_;
}

int Uri::Port() const noexcept { return port_ != -1 ? port_ : DefaultPort(scheme_); }

bool Uri::IsDefaultPort() const noexcept { return port_ == -1 || port_ == DefaultPort(scheme_); }

std::string Uri::Authority() const {
  if (IsDefaultPort()) return host_;
  return host_ + ":" + std::to_string(port_);
}

std::string Uri::LocalPath() const { return UnescapeDataString(path_); }

std::string Uri::EscapeDataString(std::string_view text) { return EscapeExcept(text, false); }

std::string Uri::EscapeUriString(std::string_view text) { return EscapeExcept(text, true); }

std::string Uri::UnescapeDataString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Escapes are gathered before decoding because one character may span several, as in "%C3%A9".
  // Decoded bytes are not scanned again, so "%2541" gives "%41".
  std::string run;  // bytes of consecutive escapes
  size_t i = 0;
  while (i < text.size()) {
    if (!(text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]))) {
      out.push_back(text[i++]);
      continue;
    }
    const size_t runStart = i;
    run.clear();
    while (i + 2 < text.size() && text[i] == '%' && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
      run.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 3;
    }
    // Decoded bytes that form UTF-8 characters are written as such; the
    // others keep their escapes.
    const auto* bytes = reinterpret_cast<const uint8_t*>(run.data());
    const auto length = static_cast<int32_t>(run.size());
    int32_t at = 0;
    while (at < length) {
      const int32_t start = at;
      UChar32 c;
      U8_NEXT(bytes, at, length, c);
      if (c >= 0) {
        out.append(run, static_cast<size_t>(start), static_cast<size_t>(at - start));
      } else {
        // Each byte of the run came from three characters of text, so byte offsets are multiplied
        // by 3 to find the original escape, hex case included. In "%41%FF%42", byte 1 is
        // malformed, and the three characters at offset 3 are copied, giving "A%FFB".
        out.append(text.substr(runStart + 3 * static_cast<size_t>(start), 3 * static_cast<size_t>(at - start)));
      }
    }
  }
  return out;
}

UriBuilder::UriBuilder() = default;

UriBuilder::UriBuilder(std::string_view uri) {
  if (auto parsed = Uri::TryCreate(uri)) {
    Init(*parsed);
  } else if (uri.find("://") == uri.npos) {
    Init(Uri("http://" + std::string(uri)));
  } else {
    Init(Uri(uri));  // raises the parser's error
  }
}

UriBuilder::UriBuilder(const Uri& uri) { Init(uri); }

void UriBuilder::Init(const Uri& uri) {
  scheme_ = uri.Scheme();
  const std::string& info = uri.UserInfo();
  const size_t colon = info.find(':');
  // Splits at the first colon, so later colons stay in the password. Without a colon the whole
  // text is the user name.
  userName_ = info.substr(0, colon);
  password_ = colon == info.npos ? "" : info.substr(colon + 1);
  host_ = uri.Host();
  port_ = uri.IsDefaultPort() ? -1 : uri.Port();
  path_ = uri.AbsolutePath();
  query_ = uri.Query();
  fragment_ = uri.Fragment();
}

void UriBuilder::SetScheme(std::string_view scheme) {
  const size_t colon = scheme.find(':');
  scheme_ = std::string(scheme.substr(0, colon));
  LowerAscii(scheme_);
}

void UriBuilder::SetPort(int port) {
  if (port < -1 || port > 65535) throw ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "value");
  port_ = port;
}

void UriBuilder::SetPath(std::string_view path) {
  // Existing escapes are kept, while "?" and "#" are escaped and so cannot start another part. A
  // missing leading slash is left for ToString to supply.
  path_ = path.empty() ? "/" : EscapePart(path, Part::Path);
}

void UriBuilder::SetQuery(std::string_view query) {
  // Empty text removes the query, and a lone "?" is stored unchanged.
  query_ = (!query.empty() && query.front() != '?') ? "?" + std::string(query) : std::string(query);
}

void UriBuilder::SetFragment(std::string_view fragment) {
  fragment_ = (!fragment.empty() && fragment.front() != '#') ? "#" + std::string(fragment) : std::string(fragment);
}

std::string UriBuilder::ToString() const {
  std::string out = scheme_ + "://";
  // A password without a user name is left out of the result.
  if (!userName_.empty()) {
    out += userName_;
    if (!password_.empty()) out += ":" + password_;
    out += "@";
  }
  out += host_;
  // A port set explicitly is written even if it is the scheme's default; the Uri made by ToUri
  // then drops it from its canonical form.
  if (port_ != -1) out += ":" + std::to_string(port_);
  // Separates host and path: host "h" with path "a/b" gives "h/a/b". With an empty host the path
  // is appended as it is.
  if (!path_.empty() && path_.front() != '/' && !host_.empty()) out += "/";
  out += path_;
  out += query_;
  out += fragment_;
  return out;
}

}  // namespace tv::platform
