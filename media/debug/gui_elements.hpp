// A small retained layer over the immediate-mode GUI for debug panels: build a
// tree of labels, buttons, toggles, spacers and groups once, then on every GUI
// pass ask the root for its bounds inside an area and render it there. Groups
// remember where each child went, so rendering needs no second layout pass.
//
//   GuiPositioning area(10, 20, 200, 300);
//   Rect bounds = root.CalculateBounds(area);
//   if (root.Render(bounds)) SaveSettings();   // some value changed
//
// Coordinates are GUI pixels (origin top left, y downward). A warm pass
// allocates nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/debug/gui_format.hpp"
#include "media/debug/gui_positioning.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/render/immediate_gui.hpp"

namespace tv::media {

class IGuiElement {
 public:
  virtual ~IGuiElement() = default;
  virtual bool enabled() const = 0;
  virtual void set_enabled(bool value) = 0;
  virtual platform::Rect CalculateBounds(IGuiPositioning& positioning) = 0;
  virtual GuiPadding padding() const = 0;
  // Absent when the element has no size limits.
  virtual const std::optional<GuiAlignment>& alignment() const = 0;
  // True when a value changed in this pass.
  virtual bool Render(const platform::Rect& position) = 0;
};

class IGuiElementGroup : public virtual IGuiElement {
 public:
  virtual void AddElement(std::shared_ptr<IGuiElement> element) = 0;
};

class BaseGuiElement : public virtual IGuiElement {
 public:
  explicit BaseGuiElement(GuiFormat elementFormat) : format(std::move(elementFormat)) {}
  BaseGuiElement(const BaseGuiElement&) = delete;
  BaseGuiElement& operator=(const BaseGuiElement&) = delete;

  bool enabled() const override { return enabled_; }
  void set_enabled(bool value) override { enabled_ = value; }
  // The content measured in the element's style plus the format's padding, at the
  // positioning's current corner.
  platform::Rect CalculateBounds(IGuiPositioning& positioning) override;
  GuiPadding padding() const override { return format.padding; }
  const std::optional<GuiAlignment>& alignment() const override { return format.alignment; }
  // Draws with the engine's enabled flag set to this element's, then puts it back.
  bool Render(const platform::Rect& position) override;
  // Holds nothing of the engine's.
  virtual void Dispose() {}

  const platform::GuiContent& label() const { return format.content; }
  // The format's style, else the element's default (none for groups and spacers).
  const platform::GuiStyle* style() const;

  GuiFormat format;

 protected:
  virtual const platform::GuiStyle* defaultStyle() const { return nullptr; }
  virtual bool RenderElement(const platform::Rect& position) = 0;

 private:
  bool enabled_ = true;
};

class BaseGuiElementGroup : public BaseGuiElement, public IGuiElementGroup {
 public:
  explicit BaseGuiElementGroup(std::function<void()> elementsChanged = {})
      : BaseGuiElementGroup(GuiFormat::blank(), std::move(elementsChanged)) {}
  BaseGuiElementGroup(GuiFormat groupFormat, std::function<void()> elementsChanged = {})
      : BaseGuiElement(std::move(groupFormat)), onElementsChanged(std::move(elementsChanged)) {}

  // Stacks the elements inside the padding; the caller's positioning is not moved.
  platform::Rect CalculateBounds(IGuiPositioning& positioning) override;
  void AddElement(std::shared_ptr<IGuiElement> element) override { elements.push_back(std::move(element)); }
  void Reset() { elements.clear(); }
  std::size_t numElements() const { return elements.size(); }

  std::vector<std::shared_ptr<IGuiElement>> elements;
  // From the last CalculateBounds.
  std::vector<platform::Rect> elementBounds;
  platform::Rect bounds;
  std::function<void()> onElementsChanged;

 protected:
  // The element's rectangle; moves the positioning past it.
  virtual platform::Rect UpdatePositioning(IGuiPositioning& positioning, IGuiElement& element) = 0;
  // Only elements laid out by the last CalculateBounds are drawn.
  bool RenderElement(const platform::Rect& position) override;
};

template <class TValue>
class BaseGuiElementValue : public BaseGuiElement {
 public:
  BaseGuiElementValue(GuiFormat elementFormat, TValue initialValue,
                      std::function<void(const TValue&)> valueChanged = {})
      : BaseGuiElement(std::move(elementFormat)), internalValue(std::move(initialValue)),
        onValueChanged(std::move(valueChanged)) {}

