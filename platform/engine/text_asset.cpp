/*
 * Keeps the content unchanged and strips a byte-order mark only from the returned view, which
 * points into content_.
 */
#include "platform/engine/text_asset.hpp"

namespace tv::platform {

TextAsset::TextAsset(std::string name, std::string content) : Object(IdSpace::Asset), content_(std::move(content)) {
  set_name(std::move(name));
}

std::string_view TextAsset::text() const {
  std::string_view view = content_;
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  return view;
}

}  // namespace tv::platform
