// A sorting group: the renderers below it draw together, ordered among other
// groups and renderers by its sorting layer and its order in that layer.
// Headless, nothing is drawn; the group only keeps its settings.
#pragma once

#include <string>
#include <utility>

#include "platform/engine/component.hpp"

namespace tv::platform {

class SortingGroup : public Behaviour {
  TV_REFLECTABLE(SortingGroup);

 public:
  SortingGroup() = default;

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void set_sortingLayerName(std::string value) { sortingLayerName_ = std::move(value); }
  int sortingLayerID() const { return sortingLayerID_; }
  void set_sortingLayerID(int value) { sortingLayerID_ = value; }
  // Lower orders draw first.
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int value) { sortingOrder_ = value; }

 private:
  std::string sortingLayerName_ = "Default";
  int sortingLayerID_ = 0;
  int sortingOrder_ = 0;
};

}  // namespace tv::platform
