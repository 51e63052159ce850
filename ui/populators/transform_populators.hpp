// The populators that connect where things are with nodes.
//
//   UiTransformPopulator            a UI rect placed by a transform node, blended with its authored pose
//   Ui3dTransformPopulator          a scene object placed the same way through a camera
//   UiScreenPositionPopulator       an object at a node's position (and reporting where it went)
//   UiScreenPositionAndRotationPopulator   the same with a rotation about the view axis
//   UiScreenRectanglePopulator      a rect's screen rectangle written into a node
//   UiRectTransformPopulator        a rect registered with a node under an identifier
//   UiRectTransformFollowerPopulator   a follower aimed at a transform node's first rectangle
//   UiTransformInsetPopulator       a rect stretched over its parent with a node's insets
//
// The two transform populators are polled, in the frame and (with
// `lateRefresh`, the default) late in it as well, so that what an animation
// did in between is blended too. Each refresh moves the element from its
// authored pose (weight 0) towards the node's (weight 1) and publishes it on
// the node under `id`, so game code can point at it:
//
//   arrow->transformData = coinsTarget;   arrow->id = "coins";
//   coinsTarget->GetInstancePosition("coins");   // where the arrow is now
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/anim/curve.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_transform.hpp"
#include "ui/widgets/rect_transform_follower.hpp"

namespace tv::ui::populators {

class UiBaseTransformPopulator : public UiPopulator {
  TV_REFLECTABLE(UiBaseTransformPopulator);

 public:
  ~UiBaseTransformPopulator() override;

  // May be empty.
  platform::AssetRef<UiDataStorageNodeTransform> transformData;
  // The instance identifier this element is published under; empty publishes nothing.
  std::string id;
  bool ignoreMovement = false;
  bool ignoreRotation = false;
  // From an inverse distance to a scale factor; unset or without keys the inverse distance is the factor.
  std::optional<platform::Curve> scaleCurve;
  bool lateRefresh = true;

  // Built at set-up over the node's values, defaulting to the element's pose then.
  std::unique_ptr<Vector3Value> screenPosition;
  // Degrees about the view axis.
  std::unique_ptr<FloatValue> rotation;

  UiDataStorageNode* Node() const override { return transformData.get(); }
  // None clears the binding, another kind is an invalid cast. After set-up the
  // instance leaves the old node and the values are rebuilt over the new one,
  // defaulting to where the element is now.
  void Register(UiDataStorageNode* node) override;

  virtual platform::Vector3 DefaultScreenPosition();
  virtual float DefaultRotation();
  virtual bool UsesPosition() const { return !id.empty(); }
  // The base places the object's world position (a screen-space canvas lies in pixels).
  virtual platform::Vector3 CurrentScreenPosition() const;
  virtual void CurrentScreenPosition(platform::Vector3 value);
  virtual platform::Rect CurrentScreenRectangle() const = 0;
  virtual void CurrentScreenRectangle(const platform::Rect& value) = 0;
  // The object's angle about the view axis; setting keeps the other two angles.
  virtual float CurrentRotation() const;
  virtual void CurrentRotation(float value);
  // The node's screen position weight, as given (0 without a node).
  virtual float Weight() const;
  virtual void RefreshTransform() = 0;
  // The blend of rotation, position and scale when `allowChanges`, then the
  // publishing of the instance (always).
  void RefreshTransform(bool allowChanges);

  // The factor the node's scale camera gives a screen point: the node's
  // multiplier times the (curved) inverse world distance that `offset` spans
  // there; 1 where that product is not a number.
  static float DistanceScale(const platform::Camera& camera, platform::Vector3 screenPoint, platform::Vector3 offset,
                             const platform::Curve* curve, float multiplier);

 protected:
  UiBaseTransformPopulator() = default;

  bool Setup() override;
  void Refresh() override { RefreshTransform(); }
  // While the node is animated the defaults follow the element.
  void OnAnimate() override;
  void Shutdown() override;
  void OnDisable() override;
  framework::UpdateState OnLateFrame() override;
  void RegisterForUpdate() override;
  void UnregisterForUpdate() override;
  // The element this member places is there (the node is checked by the base).
  virtual bool HasElement() const = 0;
  virtual void Initialise();

 private:
  void Publish(bool enabled);
  bool lateRegistered_ = false;
};

class UiTransformPopulator : public UiBaseTransformPopulator {
  TV_REFLECTABLE(UiTransformPopulator);

 public:
  UiTransformPopulator() = default;
  ~UiTransformPopulator() override;

  // Its screen is seen through this canvas's camera; none: a screen-space canvas.
  platform::Ref<platform::Canvas> canvas;
  // The rectangle follows the node; position, rotation and scale are left alone.
  bool moveRectangle = false;
  // Before reading a published position, the canvases update (so it is not a frame behind).
  bool forceUpdateCanvases = false;
  std::unique_ptr<RectangleValue> screenRectangle;

  // The element: the object's own rect (none when its transform is a plain one).
  platform::RectTransform* Rect() const;
  // The rect's own local rectangle (its size and offset from its pivot).
  platform::Rect DefaultScreenRectangle() const;

