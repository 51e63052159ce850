/*
 * Covers URL escaping, URI parsing and the URI builder, mostly through tables of input and
 * expected text. Parsing is checked part by part and then repeated on its own output, because the
 * canonical form must parse back to itself. Two escaping families appear side by side: one writes
 * a space as "+", the other as "%20", and they treat broken or non-UTF-8 escapes differently.
 * Error tests match the exact message and check that the non-throwing entry point rejects the same
 * text.
 */
#include <gtest/gtest.h>

#include "platform/core/codec/uri.hpp"
#include "platform/core/codec/url_escape.hpp"
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, as it would match at each position and the loop
// would not end.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != s.npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

TEST(CodecUrlEscape, EngineEscapingTable) {
  // Each row is checked in both directions. A space becomes "+", so a real "+" has to become
  // "%2B"; "~*()" stay as they are, and hex digits are written in upper case.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"My Files", "My+Files"},
      {"a+b", "a%2Bb"},
      {"\xC3\xA9", "%C3%A9"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
      {"a/b?c=d&e#f", "a%2Fb%3Fc%3Dd%26e%23f"},
      {"AZaz09-_.~*()", "AZaz09-_.~*()"},
      {"100%", "100%25"},
      {"!'@:;,$", "%21%27%40%3A%3B%2C%24"},
      {"\n\t\x7F", "%0A%09%7F"},
  };
  for (const auto& [text, escaped] : cases) {
    EXPECT_EQ(EscapeUrl(text), escaped) << text;
    EXPECT_EQ(UnescapeUrl(escaped), text) << escaped;
  }
}

TEST(CodecUrlEscape, PlusToPercent20KeepsRealPlusSigns) {
  // File URLs and mail links escape, then write every "+" as "%20".
  EXPECT_EQ(ReplaceAll(EscapeUrl("My Files"), "+", "%20"), "My%20Files");
  // The intermediate text is "a%2Bb+c": the real plus is already escaped, so the replacement
  // touches only the one that stands for the space.
  EXPECT_EQ(ReplaceAll(EscapeUrl("a+b c"), "+", "%20"), "a%2Bb%20c");
}

TEST(CodecUrlEscape, UnescapeLeavesBrokenEscapes) {
  EXPECT_EQ(UnescapeUrl("a+b"), "a b");
  // Lower-case hex digits are accepted on input, though escaping writes upper case.
  EXPECT_EQ(UnescapeUrl("%c3%a9"), "\xC3\xA9");
  EXPECT_EQ(UnescapeUrl("%"), "%");
  EXPECT_EQ(UnescapeUrl("%4"), "%4");
  EXPECT_EQ(UnescapeUrl("%zz%4g"), "%zz%4g");
  // A well-formed escape whose byte is not valid UTF-8 becomes U+FFFD. Uri::UnescapeDataString
  // differs and leaves "%FF" in place.
  EXPECT_EQ(UnescapeUrl("%FF"), "\xEF\xBF\xBD");
}

// Holds one input and the expected value of each part. Query and fragment include their leading
// "?" or "#", and an absent part is an empty string.
struct UriCase {
  const char* text;
  const char* absolute;
  const char* host;
  // The scheme's default when the text names no port, or -1 where there is none, as for files and
  // custom schemes.
  int port;
  const char* path;
  const char* query;
  const char* fragment;
  // The path with its escapes decoded, so "/b%20c" is expected as "/b c".
  const char* localPath;
};

