/*
 * Turns a successful request's body into a texture, and refuses any other request with its result
 * and error text.
 */
#include "platform/net/web_request_texture.hpp"

#include "platform/core/errors.hpp"

namespace tv::platform {

AssetRef<Texture2D> WebRequestTexture::GetContent(const WebRequest& request) {
  if (request.result() != WebRequestResult::Success) {
    std::string message = std::string("The download has not succeeded: ") + ToString(request.result());
    if (!request.error().empty()) message += " (" + request.error() + ")";
    throw InvalidOperationException(message);
  }
  const std::string& url = request.url();
  // For ".../avatar.png?size=2" the first cut leaves "avatar.png?size=2", the second "avatar.png".
  std::string name = url.substr(url.find_last_of('/') + 1);
  name = name.substr(0, name.find_first_of("?#"));
  return Texture2D::Decode(request.data(), std::move(name));
}

}  // namespace tv::platform
