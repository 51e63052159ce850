// What a component reports to automatic layout: minimum, preferred and
// flexible sizes per axis (-1: no opinion on flexible) and a priority. The two
// input steps run before the horizontal and the vertical sizes are read.
#pragma once

namespace tv::platform {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int layoutPriority() const = 0;
};

}  // namespace tv::platform