TEST(CodecUri, ParsesPartsAndCanonicalForm) {
  const UriCase cases[] = {
      {"https://Example.COM/videos/intro.mp4?v=1#t", "https://example.com/videos/intro.mp4?v=1#t", "example.com", 443,
       "/videos/intro.mp4", "?v=1", "#t", "/videos/intro.mp4"},
      {"HTTP://a:80/x/../y", "http://a/y", "a", 80, "/y", "", "", "/y"},
      {"http://a:8080", "http://a:8080/", "a", 8080, "/", "", "", "/"},
      {"tarvolin://FriendGame/42", "tarvolin://friendgame/42", "friendgame", -1, "/42", "", "", "/42"},
      {"http://a/b c?d e#f g#h", "http://a/b%20c?d%20e#f%20g%23h", "a", 80, "/b%20c", "?d%20e", "#f%20g%23h", "/b c"},
      {"http://a/\xC3\xA9?q=\xC3\xA9", "http://a/%C3%A9?q=%C3%A9", "a", 80, "/%C3%A9", "?q=%C3%A9", "", "/\xC3\xA9"},
      {"http://a/%zz/%41", "http://a/%25zz/%41", "a", 80, "/%25zz/%41", "", "", "/%zz/A"},
      {"http://a/{x}|\"<>", "http://a/%7Bx%7D%7C%22%3C%3E", "a", 80, "/%7Bx%7D%7C%22%3C%3E", "", "", "/{x}|\"<>"},
      {"  http://a/  ", "http://a/", "a", 80, "/", "", "", "/"},
      {"http://[::1]:8080/p", "http://[::1]:8080/p", "[::1]", 8080, "/p", "", "", "/p"},
      {"http://a/b?", "http://a/b?", "a", 80, "/b", "?", "", "/b"},
      {"http://a/b\x01" "c", "http://a/b%01c", "a", 80, "/b%01c", "", "", "/b\x01" "c"},
      {"file:///tmp/My%20Files/a.txt", "file:///tmp/My%20Files/a.txt", "", -1, "/tmp/My%20Files/a.txt", "", "",
       "/tmp/My Files/a.txt"},
      {"/tmp/My Files/a.txt", "file:///tmp/My%20Files/a.txt", "", -1, "/tmp/My%20Files/a.txt", "", "",
       "/tmp/My Files/a.txt"},
      {"/tmp/100%/a#b?c", "file:///tmp/100%25/a%23b%3Fc", "", -1, "/tmp/100%25/a%23b%3Fc", "", "", "/tmp/100%/a#b?c"},
      {"/data/x/../\xC3\xA9.png", "file:///data/%C3%A9.png", "", -1, "/data/%C3%A9.png", "", "", "/data/\xC3\xA9.png"},
      {"file://localhost/tmp/a", "file:///tmp/a", "", -1, "/tmp/a", "", "", "/tmp/a"},
      {"mailto:someone@example.com?subject=Hi there", "mailto:someone@example.com?subject=Hi%20there", "", -1,
       "someone@example.com", "?subject=Hi%20there", "", "someone@example.com"},
  };
  for (const UriCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Uri uri(c.text);
    EXPECT_EQ(uri.AbsoluteUri(), c.absolute);
    EXPECT_EQ(uri.Host(), c.host);
    EXPECT_EQ(uri.Port(), c.port);
    EXPECT_EQ(uri.AbsolutePath(), c.path);
    EXPECT_EQ(uri.Query(), c.query);
    EXPECT_EQ(uri.Fragment(), c.fragment);
    EXPECT_EQ(uri.LocalPath(), c.localPath);
    // The original text is kept exactly, including the outer spaces that parsing trims.
    EXPECT_EQ(uri.OriginalString(), c.text);
    // The canonical form is a fixed point.
    EXPECT_EQ(Uri(uri.AbsoluteUri()).AbsoluteUri(), c.absolute);
  }
}