  platform::Vector3 DefaultScreenPosition() override;
  platform::Vector3 CurrentScreenPosition() const override;
  void CurrentScreenPosition(platform::Vector3 value) override;
  platform::Rect CurrentScreenRectangle() const override;
  void CurrentScreenRectangle(const platform::Rect& value) override;
  void RefreshTransform() override;
  using UiBaseTransformPopulator::RefreshTransform;

 protected:
  void OnAnimate() override;
  bool HasElement() const override { return Rect() != nullptr; }
  void Initialise() override;
};

class Ui3dTransformPopulator : public UiBaseTransformPopulator {
  TV_REFLECTABLE(Ui3dTransformPopulator);

 public:
  Ui3dTransformPopulator() = default;
  ~Ui3dTransformPopulator() override;

  // Maps the object's world position to the screen and back.
  platform::Ref<platform::Camera> ui3dCamera;

  platform::Vector3 CurrentScreenPosition() const override;
  void CurrentScreenPosition(platform::Vector3 value) override;
  // A scene object has no screen rectangle.
  platform::Rect CurrentScreenRectangle() const override { return {}; }
  void CurrentScreenRectangle(const platform::Rect&) override {}
  void RefreshTransform() override { RefreshTransform(true); }
  using UiBaseTransformPopulator::RefreshTransform;

 protected:
  bool HasElement() const override { return ui3dCamera.get() != nullptr; }
};

// Observing. At set-up an unassigned node takes the object's position, so the
// node always says where the object is; a rect change reports the new one.
class UiScreenPositionPopulator : public UiPopulator {
  TV_REFLECTABLE(UiScreenPositionPopulator);

 public:
  UiScreenPositionPopulator() = default;
  ~UiScreenPositionPopulator() override;

  platform::AssetRef<UiDataStorageNodeScreenPosition> screenPositionData;
  std::unique_ptr<Vector3Value> screenPosition;

  UiDataStorageNode* Node() const override { return screenPositionData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override;
  void RegisterObservers() override;
  void UnregisterObservers() override;
  void OnRectChanged() override;

 private:
  void Initialise();
  bool observing_ = false;
};

class UiScreenPositionAndRotationPopulator : public UiPopulator {
  TV_REFLECTABLE(UiScreenPositionAndRotationPopulator);

 public:
  UiScreenPositionAndRotationPopulator() = default;
  ~UiScreenPositionAndRotationPopulator() override;

  platform::AssetRef<UiDataStorageNodeScreenPositionAndRotation> screenPositionAndRotationData;
  std::unique_ptr<Vector3Value> screenPosition;
  // Degrees about the view axis.
  std::unique_ptr<FloatValue> rotation;

  UiDataStorageNode* Node() const override { return screenPositionAndRotationData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override;
  void RegisterObservers() override;
  void UnregisterObservers() override;
  void OnRectChanged() override;

 private:
  void Initialise();
  bool observing_ = false;
};

// Observing nothing: writes the rect's screen rectangle at start and on enable.
class UiScreenRectanglePopulator : public UiPopulator {
  TV_REFLECTABLE(UiScreenRectanglePopulator);

 public:
  UiScreenRectanglePopulator() = default;
  ~UiScreenRectanglePopulator() override;

  platform::AssetRef<UiDataStorageNodeScreenRectangle> screenRectangleData;
  platform::Ref<platform::Canvas> canvas;

  UiDataStorageNode* Node() const override { return screenRectangleData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override;
};

// Registers its rect with the node under `id` at set-up; nothing more.
class UiRectTransformPopulator : public UiPopulator {
  TV_REFLECTABLE(UiRectTransformPopulator);

 public:
  UiRectTransformPopulator() = default;
  ~UiRectTransformPopulator() override;

  platform::AssetRef<UiDataStorageNodeRectTransform> rectTransformData;
  std::string id;

  UiDataStorageNode* Node() const override { return rectTransformData.get(); }
  // After set-up the rect is registered with the new node too.
  void Register(UiDataStorageNode* node) override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override {}
};

// Polled: the follower runs while the followed node has a rectangle, aimed at it.
class UiRectTransformFollowerPopulator : public UiPopulator {
  TV_REFLECTABLE(UiRectTransformFollowerPopulator);

 public:
  UiRectTransformFollowerPopulator() = default;
  ~UiRectTransformFollowerPopulator() override;

  platform::AssetRef<UiDataStorageNodeRectTransformFollower> followerData;
  // May be missing; then nothing is driven.
  platform::Ref<RectTransformFollower> follower;

  UiDataStorageNode* Node() const override { return followerData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override { return static_cast<bool>(followerData); }
  void Refresh() override;
};

// Polled: anchors the rect to its parent's corners and sets its offsets to the
// node's inset (by default the offsets it had at set-up).
class UiTransformInsetPopulator : public UiPopulator {
  TV_REFLECTABLE(UiTransformInsetPopulator);

 public:
  UiTransformInsetPopulator() = default;
  ~UiTransformInsetPopulator() override;

  platform::AssetRef<UiDataStorageNodeTransformInset> transformInsetData;
  std::unique_ptr<TransformInsetValue> inset;

  UiDataStorageNode* Node() const override { return transformInsetData.get(); }
  void Register(UiDataStorageNode* node) override;
  // Editing resets the anchors too.
  void OnEditorRefresh() override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

}  // namespace tv::ui::populators
