// Where things are on the screen. Widgets fill some of these nodes and game
// code reads them (a widget reports its rectangle so that an effect can fly to
// it); game code sets others and widgets apply them. Every widget bound to a
// transform node registers its screen data under its own instance identifier,
// and a transform node can follow another one, copying the followed instance's
// position or rectangle into its own values.
//
//   coins->FollowOtherElement(wallet, UiDataStorageNodeTransform::FollowMode::Position, {0, 20, 0}, "");
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

class UiDataStorageNodeScreenPosition : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeScreenPosition);

 public:
  UiDataStorageNodeScreenPosition() = default;

  Vector3Value screenPosition;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeScreenPositionAndRotation : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeScreenPositionAndRotation);

 public:
  UiDataStorageNodeScreenPositionAndRotation() = default;

  Vector3Value screenPosition;
  // Degrees about the screen normal.
  FloatValue rotation;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeScreenRectangle : public UiDataStorageNodeScreenPosition {
  TV_REFLECTABLE(UiDataStorageNodeScreenRectangle);

 public:
  UiDataStorageNodeScreenRectangle() = default;

  RectangleValue screenRectangle;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

class UiDataStorageNodeTransformInset : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeTransformInset);

 public:
  UiDataStorageNodeTransformInset() = default;

  TransformInsetValue inset;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// The rect transforms of the widgets bound to the node, by instance identifier,
// in the order they first registered.
class UiDataStorageNodeRectTransform : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeRectTransform);

 public:
  UiDataStorageNodeRectTransform() = default;

  // Replaces an earlier entry of the same identifier in place.
  void RegisterInstance(platform::RectTransform* rectTransform, const std::string& id);
  bool TryGetInstance(const std::string& id, platform::RectTransform*& rectTransform) const;
  // InvalidOperationException while nothing is registered.
  platform::RectTransform* FirstInstance() const;
  std::size_t InstanceCount() const { return map_.size(); }

 protected:
  // Each load and each clone starts empty.
  void OnEnable() override;

 private:
  std::vector<std::pair<std::string, platform::Ref<platform::RectTransform>>> map_;
};

class UiDataStorageNodeTransform : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeTransform);

 public:
  struct Instance {
    bool enabled = false;
    platform::Vector3 position;
    platform::Rect rectangle;
    float rotation = 0;
  };
  enum class FollowMode { Rectangle = 0, Position = 1 };
  TV_NESTED_ENUM(FollowMode, Rectangle, Position)

  using RegisterInstanceEvent = platform::Event<const std::string&, UiDataStorageNodeTransform*>;

  UiDataStorageNodeTransform() = default;

  RectangleValue screenRectangle;
  Vector3Value screenPosition;
  FloatValue rotation;
  // How far the widgets move from their own pose (0) to the node's (1).
  float screenPositionWeight = 1;
  RegisterInstanceEvent registerInstanceEvent;
  // Perspective scaling of the widgets, when a camera is given.
  platform::Ref<platform::Camera> scaleCamera;
  platform::Vector3 scaleOffset;
  float scaleMultiplier = 0;

  bool IsInFollowMode() const { return isInFollowMode_; }
  void IsInFollowMode(bool value) { isInFollowMode_ = value; }

  // Empty identifiers are ignored. The event is raised on every registration,
  // also when nothing changed.
  void RegisterInstance(const std::string& instanceId, bool enabled, platform::Vector3 screenPosition,
                        platform::Rect screenRectangle, float screenRotation);
  void UnregisterInstance(const std::string& instanceId);
  std::size_t InstanceCount() const { return instanceMap_.size(); }

  // The first registered record; InvalidOperationException while there is none.
  const Instance& FirstInstance() const;
  platform::Vector3 FirstInstancePosition() const { return FirstInstance().position; }
  platform::Rect FirstInstanceRectangle() const { return FirstInstance().rectangle; }
  float FirstInstanceRotation() const { return FirstInstance().rotation; }
  bool FirstInstanceEnabled() const { return FirstInstance().enabled; }
  // KeyNotFoundException for an identifier that is not registered.
  platform::Vector3 GetInstancePosition(const std::string& instanceId) const;
  platform::Rect GetInstanceRectangle(const std::string& instanceId) const;
  bool GetInstanceEnabled(const std::string& instanceId) const;
  // The first enabled record, in registration order.
  bool TryGetEnabledInstance(std::string& instanceId) const;
  bool HasEnabledInstance() const;

  // Copies `follow`'s instances into this node's values from its next registration on.
  void FollowOtherElement(UiDataStorageNodeTransform* follow, FollowMode mode, platform::Vector3 screenOffset,
                          const std::string& id);
  // The last copied values stay.
  void UnfollowOtherElement();
  // The listener on the followed node's registrations.
  void UpdateFollowOtherElement(const std::string& id, UiDataStorageNodeTransform* transform);

  UiDataStorageNodeTransform* FollowedTransform() const { return followTransform_.get(); }
  FollowMode CurrentFollowMode() const { return followMode_; }

  void OnShutdown() override;
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  const Instance* Find(const std::string& instanceId) const;
  const Instance& Get(const std::string& instanceId) const;
  RegisterInstanceEvent::DelegateType FollowListener() {
    return RegisterInstanceEvent::DelegateType(this, &UiDataStorageNodeTransform::UpdateFollowOtherElement);
  }

  bool isInFollowMode_ = false;
  std::vector<std::pair<std::string, Instance>> instanceMap_;
  platform::Ref<UiDataStorageNodeTransform> followTransform_;
  FollowMode followMode_ = FollowMode::Rectangle;
  platform::Vector3 followScreenOffset_;
  std::string followId_;
};

// Hands the first instance's rectangle of a transform node to a rect-transform follower.
class UiDataStorageNodeRectTransformFollower : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeRectTransformFollower);

 public:
  UiDataStorageNodeRectTransformFollower() = default;

  platform::Ref<UiDataStorageNodeTransform> followedTransform;

  // NullReferenceException without a followed node; InvalidOperationException while it has no instance.
  platform::Rect Rectangle() const;
  bool HasRectangle() const;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