// On Linux a first segment like a drive letter is an ordinary folder name: local paths and
// the file URIs they give parse back to the same URI.
TEST(CodecUri, LocalPathsRoundTripThroughTheirFileUri) {
  struct Case {
    const char* text;
    const char* absolute;
    const char* localPath;
  };
  // The spellings differ but meet in one form: "/./c:", "/a/../c:/x" and "file:/c:/x" all lose
  // their variations. "|" and the backslash are escaped as name characters, not turned into ":" or
  // "/".
  const Case cases[] = {
      {"/c:", "file:///c:", "/c:"},
      {"/./c:", "file:///c:", "/c:"},
      {"/c:/x", "file:///c:/x", "/c:/x"},
      {"/C:/Users/a b", "file:///C:/Users/a%20b", "/C:/Users/a b"},
      {"/c|/x", "file:///c%7C/x", "/c|/x"},
      {"/c:\\x", "file:///c:%5Cx", "/c:\\x"},
      {"/a/../c:/x", "file:///c:/x", "/c:/x"},
      {"/z:?", "file:///z:%3F", "/z:?"},
      {"/tmp/c:/x", "file:///tmp/c:/x", "/tmp/c:/x"},
      {"/ab:/x", "file:///ab:/x", "/ab:/x"},
      {"/", "file:///", "/"},
      {"file:/c:/x", "file:///c:/x", "/c:/x"},
      {"file://localhost/c:/x", "file:///c:/x", "/c:/x"},
      {"FILE:///c|/x", "file:///c%7C/x", "/c|/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Uri uri(c.text);
    EXPECT_TRUE(uri.IsFile());
    EXPECT_EQ(uri.AbsoluteUri(), c.absolute);
    EXPECT_EQ(uri.LocalPath(), c.localPath);
    // Two ways back are checked: the canonical URI is parsed again here, and the decoded local
    // path is parsed as a bare path below. For "/z:?" the second works because a bare path has no
    // query.
    const Uri again(uri.AbsoluteUri());
    EXPECT_EQ(again.AbsoluteUri(), c.absolute);
    EXPECT_EQ(again.LocalPath(), c.localPath);
    EXPECT_EQ(Uri(uri.LocalPath()).AbsoluteUri(), c.absolute);
  }
}

TEST(CodecUri, SchemeUserPortAndFileFacts) {
  const Uri web("HTTPS://user:pw@Host.example:8443/a?b");
  EXPECT_EQ(web.Scheme(), "https");
  EXPECT_EQ(web.UserInfo(), "user:pw");
  // The authority leaves out the user info, which the absolute form still contains.
  EXPECT_EQ(web.Authority(), "host.example:8443");
  EXPECT_EQ(web.PathAndQuery(), "/a?b");
  EXPECT_FALSE(web.IsDefaultPort());
  EXPECT_FALSE(web.IsFile());
  EXPECT_EQ(web.AbsoluteUri(), "https://user:pw@host.example:8443/a?b");

  const Uri explicitDefault("https://a:443/");
  EXPECT_TRUE(explicitDefault.IsDefaultPort());
  EXPECT_EQ(explicitDefault.AbsoluteUri(), "https://a/");
  // Equality ignores the case of the host and an explicitly written default port.
  EXPECT_TRUE(explicitDefault == Uri("https://A/"));

  EXPECT_TRUE(Uri("/tmp/a").IsFile());
  EXPECT_TRUE(Uri("file:/tmp/a").IsFile());
}

TEST(CodecUri, DeepLinkQueryValueUnescapesBack) {
  // The payload contains "&", "=", "+", quotes and a non-ASCII letter, which would split or alter
  // the query if they were not escaped.
  const std::string payload = "{\"a\":1, \"b\":\"x&y=z+\xC3\xA9\"}";
  UriBuilder builder(Uri("tarvolin://slink/open?x=1"));
  // Query() starts with "?" and SetQuery adds its own, so the first character is cut off before
  // appending. This needs a non-empty query, since substr(1) throws on an empty string.
  builder.SetQuery(builder.Query().substr(1) + "&_p=" + Uri::EscapeDataString(payload));
  const Uri link = builder.ToUri();
  EXPECT_EQ(link.Host(), "slink");
  const std::string& query = link.Query();
  const size_t at = query.find("_p=");
  // Must stop the test on failure, because the next line computes an offset from the position.
  // Adding 3 skips "_p=", and the value runs to the end as it was appended last.
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(Uri::UnescapeDataString(query.substr(at + 3)), payload);
}

TEST(CodecUri, MalformedTextGivesFixedErrors) {
  const char* kFormat = "Invalid URI: The format of the URI could not be determined.";
  const char* kScheme = "Invalid URI: The URI scheme is not valid.";
  const char* kHost = "Invalid URI: The hostname could not be parsed.";
  const char* kPort = "Invalid URI: Invalid port specified.";
  const std::pair<std::string, const char*> cases[] = {
      {"", "Invalid URI: The URI is empty."},
      {" \t\r\n", "Invalid URI: The URI is empty."},
      {"abc", kFormat},
      {"a/b:c", kFormat},
      {":x", kFormat},
      {"//server/share", kFormat},
      {"c:\\dir\\file", kFormat},
      {"http:x", kFormat},
      {"1http://a", kScheme},
      {"ht@p://a", kScheme},
      {"\x01http://a", kScheme},
      {"http://", kHost},
      {"http://a b/", kHost},
      {"http://[::1/", kHost},
      {"file://other/x", kHost},
      {"http://a:99999/", kPort},
      {"http://a:-1/", kPort},
      {"http://a:x/", kPort},
      {"http://" + std::string(70000, 'a') + "/", "Invalid URI: The Uri string is too long."},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_THROW_KIND_MSG(Uri{text}, UriFormatException, message);
    // TryCreate reports the same failures as an empty optional instead of an exception.
    EXPECT_FALSE(Uri::TryCreate(text).has_value()) << text;
  }
}

TEST(CodecUri, EscapeAndUnescapeDataStrings) {
  // Escapes reserved characters too, "!" and "*" included, so the result can sit inside one query
  // value. EscapeUriString below leaves those that structure a URI.
  EXPECT_EQ(Uri::EscapeDataString("a b+c/\xC3\xA9~-._!*"), "a%20b%2Bc%2F%C3%A9~-._%21%2A");
  EXPECT_EQ(Uri::EscapeUriString("http://a/b c?d=\xC3\xA9#f!*"), "http://a/b%20c?d=%C3%A9#f!*");
  // The "%" is escaped even when it begins a valid escape, so text that is already escaped gets
  // escaped twice.
  EXPECT_EQ(Uri::EscapeUriString("%41"), "%2541");
  // "+" stays a plus here. Bytes that do not form complete UTF-8 keep their escapes while their
  // neighbours are decoded: "%C3%28" gives "%C3(" and "%FF%41" gives "%FFA".
  const std::pair<const char*, const char*> unescapes[] = {
      {"a%20b+c", "a b+c"},
      {"%7B%22a%22%3A1%7D", "{\"a\":1}"},
      {"%C3%A9%c3%a9", "\xC3\xA9\xC3\xA9"},
      {"%C3", "%C3"},
      {"%FF%41", "%FFA"},
      {"%C3%28", "%C3("},
      {"%zz%", "%zz%"},
      {"%2", "%2"},
  };
  for (const auto& [text, plain] : unescapes) EXPECT_EQ(Uri::UnescapeDataString(text), plain) << text;
}

TEST(CodecUriBuilder, BuildsFromParts) {
  UriBuilder builder("http://a/b");
  EXPECT_EQ(builder.Query(), "");
  builder.SetQuery("a=1");
  EXPECT_EQ(builder.Query(), "?a=1");
  builder.SetQuery(builder.Query().substr(1) + "&b=2");
  EXPECT_EQ(builder.ToUri().AbsoluteUri(), "http://a/b?a=1&b=2");

  EXPECT_EQ(UriBuilder("https://a:443/x").ToString(), "https://a/x");
  EXPECT_EQ(UriBuilder("https://a:444/x").Port(), 444);
  // Text without a scheme is taken as http, whereas Uri itself rejects such text.
  EXPECT_EQ(UriBuilder("example.com/x").ToString(), "http://example.com/x");

  // A default builder starts from http and localhost, so each setter below replaces one part of a
  // URI that is already complete.
  UriBuilder parts;
  EXPECT_EQ(parts.ToString(), "http://localhost/");
  parts.SetScheme("HTTPS");
  parts.SetHost("h");
  parts.SetPort(8080);
  // The missing leading slash is added and the space is escaped when the text is built.
  parts.SetPath("My Files/a");
  parts.SetFragment("top");
  EXPECT_EQ(parts.ToString(), "https://h:8080/My%20Files/a#top");
  EXPECT_EQ(parts.ToUri().LocalPath(), "/My Files/a");
  // The range is checked in the setter, so a bad port fails here and not later in ToString.
  EXPECT_THROW_KIND_MSG(parts.SetPort(70000), ArgumentOutOfRangeException,
                        "Specified argument was out of the range of valid values.");
  // Falling back to http does not hide a bad host: the constructor passes on the parser's error.
  EXPECT_THROW_KIND_MSG(UriBuilder("http://a b/"), UriFormatException,
                        "Invalid URI: The hostname could not be parsed.");
}

}  // namespace
}  // namespace tv::platform
