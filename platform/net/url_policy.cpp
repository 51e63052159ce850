/*
 * Decides by intended use which address schemes are accepted, and turns the same choice into
 * protocol lists for libcurl. AcceptedSchemes is the one lookup: the check before a request and
 * both protocol lists go through it, so a change to a table reaches them together. Nothing here
 * keeps state.
 */
#include "platform/net/url_policy.hpp"

#include <algorithm>
#include <array>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

constexpr std::array<std::string_view, 2> kWeb = {"http", "https"};
constexpr std::array<std::string_view, 2> kBundle = {"https", "file"};
constexpr std::array<std::string_view, 1> kSecure = {"https"};
constexpr std::array<std::string_view, 1> kLocal = {"file"};
constexpr std::array<std::string_view, 4> kLinks = {"http", "https", "mailto", "market"};

std::string Join(std::span<const std::string_view> schemes, bool withFile) {
  std::string out;
  for (std::string_view scheme : schemes) {
    // Drops app-only schemes, so an opened link's four entries become "http,https".
    if (scheme != "http" && scheme != "https" && scheme != "file") continue;  // libcurl's own only
    if (scheme == "file" && !withFile) continue;
    if (!out.empty()) out += ',';
    out += scheme;
  }
  return out;
}

}  // namespace

const char* UrlUseName(UrlUse use) noexcept {
  switch (use) {
    case UrlUse::Image: return "image";
    case UrlUse::Bundle: return "asset bundle";
    case UrlUse::VideoDownload: return "video download";
    case UrlUse::OpenedLink: return "opened link";
    case UrlUse::Rest: return "REST";
    case UrlUse::CachedImage: return "cached image";
  }
  return "unknown";
}

// The spans view constants with static lifetime, so callers may keep them.
std::span<const std::string_view> AcceptedSchemes(UrlUse use) noexcept {
  switch (use) {
    case UrlUse::Image: return kWeb;
    case UrlUse::Bundle: return kBundle;
    case UrlUse::VideoDownload: return kSecure;
    case UrlUse::OpenedLink: return kLinks;
    case UrlUse::Rest: return kWeb;
    case UrlUse::CachedImage: return kLocal;
  }
  // A value outside the enum gets no schemes and is therefore refused everywhere.
  return {};
}

bool AcceptsScheme(UrlUse use, std::string_view scheme) noexcept {
  auto schemes = AcceptedSchemes(use);
  return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

// Parsing comes first, so malformed text fails as a URI error before its scheme is judged.
Uri RequireAcceptedScheme(UrlUse use, std::string_view url) {
  Uri uri(url);
  if (!AcceptsScheme(use, uri.Scheme())) {
    throw ArgumentException("The address scheme '" + uri.Scheme() + "' is not accepted for " + UrlUseName(use) +
                                " addresses",
                            "url");
  }
  return uri;
}

std::string TransferProtocols(UrlUse use) { return Join(AcceptedSchemes(use), true); }

// A bundle yields "https"; a cached image yields "", which WebRequest::Send takes as no redirects.
std::string RedirectProtocols(UrlUse use) { return Join(AcceptedSchemes(use), false); }

}  // namespace tv::platform
