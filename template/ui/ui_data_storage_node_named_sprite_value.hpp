// A sprite value node with a name to look it up by (an ornament's id, say).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/data/value_nodes.hpp"

namespace tv::tmpl {

class UiDataStorageNodeNamedSpriteValue : public ui::UiDataStorageNodeSpriteValue {
  TV_REFLECTABLE(UiDataStorageNodeNamedSpriteValue);

 public:
  UiDataStorageNodeNamedSpriteValue() = default;

  std::string spriteName;

  using ui::UiDataStorageNodeSpriteValue::GetDisplayName;
  // The base display name + " (" + spriteName + ")".
  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const override;
};

}  // namespace tv::tmpl
