/*
 * Turns an asset name into a sprite through the asset manager, keeping one load current at a time.
 * Reference stores the name, drops the previous load and starts a new one, whose reports pass
 * through a small forwarding object before they reach the node. That object checks that the node
 * still lives and that it is still the node's current load, so late reports from replaced loads
 * change nothing. Each outcome clears the load state; success also assigns the sprite, while
 * failure also unsets name and sprite.
 */
#include "ui/nodes/ui_data_storage_node_image_reference.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeImageReference, UiDataStorageNodeImage, "Tarvolin.UI")
  TV_FIELD(imageReference)
TV_TYPE_END

// Forwards one load's reports to the node while it is the node's current
// load and the node lives.
class UiDataStorageNodeImageReference::Load final
    : public framework::IAsynchronousOperation<platform::AssetRef<SpriteReference>> {
 public:
  explicit Load(UiDataStorageNodeImageReference& node) : node_(&node) {}

  void OnComplete(const platform::AssetRef<SpriteReference>& asset) override {
    if (auto* node = Current()) node->OnComplete(asset);
  }
  void OnFailed(const std::shared_ptr<framework::IError>& error) override {
    if (auto* node = Current()) node->OnFailed(error);
  }
  void OnException(std::exception_ptr exception) override {
    if (auto* node = Current()) node->OnException(std::move(exception));
  }
  void OnCancel() override {
    if (auto* node = Current()) node->OnCancel();
  }

 private:
  // Identity decides, not the name: after Reference("a") and then Reference("b"), current_ is the
  // second load, so a late report from the first gets null here and is dropped.
  UiDataStorageNodeImageReference* Current() const {
    UiDataStorageNodeImageReference* node = node_.get();
    return node && node->current_.get() == this ? node : nullptr;
  }
  platform::Ref<UiDataStorageNodeImageReference> node_;
};

void UiDataStorageNodeImageReference::Reference(const std::string& assetName) {
  if (imageReference.Assigned() && imageReference.Value() == assetName) return;
  UiManager* manager = Manager();
  // The asset manager is found before anything changes, so a throw leaves the old name, sprite and
  // pending load as they were.
  framework::AssetManager* assets = nullptr;
  if (!manager || !manager->initialiser() || !manager->initialiser()->TryGetManager(assets)) {
    throw InvalidOperationException("An image reference loads through the asset manager of its UI manager, and "
                                    "this node has none.");
  }
  imageReference.SetValue(assetName);
  CancelLoad();
  auto load = std::make_shared<Load>(*this);
  // Made current before LoadAsset is called, so that even a report made during that call is
  // recognised.
  current_ = load;
  handle = assets->LoadAsset<SpriteReference>(assetName, load, nullptr, nullptr, false);
}

void UiDataStorageNodeImageReference::CancelLoad() {
  // The load is forgotten first: its cancellation report belongs to no one.
  current_.reset();
  // The handle is taken out of the node before it is cancelled, so a repeated call finds nothing
  // to cancel.
  if (auto pending = std::exchange(handle, nullptr)) pending->Cancel();
}

void UiDataStorageNodeImageReference::Unset() {
  CancelLoad();
  sprite.Unset();
  imageReference.Unset();
}

// An empty result still counts as a completed load: the sprite is assigned an empty asset and the
// name stays, so Reference with that name returns early.
void UiDataStorageNodeImageReference::OnComplete(const platform::AssetRef<SpriteReference>& spriteReference) {
  current_.reset();
  handle.reset();
  sprite.SetValue(spriteReference ? spriteReference->sprite : platform::AssetRef<platform::Sprite>());
}

void UiDataStorageNodeImageReference::OnFailed(const std::shared_ptr<framework::IError>&) {
  current_.reset();
  // Unsetting the name is what lets a retry past the early return in Reference.
  imageReference.Unset();
  sprite.Unset();
  handle.reset();
}

void UiDataStorageNodeImageReference::OnException(std::exception_ptr) {
  current_.reset();
  imageReference.Unset();
  sprite.Unset();
  handle.reset();
}

// Cancellations made by CancelLoad do not get here through Load, because it clears current_ first.
// A current load cancelled from elsewhere does, and keeps the name and the sprite.
void UiDataStorageNodeImageReference::OnCancel() {
  current_.reset();
  handle.reset();
}

void UiDataStorageNodeImageReference::OnShutdown() {
  CancelLoad();
  UiDataStorageNodeImage::OnShutdown();
}

void UiDataStorageNodeImageReference::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNodeImage::RemapReferences(referenceMap);
  imageReference.RemapReference(referenceMap);
}

void UiDataStorageNodeImageReference::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  UiDataStorageNodeImage::ForEachNodeReference(visit);
  visit(imageReference.ReferenceNode(), "imageReference");
}

}  // namespace tv::ui
