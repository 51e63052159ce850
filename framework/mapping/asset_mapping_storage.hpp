// A scene component holding an asset-mapping tree as JSON text, parsed on first use.
#pragma once

#include <memory>

#include "framework/mapping/asset_mapping.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/text_asset.hpp"

namespace tv::framework {

class AssetMappingStorage : public FrameworkBehaviour {
  TV_REFLECTABLE(AssetMappingStorage);

 public:
  AssetMappingStorage();
  ~AssetMappingStorage() override;

  // InvalidOperationException "TextAsset for the mapping file is null" without an asset; the
  // tree is built once and kept (a malformed text is a JsonException on every call).
  AssetMapping& GetAssetMapping();

  void SetAsset(platform::AssetRef<platform::TextAsset> text) { asset = std::move(text); }

 private:
  platform::AssetRef<platform::TextAsset> asset;
  std::unique_ptr<AssetMapping> cachedAssetMapping;
};

}  // namespace tv::framework
