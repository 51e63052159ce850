// A font asset of the rich-text label. It measures like any font: with the
// metrics of its source font when it names one, else with its own (a data
// value that only names the asset measures with the fallback advance).
#pragma once

#include "platform/engine/object.hpp"
#include "platform/uikit/font.hpp"

namespace tv::platform {

class RichTextFont : public Font {
  TV_REFLECTABLE(RichTextFont);

 public:
  RichTextFont() = default;

  // The font whose metrics it measures with; none: its own.
  AssetRef<Font> sourceFont;

  const Font& metrics() const {
    if (const Font* source = sourceFont.get()) return *source;
    return *this;
  }
};

}  // namespace tv::platform
