// Which address schemes each kind of caller accepts. Every caller that reaches
// the network or opens an address checks it here first, so one table says
// where plain http, local files or other schemes may appear:
//
//   images               http, https
//   cached images        file (callers keep it inside the persistent data folder)
//   asset bundles        https, file (bundles shipped or unpacked on the device)
//   video downloads      https
//   opened links         http, https, mailto, market (the store)
//   REST services        http, https
//
// Redirects follow the same table, never to a local file.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/core/codec/uri.hpp"

namespace tv::platform {

enum class UrlUse { Image, Bundle, VideoDownload, OpenedLink, Rest, CachedImage };

// "image", "asset bundle", "video download", "opened link", "REST", "cached image".
const char* UrlUseName(UrlUse use) noexcept;

// Lower-case schemes, in the order of the table above.
std::span<const std::string_view> AcceptedSchemes(UrlUse use) noexcept;
bool AcceptsScheme(UrlUse use, std::string_view scheme) noexcept;

// The parsed address when its scheme is accepted; ArgumentException
// "The address scheme '<scheme>' is not accepted for <use> addresses" otherwise,
// and the URI parser's UriFormatException for text that is no absolute URI.
Uri RequireAcceptedScheme(UrlUse use, std::string_view url);

// The schemes libcurl may use for a request and for its redirects
// ("https,file" and "https"; "" when the use follows no redirects).
std::string TransferProtocols(UrlUse use);
std::string RedirectProtocols(UrlUse use);

}  // namespace tv::platform
