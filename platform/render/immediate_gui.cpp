/*
 * Records immediate-mode GUI calls per frame and answers buttons and toggles from injected clicks.
 * The Gui functions find the current engine's ImmediateGui, let Record fill a slot and, for
 * controls, ask TakeClick for an answer. BeginFrameIfNew separates the frames: the first call
 * under a new frame number empties the record, enables controls again and makes the pending clicks
 * current. Later calls in that frame change nothing, so the phase hook and the drawing functions
 * can all call it.
 */
#include "platform/render/immediate_gui.hpp"

#include <algorithm>
#include <memory>

namespace tv::platform {

const GuiContent GuiContent::none{};

namespace {

// Code points, not bytes: a continuation byte adds no width.
std::size_t CodePoints(std::string_view text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Lines set the text size: the widest gives the width, and each adds one font size of height. With
// the default button style "ab\ncde" has lines of 20 and 30, so the text is 30 by 32 and the
// result 42 by 36 with padding. A trailing newline adds an empty line's height; empty text has no
// height at all.
Vector2 GuiStyle::CalcSize(const GuiContent& content) const {
  const float size = float(EffectiveFontSize());
  float textWidth = 0;
  float textHeight = 0;
  if (!content.text.empty()) {
    std::string_view rest = content.text;
    for (;;) {
      const std::size_t end = rest.find('\n');
      textWidth = std::max(textWidth, float(CodePoints(rest.substr(0, end))) * size * kAdvancePerFontSize);
      textHeight += size;
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  // The image stands beside the text, so widths add up while the taller of the two sets the
  // height.
  const float width = textWidth + (content.image.empty() ? 0.0f : content.imageSize.x);
  const float height = std::max(textHeight, content.image.empty() ? 0.0f : content.imageSize.y);
  return {width + float(padding.horizontal()), height + float(padding.vertical())};
}

ImmediateGui& ImmediateGui::Of(Engine& engine) {
  if (auto* gui = engine.FindService<ImmediateGui>()) return *gui;
  return engine.AddService(std::make_unique<ImmediateGui>(engine));
}

ImmediateGui::ImmediateGui(Engine& engine) : engine_(engine) {
  // Opens every frame's record before the GUI pass, drawn in or not, so a click
  // waits exactly one pass.
  engine_.AddPhaseHook(Phase::Render, [this] { BeginFrameIfNew(); });
}

// Only y is mirrored: on a screen 720 high, a point at y 700 lands at GUI y 20.
Vector2 ImmediateGui::ScreenToGuiPoint(Vector2 screenPoint) const {
  return {screenPoint.x, float(engine_.Device().Screen().Height()) - screenPoint.y};
}

void ImmediateGui::InjectScreenClick(Vector2 screenPoint) { InjectClick(ScreenToGuiPoint(screenPoint)); }

void ImmediateGui::BeginFrameIfNew() {
  const auto frame = std::int64_t(engine_.Times().frameCount);
  // frame_ starts at -1, so frame 0 already counts as new.
  if (frame == frame_) return;
  frame_ = frame;
  count_ = 0;
  enabled_ = true;
  // Drops the clicks nobody took, then swaps in the waiting ones. The swap leaves pendingClicks_
  // empty, so a click injected from now on waits for the next frame.
  clicks_.clear();
  clicks_.swap(pendingClicks_);
}

// Slots beyond count_ hold old draws and are overwritten in turn, so each field has to be set
// here. The returned reference lasts only until a later Record grows the vector.
GuiDraw& ImmediateGui::Record(GuiDrawKind kind, const Rect& position, const GuiContent& content, const GuiStyle& style) {
  BeginFrameIfNew();
  if (count_ == draws_.size()) draws_.emplace_back();
  GuiDraw& draw = draws_[count_++];
  draw.kind = kind;
  draw.position = position;
  draw.content = content;  // assignment reuses the slot's text buffers
  draw.style = style;
  draw.enabled = enabled_;
  draw.value = false;
  draw.clicked = false;
  return draw;
}

// Searches in injection order and removes the click it takes, so one click answers one control;
// where rectangles overlap, the control drawn first wins. A disabled control leaves the click for
// a later one.
bool ImmediateGui::TakeClick(const Rect& position) {
  if (!enabled_) return false;
  for (auto it = clicks_.begin(); it != clicks_.end(); ++it) {
    if (position.Contains(*it)) {
      clicks_.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

ImmediateGui* CurrentGui() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &ImmediateGui::Of(*engine) : nullptr;
}

}  // namespace

bool Gui::enabled() {
  ImmediateGui* gui = CurrentGui();
  return gui ? gui->enabled() : true;
}

void Gui::set_enabled(bool value) {
  if (ImmediateGui* gui = CurrentGui()) {
    // Opens the frame before setting the flag; otherwise the first Record of a new frame would
    // reset it to true.
    gui->BeginFrameIfNew();
    gui->set_enabled(value);
  }
}

GuiSkin& Gui::skin() {
  if (ImmediateGui* gui = CurrentGui()) return gui->skin();
  // One static skin shared by all calls made without an engine, so changes to it persist between
  // them.
  static GuiSkin fallback;
  return fallback;
}

void Gui::Box(const Rect& position, const GuiContent& content) { Box(position, content, skin().box); }
void Gui::Box(const Rect& position, const GuiContent& content, const GuiStyle& style) {
  if (ImmediateGui* gui = CurrentGui()) gui->Record(GuiDrawKind::Box, position, content, style);
}

void Gui::Label(const Rect& position, const GuiContent& content) { Label(position, content, skin().label); }
void Gui::Label(const Rect& position, const GuiContent& content, const GuiStyle& style) {
  if (ImmediateGui* gui = CurrentGui()) gui->Record(GuiDrawKind::Label, position, content, style);
}

bool Gui::Button(const Rect& position, const GuiContent& content) { return Button(position, content, skin().button); }
bool Gui::Button(const Rect& position, const GuiContent& content, const GuiStyle& style) {
  ImmediateGui* gui = CurrentGui();
  if (!gui) return false;
  GuiDraw& draw = gui->Record(GuiDrawKind::Button, position, content, style);
  // TakeClick does not touch the draw list, so the reference from Record is still valid here.
  draw.clicked = gui->TakeClick(position);
  return draw.clicked;
}

bool Gui::Toggle(const Rect& position, bool value, const GuiContent& content) {
  return Toggle(position, value, content, skin().toggle);
}
bool Gui::Toggle(const Rect& position, bool value, const GuiContent& content, const GuiStyle& style) {
  ImmediateGui* gui = CurrentGui();
  if (!gui) return value;
  GuiDraw& draw = gui->Record(GuiDrawKind::Toggle, position, content, style);
  // The record keeps the value as passed in, even when the click flips the answer. The caller must
  // store the returned value, or the next pass draws the old one.
  draw.value = value;
  draw.clicked = gui->TakeClick(position);
  return draw.clicked ? !value : value;
}

}  // namespace tv::platform
