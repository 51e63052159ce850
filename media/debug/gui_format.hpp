// How a debug GUI element looks: its content, style, padding and size limits.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/maths/vector.hpp"
#include "platform/render/immediate_gui.hpp"

namespace tv::media {

// Space kept around the content. A braced list fills the members in declared order, so {1, 0, 1,
// 0} means 1 above and 1 below, not left and right.
struct GuiPadding {
  float top = 0;
  float left = 0;
  float bottom = 0;
  float right = 0;

  static const GuiPadding zero;

  // Vectors are x first, so left comes before top here, the reverse of the member order.
  platform::Vector2 topLeft() const { return {left, top}; }
  platform::Vector2 bottomRight() const { return {right, bottom}; }
  // What the padding adds per axis: (0, 2) for the default padding.
  platform::Vector2 size() const { return {left + right, top + bottom}; }
  // Content of 80 by 16 with padding {1, 0, 1, 0} becomes 80 by 18.
  platform::Vector2 CalculatePaddedSize(platform::Vector2 contentSize) const {
    return {left + contentSize.x + right, top + contentSize.y + bottom};
  }
  // Compares the four floats exactly, without a tolerance.
  friend bool operator==(const GuiPadding&, const GuiPadding&) = default;
};

// Defined after the struct because the type is incomplete inside its own body; inline lets several
// source files include the header without duplicate definitions.
inline const GuiPadding GuiPadding::zero{};

// Size limits per axis; a component of 0 leaves that limit off.
struct GuiAlignment {
  // The clamps test for greater than 0, so a negative component also leaves its limit off.
  platform::Vector2 minSize;
  platform::Vector2 maxSize;

  // Equal minimum and maximum pin the width: FixedWidth(60) turns both 20 and 200 into 60. The
  // zeros in y leave the height free.
  static GuiAlignment FixedWidth(float width) { return {{width, 0}, {width, 0}}; }
  static GuiAlignment FixedHeight(float height) { return {{0, height}, {0, height}}; }
  static GuiAlignment FixedSize(float size) { return {{size, size}, {size, size}}; }
  static GuiAlignment FixedSize(float horizontalSize, float verticalSize) {
    return {{horizontalSize, verticalSize}, {horizontalSize, verticalSize}};
  }
  static GuiAlignment FixedSize(platform::Vector2 size) { return {size, size}; }

  // Raised to the minimum, then lowered to the maximum.
  float CalculateWidth(float width) const;
  float CalculateHeight(float height) const;
};

// Keeps its parts by value. An empty style or alignment is a meaningful state, so check for it
// before reading either.
class GuiFormat {
 public:
  // Text or content alone: no style, the default padding.
  GuiFormat(platform::GuiContent formatContent);  // NOLINT: converts like the engine's content
  GuiFormat(const std::string& text) : GuiFormat(platform::GuiContent(text)) {}  // NOLINT
  // Lets a plain literal convert to a format in one step; going through std::string would take two
  // user-defined conversions, and C++ applies only one implicitly.
  GuiFormat(const char* text) : GuiFormat(platform::GuiContent(text)) {}          // NOLINT
  GuiFormat(platform::GuiContent formatContent, std::optional<platform::GuiStyle> formatStyle, GuiPadding formatPadding,
            std::optional<GuiAlignment> formatAlignment);
  GuiFormat(const std::string& text, std::optional<platform::GuiStyle> formatStyle, GuiPadding formatPadding,
            std::optional<GuiAlignment> formatAlignment);
  // The text must not be null, since a std::string is built from it.
  GuiFormat(const char* text, std::optional<platform::GuiStyle> formatStyle, GuiPadding formatPadding,
            std::optional<GuiAlignment> formatAlignment)
      : GuiFormat(std::string(text), std::move(formatStyle), formatPadding, formatAlignment) {}
  // Explicit, so that a style passed where a format is expected does not silently become a format
  // without content.
  explicit GuiFormat(platform::GuiStyle formatStyle);
  GuiFormat(platform::GuiContent formatContent, platform::GuiStyle formatStyle);
  GuiFormat(const std::string& labelText, platform::GuiStyle formatStyle);
  GuiFormat(const char* labelText, platform::GuiStyle formatStyle) : GuiFormat(std::string(labelText), std::move(formatStyle)) {}

  // Empty content, zero padding, no alignment; blank has no style, the others take
  // the current skin's box, button and label styles.
  static GuiFormat blank();
  static GuiFormat box();
  static GuiFormat button();
  static GuiFormat label();
  // Top 1, left 0, bottom 1, right 0.
  static const GuiPadding defaultPadding;

  // When false, the element falls back to its own default style.
  bool hasStyle() const { return style.has_value(); }
  bool hasContent() const { return !content.IsNone(); }
  platform::Vector2 CalculatePaddedSize(platform::Vector2 size) const { return padding.CalculatePaddedSize(size); }

  platform::GuiContent content;
  std::optional<platform::GuiStyle> style;
  GuiPadding padding;
  // Empty means no size limits; a horizontal group then lets the element fill the rest of its row.
  std::optional<GuiAlignment> alignment;
};

// A format that also carries layout options. Copying one into a plain GuiFormat, as the debug
// elements' by-value parameters do, keeps the base part and drops the options.
class GuiFormatLayout : public GuiFormat {
 public:
  // No content, but the default padding of 1 above and below, unlike blank(), which has none.
  GuiFormatLayout() : GuiFormat(platform::GuiContent::none) {}
  GuiFormatLayout(platform::GuiContent formatContent) : GuiFormat(std::move(formatContent)) {}  // NOLINT
  GuiFormatLayout(const std::string& labelText) : GuiFormat(labelText) {}                     // NOLINT
  GuiFormatLayout(const char* labelText) : GuiFormat(labelText) {}                            // NOLINT
  GuiFormatLayout(const std::string& labelText, platform::GuiStyle formatStyle) : GuiFormat(labelText, std::move(formatStyle)) {}
  GuiFormatLayout(const std::string& labelText, platform::GuiStyle formatStyle,
                  std::vector<platform::GuiLayoutOption> layoutOptions)
      : GuiFormat(labelText, std::move(formatStyle)), options(std::move(layoutOptions)) {}

  std::vector<platform::GuiLayoutOption> options;
};

}  // namespace tv::media