  const TValue& value() const { return internalValue; }
  // An equal value changes nothing; otherwise the callback hears the new value
  // first, then it is stored and the changed flag set. Nothing here clears the flag.
  void set_value(const TValue& newValue) {
    if (newValue == internalValue) return;
    if (onValueChanged) onValueChanged(newValue);
    internalValue = newValue;
    valueHasChanged = true;
  }

  TValue internalValue;
  bool valueHasChanged = false;
  std::function<void(const TValue&)> onValueChanged;
};

class GuiElementLabel final : public BaseGuiElement {
 public:
  explicit GuiElementLabel(GuiFormat labelFormat) : BaseGuiElement(std::move(labelFormat)) {}
  static GuiElementLabel& Create(IGuiElementGroup& group, GuiFormat labelFormat);

 protected:
  const platform::GuiStyle* defaultStyle() const override;
  bool RenderElement(const platform::Rect& position) override;
};

class GuiElementButton final : public BaseGuiElement {
 public:
  GuiElementButton(GuiFormat buttonFormat, std::function<void()> pressed)
      : BaseGuiElement(std::move(buttonFormat)), onPressed(std::move(pressed)) {}
  static GuiElementButton& Create(IGuiElementGroup& group, GuiFormat buttonFormat, std::function<void()> pressed);

  std::function<void()> onPressed;

 protected:
  const platform::GuiStyle* defaultStyle() const override;
  bool RenderElement(const platform::Rect& position) override;
};

class GuiElementToggle final : public BaseGuiElementValue<bool> {
 public:
  GuiElementToggle(GuiFormat toggleFormat, bool initialValue, std::function<void(const bool&)> valueChanged = {})
      : BaseGuiElementValue<bool>(std::move(toggleFormat), initialValue, std::move(valueChanged)) {}
  static GuiElementToggle& Create(IGuiElementGroup& group, GuiFormat toggleFormat, bool initialValue,
                                  std::function<void(const bool&)> valueChanged = {});

 protected:
  const platform::GuiStyle* defaultStyle() const override;
  // The changed flag, which stays set once a click changed the value.
  bool RenderElement(const platform::Rect& position) override;
};

class GuiElementSpacing final : public BaseGuiElement {
 public:
  static constexpr float defaultHorizontal = 4;
  static constexpr float defaultVertical = 4;

  explicit GuiElementSpacing(platform::Vector2 elementSpacing);
  static GuiElementSpacing& Create(IGuiElementGroup& group, platform::Vector2 elementSpacing);
  static GuiElementSpacing& Create(IGuiElementGroup& group, float horizontalSpacing, float verticalSpacing);
  static GuiElementSpacing& Create(IGuiElementGroup& group, float elementSpacing);
  static GuiElementSpacing& CreateDefault(IGuiElementGroup& group);

  platform::Rect CalculateBounds(IGuiPositioning& positioning) override;

  platform::Vector2 spacing;

 protected:
  bool RenderElement(const platform::Rect&) override { return false; }
};

class GuiElementVerticalGroup final : public BaseGuiElementGroup {
 public:
  static constexpr float indentSpacing = 10;

  using BaseGuiElementGroup::BaseGuiElementGroup;
  static GuiElementVerticalGroup& Create(IGuiElementGroup& group);
  static GuiElementVerticalGroup& Create(IGuiElementGroup& group, GuiFormat groupFormat);

 protected:
  // The full free width, the element's own height; alignment is not consulted.
  platform::Rect UpdatePositioning(IGuiPositioning& positioning, IGuiElement& element) override;
};

class GuiElementHorizontalGroup final : public BaseGuiElementGroup {
 public:
  using BaseGuiElementGroup::BaseGuiElementGroup;
  static GuiElementHorizontalGroup& Create(IGuiElementGroup& group);
  static GuiElementHorizontalGroup& Create(IGuiElementGroup& group, GuiFormat groupFormat);

 protected:
  // An aligned element's width rule; an unaligned one takes the larger of the free
  // width and its own, so it fills the rest of the row.
  platform::Rect UpdatePositioning(IGuiPositioning& positioning, IGuiElement& element) override;
};

}  // namespace tv::media
