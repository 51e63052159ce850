/*
 * Lays out and draws immediate-mode debug elements in two passes. CalculateBounds walks the tree,
 * with each group moving a cursor of its own past its children and storing one rectangle per
 * child. Render then draws at the stored rectangles, so layout has to come first. A changed value
 * travels upward as the return value of Render, and the groups on its way call onElementsChanged.
 * The Create functions build an element, give it to a group and return a reference for further
 * setup.
 */
#include "media/debug/gui_elements.hpp"

#include <algorithm>

#include "framework/maths/rect_extensions.hpp"

namespace tv::media {

using platform::Gui;
using platform::GuiStyle;
using platform::Rect;
using platform::Vector2;

namespace {

// The group receives the only shared pointer, so the returned reference is good only for as long
// as the group keeps the element.
template <class T, class... Args>
T& AddNew(IGuiElementGroup& group, Args&&... args) {
  auto element = std::make_shared<T>(std::forward<Args>(args)...);
  T& ref = *element;
  group.AddElement(std::move(element));
  return ref;
}

}  // namespace

// ---- elements -----------------------------------------------------------------

const GuiStyle* BaseGuiElement::style() const { return format.style ? &*format.style : defaultStyle(); }

Rect BaseGuiElement::CalculateBounds(IGuiPositioning& positioning) {
  const GuiStyle* elementStyle = style();
  // With neither a style of its own nor a default one, an element has no natural size, and what
  // remains comes from the format alone. The free area's size is not used here; stretching is left
  // to the group.
  const Vector2 natural = elementStyle ? elementStyle->CalcSize(format.content) : Vector2::zero;
  const Rect at = positioning.position();
  return Rect(at.position(), format.CalculatePaddedSize(natural));
}

bool BaseGuiElement::Render(const Rect& position) {
  const bool wasEnabled = Gui::enabled();
  // The enabled flag is global to the GUI, so it is put back afterwards to keep one element from
  // affecting its siblings. The element's own flag replaces the current one rather than combining
  // with it: an enabled child of a disabled group is drawn enabled.
  Gui::set_enabled(enabled_);
  const bool changed = RenderElement(position);
  Gui::set_enabled(wasEnabled);
  return changed;
}

const GuiStyle* GuiElementLabel::defaultStyle() const { return &Gui::skin().label; }
const GuiStyle* GuiElementButton::defaultStyle() const { return &Gui::skin().button; }
const GuiStyle* GuiElementToggle::defaultStyle() const { return &Gui::skin().toggle; }

bool GuiElementLabel::RenderElement(const Rect& position) {
  Gui::Label(position, label(), *style());
  return false;
}

bool GuiElementButton::RenderElement(const Rect& position) {
  // A press is announced through onPressed alone. Returning false keeps it from counting as a
  // changed value, so the enclosing groups do not call onElementsChanged for it.
  if (Gui::Button(position, label(), *style()) && onPressed) onPressed();
  return false;
}

bool GuiElementToggle::RenderElement(const Rect& position) {
  set_value(Gui::Toggle(position, internalValue, label(), *style()));
  return valueHasChanged;
}

GuiElementSpacing::GuiElementSpacing(Vector2 elementSpacing)
    : BaseGuiElement(GuiFormat(platform::GuiContent::none, std::nullopt, GuiPadding::zero,
                               GuiAlignment::FixedSize(elementSpacing))),
      spacing(elementSpacing) {}

// Takes exactly the given spacing, with no style measured and no padding added.
Rect GuiElementSpacing::CalculateBounds(IGuiPositioning& positioning) {
  return Rect(positioning.position().position(), spacing);
}

// ---- groups -----------------------------------------------------------------------

Rect BaseGuiElementGroup::CalculateBounds(IGuiPositioning& positioning) {
  const Rect area = positioning.position();
  const GuiPadding pad = format.padding;
  // A separate cursor leaves the caller's untouched; the enclosing group moves its own once it
  // knows this group's size.
  GuiPositioning inner(area.position(), area.size() - pad.bottomRight());
  inner.Move(pad.topLeft());
  elementBounds.resize(elements.size());
  // Starting from the top-left padding makes the union cover it. With padding 4 on all sides and
  // one child of 100 x 20 at (4, 4), bounds grow from 4 x 4 to 104 x 24, and the bottom-right
  // padding then makes them 108 x 28.
  bounds = Rect(area.position(), pad.topLeft());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Rect r = UpdatePositioning(inner, *elements[i]);
    bounds = framework::RectExtensions::Union(bounds, r);
    elementBounds[i] = r;
  }
  bounds.SetSize(bounds.size() + pad.bottomRight());
  return bounds;
}

