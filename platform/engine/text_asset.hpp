// Text assets: the content of a *.txt, plain *.json or *.bytes resource.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/codec/bytes.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

class TextAsset final : public Object {
  TV_REFLECTABLE(TextAsset);

 public:
  TextAsset(std::string name, std::string content);

  // The content as text, without a leading UTF-8 byte-order mark.
  std::string_view text() const;
  // The content exactly as stored.
  ByteView bytes() const { return AsBytes(content_); }

 private:
  std::string content_;
};

}  // namespace tv::platform
