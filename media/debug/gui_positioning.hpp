// The area still free during one layout pass. Moving consumes space: x (or y)
// grows and the width (or height) shrinks by the same amount.
#pragma once

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::media {

class IGuiPositioning {
 public:
  virtual ~IGuiPositioning() = default;
  virtual platform::Rect position() const = 0;
  virtual void MoveHorizontal(float delta) = 0;
  virtual void MoveVertical(float delta) = 0;
  virtual void Move(platform::Vector2 delta) = 0;
  virtual void Move(float deltaX, float deltaY) = 0;
};

class GuiPositioning final : public IGuiPositioning {
 public:
  static constexpr float kIndentWidth = 10;

  explicit GuiPositioning(platform::Rect area) : initialPosition(area), position_(area) {}
  GuiPositioning(platform::Vector2 at, platform::Vector2 size) : GuiPositioning(platform::Rect(at, size)) {}
  GuiPositioning(float x, float y, float width, float height) : GuiPositioning(platform::Rect(x, y, width, height)) {}
  // The other's current position becomes this one's start.
  explicit GuiPositioning(const IGuiPositioning& other) : GuiPositioning(other.position()) {}

  platform::Rect position() const override { return position_; }
  void set_position(platform::Rect value) { position_ = value; }

  void MoveHorizontal(float delta) override {
    position_.x += delta;
    position_.width -= delta;
  }
  void MoveVertical(float delta) override {
    position_.y += delta;
    position_.height -= delta;
  }
  void Move(platform::Vector2 delta) override { Move(delta.x, delta.y); }
  void Move(float deltaX, float deltaY) override {
    MoveHorizontal(deltaX);
    MoveVertical(deltaY);
  }

  int indentLevel() const { return internalIndentLevel_; }
  // Each change indents by the new level's width on top of what is there: only the
  // first change after a reset indents by exactly that level.
  void set_indentLevel(int value) {
    if (value == internalIndentLevel_) return;
    MoveHorizontal(float(value) * kIndentWidth);
    internalIndentLevel_ = value;
  }

  void Reset() {
    internalIndentLevel_ = 0;
    position_ = initialPosition;
  }

  platform::Rect initialPosition;

 private:
  platform::Rect position_;
  int internalIndentLevel_ = 0;
};

}  // namespace tv::media
