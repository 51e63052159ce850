// One table decides which address schemes each caller may use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/net/url_policy.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform {
namespace {

// Pairs a use of an address with schemes it must accept and schemes it must refuse. The first test
// runs a table of these rows through AcceptsScheme; the others check the exceptions of
// RequireAcceptedScheme and the protocol lists made for transfers and redirects.
struct SchemeCase {
  UrlUse use;
  std::vector<std::string> accepted;
  std::vector<std::string> refused;
};

TEST(UrlPolicyTest, EachUseAcceptsItsSchemesOnly) {
  const std::vector<SchemeCase> cases = {
      {UrlUse::Image, {"http", "https"}, {"file", "mailto", "ftp", "market"}},
      {UrlUse::Bundle, {"https", "file"}, {"http", "ftp", "mailto"}},
      {UrlUse::VideoDownload, {"https"}, {"http", "file"}},
      {UrlUse::OpenedLink, {"http", "https", "mailto", "market"}, {"file", "javascript", "ftp"}},
      {UrlUse::Rest, {"http", "https"}, {"file", "ftp"}},
      {UrlUse::CachedImage, {"file"}, {"http", "https", "ftp"}},
  };
  for (const auto& c : cases) {
    // The use and scheme are printed because a failure inside the loop would not show its row.
    for (const auto& scheme : c.accepted) EXPECT_TRUE(AcceptsScheme(c.use, scheme)) << UrlUseName(c.use) << " " << scheme;
    for (const auto& scheme : c.refused) EXPECT_FALSE(AcceptsScheme(c.use, scheme)) << UrlUseName(c.use) << " " << scheme;
  }
}

TEST(UrlPolicyTest, RefusedAddressesNameTheirSchemeAndUse) {
  EXPECT_THROW_KIND_MSG(RequireAcceptedScheme(UrlUse::Bundle, "http://127.0.0.1/bundle"), ArgumentException,
                        "The address scheme 'http' is not accepted for asset bundle addresses");
  EXPECT_THROW_KIND_MSG(RequireAcceptedScheme(UrlUse::Image, "file:///etc/passwd"), ArgumentException,
                        "The address scheme 'file' is not accepted for image addresses");
  // Text that does not parse as an address fails with its own exception type, apart from a refused
  // scheme.
  EXPECT_THROW(RequireAcceptedScheme(UrlUse::Rest, "not a uri"), UriFormatException);
  // Schemes are compared without regard to case and come back in lower case.
  EXPECT_EQ(RequireAcceptedScheme(UrlUse::OpenedLink, "MAILTO:a@b.c").Scheme(), "mailto");
}

TEST(UrlPolicyTest, TransfersUseOnlyTheirSchemesAndRedirectsNeverReachFiles) {
  EXPECT_EQ(TransferProtocols(UrlUse::Bundle), "https,file");
  // A bundle may start from a local file, but a server's redirect must not lead to one, so file is
  // missing here.
  EXPECT_EQ(RedirectProtocols(UrlUse::Bundle), "https");
  EXPECT_EQ(TransferProtocols(UrlUse::Image), "http,https");
  EXPECT_EQ(TransferProtocols(UrlUse::VideoDownload), "https");
  EXPECT_EQ(TransferProtocols(UrlUse::OpenedLink), "http,https");  // mail and store links never go to libcurl
}

}  // namespace
}  // namespace tv::platform
