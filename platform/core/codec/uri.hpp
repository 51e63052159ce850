// Absolute URIs as the class library's Uri and UriBuilder present them, for
// what the system uses: parts, the escaped absolute form, local paths and
// file URIs made from absolute local paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv::platform {

class Uri {
 public:
  // Parses an absolute URI ("https://host/path?query#fragment", "scheme:opaque")
  // or an absolute local path ("/tmp/My Files/a.txt" becomes
  // "file:///tmp/My%20Files/a.txt"). Malformed text raises tv::UriFormatException
  // with one of the class library's texts:
  //   "Invalid URI: The URI is empty."
  //   "Invalid URI: The format of the URI could not be determined."
  //   "Invalid URI: The URI scheme is not valid."
  //   "Invalid URI: The hostname could not be parsed."
  //   "Invalid URI: Invalid port specified."
  //   "Invalid URI: The Uri string is too long."
  explicit Uri(std::string_view text);
  static std::optional<Uri> TryCreate(std::string_view text);

  const std::string& OriginalString() const noexcept { return original_; }
  const std::string& Scheme() const noexcept { return scheme_; }  // lower case
  const std::string& UserInfo() const noexcept { return userInfo_; }
  const std::string& Host() const noexcept { return host_; }      // lower case; "" for file and opaque URIs
  // The given port, else the scheme's default, else -1.
  int Port() const noexcept;
  bool IsDefaultPort() const noexcept;
  // Host, then ":" and the port when it is not the scheme's default.
  std::string Authority() const;
  const std::string& AbsolutePath() const noexcept { return path_; }  // escaped
  const std::string& Query() const noexcept { return query_; }        // "?..." or ""
  const std::string& Fragment() const noexcept { return fragment_; }  // "#..." or ""
  std::string PathAndQuery() const { return path_ + query_; }
  // The whole URI in its escaped, canonical form.
  const std::string& AbsoluteUri() const noexcept { return absolute_; }
  // The path unescaped ("/tmp/My Files/a.txt" for a file URI).
  std::string LocalPath() const;
  bool IsFile() const noexcept { return scheme_ == "file"; }

  // Every character but ASCII letters, digits and - . _ ~ percent-encoded (UTF-8, upper-case hex).
  static std::string EscapeDataString(std::string_view text);
  // As EscapeDataString, but the URI delimiters : / ? # [ ] @ ! $ & ' ( ) * + , ; = stay.
  static std::string EscapeUriString(std::string_view text);
  // Every "%XX" decoded; escapes that do not form UTF-8 stay as written; "+" stays "+".
  static std::string UnescapeDataString(std::string_view text);

  friend bool operator==(const Uri& a, const Uri& b) noexcept { return a.absolute_ == b.absolute_; }

 private:
  Uri() = default;
  void Parse(std::string_view text);
  void ParseHierarchical(const std::string& text);
  void ParseOpaque(std::string_view rest);
  void Compose();

  std::string original_, scheme_, userInfo_, host_, path_, query_, fragment_, absolute_;
  int port_ = -1;  // as given; -1 when none
  bool opaque_ = false;
};

// Builds a URI from parts; setters take texts as the class library's builder does.
class UriBuilder {
 public:
  UriBuilder();  // http://localhost/
  // An absolute URI, or a text without scheme taken as "http://" + text.
  explicit UriBuilder(std::string_view uri);
  explicit UriBuilder(const Uri& uri);

  const std::string& Scheme() const noexcept { return scheme_; }
  void SetScheme(std::string_view scheme);
  const std::string& UserName() const noexcept { return userName_; }
  void SetUserName(std::string_view userName) { userName_ = userName; }
  const std::string& Password() const noexcept { return password_; }
  void SetPassword(std::string_view password) { password_ = password; }
  const std::string& Host() const noexcept { return host_; }
  void SetHost(std::string_view host) { host_ = host; }
  int Port() const noexcept { return port_; }  // -1: the scheme's default
  void SetPort(int port);                      // -1 to 65535, else tv::ArgumentOutOfRangeException
  const std::string& Path() const noexcept { return path_; }
  void SetPath(std::string_view path);         // escaped; empty means "/"
  const std::string& Query() const noexcept { return query_; }  // "?..." or ""
  void SetQuery(std::string_view query);       // a leading "?" is added when missing; not escaped
  const std::string& Fragment() const noexcept { return fragment_; }  // "#..." or ""
  void SetFragment(std::string_view fragment);

  std::string ToString() const;
  Uri ToUri() const { return Uri(ToString()); }

 private:
  void Init(const Uri& uri);
  std::string scheme_ = "http", userName_, password_, host_ = "localhost", path_ = "/", query_, fragment_;
  int port_ = -1;
};

}  // namespace tv::platform