// The position passed in is not used: the box is drawn at the bounds from this group's own layout,
// so a parent that stretched the slot does not stretch the box. An empty group draws nothing,
// though layout still gives it the size of its padding.
bool BaseGuiElementGroup::RenderElement(const Rect&) {
  if (elements.empty()) return false;
  if (const GuiStyle* groupStyle = style()) Gui::Box(bounds, label(), *groupStyle);
  bool changed = false;
  // Children added since the last layout have no rectangle yet and are left out until the next
  // one: with three laid out and a fourth added, three are drawn.
  const std::size_t laidOut = std::min(elements.size(), elementBounds.size());
  for (std::size_t i = 0; i < laidOut; ++i) {
    // The loop goes on after a change, because in immediate mode a control that is not called is
    // neither drawn nor given input.
    if (elements[i]->Render(elementBounds[i])) changed = true;
  }
  if (!changed) return false;
  if (onElementsChanged) onElementsChanged();
  return true;
}

Rect GuiElementVerticalGroup::UpdatePositioning(IGuiPositioning& positioning, IGuiElement& element) {
  const Rect free = positioning.position();
  // For a nested group this call also lays out its children, which is how layout reaches the whole
  // tree.
  const Rect own = element.CalculateBounds(positioning);
  // Fills the free width, or exceeds it when the element needs more: with 200 free, an element 80
  // wide gets 200 and one 260 wide gets 260.
  const Rect placed(free.x, free.y, std::max(free.width, own.width), own.height);
  positioning.MoveVertical(own.height);
  return placed;
}

Rect GuiElementHorizontalGroup::UpdatePositioning(IGuiPositioning& positioning, IGuiElement& element) {
  const Rect free = positioning.position();
  const Rect own = element.CalculateBounds(positioning);
  const auto& limits = element.alignment();
  // Without an alignment the element takes all the remaining width: with 300 free and 80 needed it
  // gets 300, and the next sibling starts after that. Elements meant to share a row therefore need
  // an alignment that limits them.
  const float width = limits ? limits->CalculateWidth(own.width) : std::max(free.width, own.width);
  const Rect placed(free.x, free.y, width, own.height);
  positioning.MoveHorizontal(width);
  return placed;
}

// ---- factories ---------------------------------------------------------------------

GuiElementLabel& GuiElementLabel::Create(IGuiElementGroup& group, GuiFormat labelFormat) {
  return AddNew<GuiElementLabel>(group, std::move(labelFormat));
}

GuiElementButton& GuiElementButton::Create(IGuiElementGroup& group, GuiFormat buttonFormat,
                                           std::function<void()> pressed) {
  return AddNew<GuiElementButton>(group, std::move(buttonFormat), std::move(pressed));
}

GuiElementToggle& GuiElementToggle::Create(IGuiElementGroup& group, GuiFormat toggleFormat, bool initialValue,
                                           std::function<void(const bool&)> valueChanged) {
  return AddNew<GuiElementToggle>(group, std::move(toggleFormat), initialValue, std::move(valueChanged));
}

GuiElementSpacing& GuiElementSpacing::Create(IGuiElementGroup& group, Vector2 elementSpacing) {
  return AddNew<GuiElementSpacing>(group, elementSpacing);
}
GuiElementSpacing& GuiElementSpacing::Create(IGuiElementGroup& group, float horizontalSpacing, float verticalSpacing) {
  return Create(group, Vector2(horizontalSpacing, verticalSpacing));
}
GuiElementSpacing& GuiElementSpacing::Create(IGuiElementGroup& group, float elementSpacing) {
  return Create(group, Vector2(elementSpacing, elementSpacing));
}
GuiElementSpacing& GuiElementSpacing::CreateDefault(IGuiElementGroup& group) {
  return Create(group, defaultHorizontal, defaultVertical);
}

GuiElementVerticalGroup& GuiElementVerticalGroup::Create(IGuiElementGroup& group) {
  return AddNew<GuiElementVerticalGroup>(group);
}
GuiElementVerticalGroup& GuiElementVerticalGroup::Create(IGuiElementGroup& group, GuiFormat groupFormat) {
  return AddNew<GuiElementVerticalGroup>(group, std::move(groupFormat));
}
GuiElementHorizontalGroup& GuiElementHorizontalGroup::Create(IGuiElementGroup& group) {
  return AddNew<GuiElementHorizontalGroup>(group);
}
GuiElementHorizontalGroup& GuiElementHorizontalGroup::Create(IGuiElementGroup& group, GuiFormat groupFormat) {
  return AddNew<GuiElementHorizontalGroup>(group, std::move(groupFormat));
}

}  // namespace tv::media
