// The engine's immediate-mode GUI, headless. Behaviours draw from their
// OnImmediateGui hook, which the engine calls once per frame in its GUI pass after
// the render phase. Coordinates are GUI pixels: origin at the top left of the
// screen, y growing downward.
//
// Nothing is drawn: every call of a frame is recorded (kind, rectangle, content,
// style, enabled flag, answer) so tests can read what a pass drew, and clicks are
// injected in GUI coordinates. An injected click is taken by the first enabled
// button or toggle of the next GUI pass whose rectangle holds the point; a click
// nobody takes is dropped after that pass.
//
// Text is measured with fixed metrics: every code point advances 0.625 x the font
// size and a line is one font size high (font size 0 means the skin's 16), so
// "abcde" in a style without padding measures 50 by 16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/engine.hpp"

namespace tv::platform {

// Text, an optional image (named, with its pixel size) and a tooltip.
struct GuiContent {
  std::string text;
  std::string image;
  Vector2 imageSize;
  std::string tooltip;

  GuiContent() = default;
  GuiContent(std::string contentText) : text(std::move(contentText)) {}  // NOLINT: texts convert
  GuiContent(const char* contentText) : text(contentText) {}               // NOLINT
  GuiContent(std::string contentText, std::string imageName, Vector2 size, std::string tip = {})
      : text(std::move(contentText)), image(std::move(imageName)), imageSize(size), tooltip(std::move(tip)) {}

  // The engine's empty content.
  static const GuiContent none;
  bool IsNone() const { return text.empty() && image.empty() && tooltip.empty(); }

  friend bool operator==(const GuiContent&, const GuiContent&) = default;
};

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// A style, copied by value: changing a copy leaves the skin as it is.
struct GuiStyle {
  std::string name;
  int fontSize = 0;  // 0: the skin's default size
  TextAnchor alignment = TextAnchor::UpperLeft;
  RectOffset padding;
  Color normalTextColour = Color::black;

  static constexpr int kDefaultFontSize = 16;
  static constexpr float kAdvancePerFontSize = 0.625f;

  // The content's text (lines split at '\n') and image side by side, plus the padding.
  Vector2 CalcSize(const GuiContent& content) const;
  int EffectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }

  friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

// The engine's default skin. box: padding 4 all round, centred at the top;
// label: no padding; button: padding 6 by 2, centred; toggle: 18 on the left for
// the check mark, 2 above and below.
struct GuiSkin {
  GuiStyle box{"box", 0, TextAnchor::UpperCenter, {4, 4, 4, 4}, Color::white};
  GuiStyle label{"label", 0, TextAnchor::UpperLeft, {0, 0, 0, 0}, Color::white};
  GuiStyle button{"button", 0, TextAnchor::MiddleCenter, {6, 6, 2, 2}, Color::white};
  GuiStyle toggle{"toggle", 0, TextAnchor::UpperLeft, {18, 0, 2, 2}, Color::white};
};

// A size hint for automatic layout, carried for the callers that pass one.
struct GuiLayoutOption {
  enum class Type : std::uint8_t { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
  Type type = Type::Width;
  float value = 0;

  static GuiLayoutOption Width(float width) { return {Type::Width, width}; }
  static GuiLayoutOption Height(float height) { return {Type::Height, height}; }
  friend bool operator==(const GuiLayoutOption&, const GuiLayoutOption&) = default;
};

enum class GuiDrawKind : std::uint8_t { Box, Label, Button, Toggle };

// One recorded call.
struct GuiDraw {
  GuiDrawKind kind = GuiDrawKind::Box;
  Rect position;
  GuiContent content;
  GuiStyle style;
  bool enabled = true;
  bool value = false;    // a toggle's value as drawn
  bool clicked = false;  // a button or toggle took a click
};

// One per engine, made on first use.
class ImmediateGui final : public EngineService {
 public:
  static ImmediateGui& Of(Engine& engine);
  explicit ImmediateGui(Engine& engine);

  // The calls of the latest GUI pass (of this frame once it has drawn).
  std::span<const GuiDraw> Draws() const { return {draws_.data(), count_}; }
  // A click at a GUI point for the next GUI pass.
  void InjectClick(Vector2 guiPoint) { pendingClicks_.push_back(guiPoint); }
  // A click at a screen point (origin bottom left), turned into GUI coordinates.
  void InjectScreenClick(Vector2 screenPoint);
  // (x, screen height - y): screen pixels with the origin at the bottom left to GUI pixels.
  Vector2 ScreenToGuiPoint(Vector2 screenPoint) const;

  GuiSkin& skin() { return skin_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool value) { enabled_ = value; }

  // Called by the drawing functions: opens this frame's record when the frame is new.
  void BeginFrameIfNew();
  GuiDraw& Record(GuiDrawKind kind, const Rect& position, const GuiContent& content, const GuiStyle& style);
  // Takes a click inside `position`, when enabled.
  bool TakeClick(const Rect& position);

 private:
  Engine& engine_;
  GuiSkin skin_;
  bool enabled_ = true;
  std::int64_t frame_ = -1;
  std::vector<GuiDraw> draws_;  // slots are reused, so a warm frame allocates nothing
  std::size_t count_ = 0;
  std::vector<Vector2> pendingClicks_;
  std::vector<Vector2> clicks_;
};

// The drawing calls, as the engine offers them. Without a running engine there is
// nowhere to draw: nothing happens and no click is reported.
class Gui {
 public:
  Gui() = delete;

  // Whether controls react; a disabled control is still drawn. Back to true at each frame.
  static bool enabled();
  static void set_enabled(bool value);
  // The current skin (a default one without an engine).
  static GuiSkin& skin();

  static void Box(const Rect& position, const GuiContent& content);
  static void Box(const Rect& position, const GuiContent& content, const GuiStyle& style);
  static void Label(const Rect& position, const GuiContent& content);
  static void Label(const Rect& position, const GuiContent& content, const GuiStyle& style);
  // True in the pass that took a click.
  static bool Button(const Rect& position, const GuiContent& content);
  static bool Button(const Rect& position, const GuiContent& content, const GuiStyle& style);
  // The value, flipped in the pass that took a click.
  static bool Toggle(const Rect& position, bool value, const GuiContent& content);
  static bool Toggle(const Rect& position, bool value, const GuiContent& content, const GuiStyle& style);
};

}  // namespace tv::platform
