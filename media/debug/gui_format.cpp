/*
 * Clamps sizes to an element's limits and builds formats from the pieces a caller has. The short
 * constructors hand over to the four-argument one and fill in the default padding and no
 * alignment, while the presets pass zero padding instead. The box, button and label presets read
 * the current skin each time they are called.
 */
#include "media/debug/gui_format.hpp"

#include <algorithm>

namespace tv::media {

using platform::GuiContent;
using platform::GuiStyle;

const GuiPadding GuiFormat::defaultPadding{1, 0, 1, 0};

float GuiAlignment::CalculateWidth(float width) const {
  // The maximum is applied last and so wins when the two conflict: with a minimum of 50 and a
  // maximum of 30, a width of 40 becomes 50 and then 30.
  if (minSize.x > 0) width = std::max(minSize.x, width);
  if (maxSize.x > 0) width = std::min(width, maxSize.x);
  return width;
}

// The same rule on the y components, independent of the width: FixedHeight(18) turns 12 or 40 into
// 18 and leaves widths alone.
float GuiAlignment::CalculateHeight(float height) const {
  if (minSize.y > 0) height = std::max(minSize.y, height);
  if (maxSize.y > 0) height = std::min(height, maxSize.y);
  return height;
}

GuiFormat::GuiFormat(GuiContent formatContent) : content(std::move(formatContent)), padding(defaultPadding) {}

GuiFormat::GuiFormat(GuiContent formatContent, std::optional<GuiStyle> formatStyle, GuiPadding formatPadding,
                     std::optional<GuiAlignment> formatAlignment)
    : content(std::move(formatContent)),
      style(std::move(formatStyle)),
      padding(formatPadding),
      alignment(formatAlignment) {}

GuiFormat::GuiFormat(const std::string& text, std::optional<GuiStyle> formatStyle, GuiPadding formatPadding,
                     std::optional<GuiAlignment> formatAlignment)
    : GuiFormat(GuiContent(text), std::move(formatStyle), formatPadding, formatAlignment) {}

// Keeps the default padding, so a format made from the skin's box style is 2 pixels taller than
// the one box() returns.
GuiFormat::GuiFormat(GuiStyle formatStyle)
    : GuiFormat(GuiContent::none, std::move(formatStyle), defaultPadding, std::nullopt) {}

GuiFormat::GuiFormat(GuiContent formatContent, GuiStyle formatStyle)
    : GuiFormat(std::move(formatContent), std::move(formatStyle), defaultPadding, std::nullopt) {}

GuiFormat::GuiFormat(const std::string& labelText, GuiStyle formatStyle)
    : GuiFormat(GuiContent(labelText), std::move(formatStyle), defaultPadding, std::nullopt) {}

GuiFormat GuiFormat::blank() { return GuiFormat(GuiContent::none, std::nullopt, GuiPadding::zero, std::nullopt); }
GuiFormat GuiFormat::box() { return GuiFormat(GuiContent::none, platform::Gui::skin().box, GuiPadding::zero, std::nullopt); }
GuiFormat GuiFormat::button() {
  return GuiFormat(GuiContent::none, platform::Gui::skin().button, GuiPadding::zero, std::nullopt);
}
GuiFormat GuiFormat::label() {
  return GuiFormat(GuiContent::none, platform::Gui::skin().label, GuiPadding::zero, std::nullopt);
}

}  // namespace tv::media
