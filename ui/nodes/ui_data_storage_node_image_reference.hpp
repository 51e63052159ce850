// An image node whose sprite is loaded by name: a SpriteReference template
// from the resource store, through the asset manager, at most one load at a
// time. A failed load leaves neither name nor sprite, so setting the same name
// again retries.
//
//   node->Reference("sprites/reward_gem");   // sprite assigned a frame or more later
#pragma once

#include <memory>
#include <string>

#include "framework/assets/asset_manager.hpp"
#include "framework/execution/asynchronous_operation.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/widgets/sprite_reference.hpp"

namespace tv::ui {

class UiDataStorageNodeImageReference : public UiDataStorageNodeImage,
                                        public framework::IAsynchronousOperation<platform::AssetRef<SpriteReference>> {
  TV_REFLECTABLE(UiDataStorageNodeImageReference);

 public:
  UiDataStorageNodeImageReference() = default;

  StringValue imageReference;
  // The pending load; none when there is none.
  std::shared_ptr<framework::AssetManager::IHandle> handle;

  // Nothing when the same name is assigned already; otherwise assigns the
  // name, cancels the pending load and starts loading the new one.
  // InvalidOperationException while the node's asset has no UI manager.
  void Reference(const std::string& assetName);
  // Cancels the pending load, then unsets the sprite and the name.
  void Unset();

  void OnComplete(const platform::AssetRef<SpriteReference>& spriteReference) override;
  // Both unset the name and the sprite; nothing is logged.
  void OnFailed(const std::shared_ptr<framework::IError>& error) override;
  void OnException(std::exception_ptr exception) override;
  void OnCancel() override;

  void OnShutdown() override;
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  class Load;
  void CancelLoad();
  // The load whose reports count: one that was cancelled or replaced may
  // still report, and must not touch the next load's state.
  std::shared_ptr<Load> current_;
};

}  // namespace tv::ui
