// The texture of a finished web download, decoded from its bytes:
//
//   auto request = WebRequest::Get(url, UrlUse::Image);
//   co_yield request->Send();
//   AssetRef<Texture2D> picture = WebRequestTexture::GetContent(*request);
#pragma once

#include <string>

#include "platform/net/web_request.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform {

class WebRequestTexture {
 public:
  // A new readable texture named after the address's last segment.
  // InvalidOperationException "The download has not succeeded: <result>" for a
  // request that is not done or failed; FormatException for a body that is no
  // whole PNG or JPEG image.
  static AssetRef<Texture2D> GetContent(const WebRequest& request);
};

}  // namespace tv::platform
