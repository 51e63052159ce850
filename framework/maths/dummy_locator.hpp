// Where something is: a position, a rotation and a scale, with the forward
// direction of the rotation. DummyLocator is the free-standing record, for
// callers that want a locator without a scene object behind it.
#pragma once

#include "framework/maths/normal.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"

namespace tv::framework {

class ILocator {
  TV_REFLECTABLE(ILocator);

 public:
  virtual ~ILocator() = default;
  virtual platform::Vector3 position() const = 0;
  virtual platform::Quaternion rotation() const = 0;
  virtual platform::Vector3 scale() const = 0;
  virtual Normal forward() const = 0;

 protected:
  ILocator() = default;
  ILocator(const ILocator&) = default;
  ILocator& operator=(const ILocator&) = default;
};

class IMutableLocator {
  TV_REFLECTABLE(IMutableLocator);

 public:
  virtual ~IMutableLocator() = default;
  virtual platform::Vector3 position() const = 0;
  virtual void set_position(platform::Vector3 value) = 0;
  virtual platform::Quaternion rotation() const = 0;
  virtual void set_rotation(platform::Quaternion value) = 0;
  virtual platform::Vector3 scale() const = 0;
  virtual void set_scale(platform::Vector3 value) = 0;

 protected:
  IMutableLocator() = default;
  IMutableLocator(const IMutableLocator&) = default;
  IMutableLocator& operator=(const IMutableLocator&) = default;
};

class DummyLocator : public IMutableLocator, public ILocator {
  TV_REFLECTABLE(DummyLocator);

 public:
  // The identity rotation and a scale of (1, 1, 1) unless given.
  explicit DummyLocator(platform::Vector3 position)
      : DummyLocator(position, platform::Quaternion::identity, platform::Vector3::one) {}
  DummyLocator(platform::Vector3 position, platform::Quaternion rotation)
      : DummyLocator(position, rotation, platform::Vector3::one) {}
  DummyLocator(platform::Vector3 position, platform::Quaternion rotation, platform::Vector3 scale)
      : position_(position), rotation_(rotation), scale_(scale) {}

  platform::Vector3 position() const override { return position_; }
  void set_position(platform::Vector3 value) override { position_ = value; }
  platform::Quaternion rotation() const override { return rotation_; }
  void set_rotation(platform::Quaternion value) override { rotation_ = value; }
  platform::Vector3 scale() const override { return scale_; }
  void set_scale(platform::Vector3 value) override { scale_ = value; }
  // Follows the rotation as it is now.
  Normal forward() const override;

 private:
  platform::Vector3 position_;
  platform::Quaternion rotation_;
  platform::Vector3 scale_;
};

}  // namespace tv::framework
